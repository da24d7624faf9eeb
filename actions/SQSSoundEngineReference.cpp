/*
 * Keeps a counted reference to a sound engine, which may be null, through construction, copying,
 * assignment and destruction.
 */
#include "actions/SQSSoundEngineReference.h"

#include "engine/ISoundEngine.h"

SQSSoundEngineReference::SQSSoundEngineReference(irr::sound::ISoundEngine* engine) : Engine(engine)
{
    if (Engine)
        Engine->grab();
}

SQSSoundEngineReference::SQSSoundEngineReference(const SQSSoundEngineReference& other)
    : SQSSoundEngineReference(other.Engine)
{
}

SQSSoundEngineReference& SQSSoundEngineReference::operator=(const SQSSoundEngineReference& other)
{
    // Grabbing before dropping keeps the engine alive on self-assignment.
    if (other.Engine)
        other.Engine->grab();
    if (Engine)
        Engine->drop();
    Engine = other.Engine;
    return *this;
}

SQSSoundEngineReference::~SQSSoundEngineReference()
{
    if (Engine)
        Engine->drop();
}
