#pragma once

#include <irrlicht.h>

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! The sound engine an action received from its list, held with a reference; copies (the
//! action's clone) hold one of their own.
class SQSSoundEngineReference
{
public:
    explicit SQSSoundEngineReference(irr::sound::ISoundEngine* engine = nullptr);
    SQSSoundEngineReference(const SQSSoundEngineReference& other);
    SQSSoundEngineReference& operator=(const SQSSoundEngineReference& other);
    ~SQSSoundEngineReference();

    irr::sound::ISoundEngine* get() const { return Engine; }

private:
    irr::sound::ISoundEngine* Engine;
};
