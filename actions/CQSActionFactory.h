#pragma once

#include <irrlicht.h>

class IQSAction;

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! What an action list hands to the constructors of new actions.
struct SQSActionCreation
{
    //! For the actions that play sounds or movies; may be null. Each keeps its own reference.
    irr::sound::ISoundEngine* SoundEngine;
    //! For the quit action; may be null.
    irr::IrrlichtDevice* Device;
};

//! Maps stored action type ids (0 to 25) to action classes.
class CQSActionFactory
{
public:
    //! Creates an action with its defaults; null for an unknown id. The caller drops it.
    static IQSAction* create(irr::s32 typeId, const SQSActionCreation& creation);

    //! A constructor of an action type.
    using FCreate = IQSAction* (*)(const SQSActionCreation& creation);
    //! Installs a type ahead of the table, or removes it when create is null. For tests.
    static void setExtraType(irr::s32 typeId, FCreate create);
};
