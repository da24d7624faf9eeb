/*
 * Keeps an ordered set of grabbed behaviours in two linked structures: Slots holds the joining
 * order and Positions maps each pointer to its index in Slots. Leaving nulls a slot instead of
 * shifting the rest, and compact() later rebuilds both together.
 */
#include "engine/CTarnoEventReceiverRegistry.h"

namespace irr
{
namespace scene
{

CTarnoEventReceiverRegistry::~CTarnoEventReceiverRegistry()
{
    for (ISceneNodeAnimator* receiver : takeAll())
        receiver->drop();
}

bool CTarnoEventReceiverRegistry::add(ISceneNodeAnimator* behaviour)
{
    if (!behaviour || !Positions.emplace(behaviour, Slots.size()).second)
        return false;
    behaviour->grab();
    Slots.push_back(behaviour);
    return true;
}

bool CTarnoEventReceiverRegistry::remove(ISceneNodeAnimator* behaviour)
{
    auto found = Positions.find(behaviour);
    if (found == Positions.end())
        return false;
    Slots[found->second] = nullptr;
    Positions.erase(found);
    compact();
    // Dropped last, since this may free the behaviour and both structures must have forgotten it
    // by then.
    behaviour->drop();
    return true;
}

bool CTarnoEventReceiverRegistry::contains(ISceneNodeAnimator* behaviour) const
{
    return Positions.count(behaviour) != 0;
}

std::vector<ISceneNodeAnimator*> CTarnoEventReceiverRegistry::list() const
{
    std::vector<ISceneNodeAnimator*> receivers;
    receivers.reserve(Positions.size());
    for (ISceneNodeAnimator* receiver : Slots)
        if (receiver)
            receivers.push_back(receiver);
    return receivers;
}

std::vector<ISceneNodeAnimator*> CTarnoEventReceiverRegistry::takeAll()
{
    std::vector<ISceneNodeAnimator*> receivers = list();
    Slots.clear();
    Positions.clear();
    return receivers;
}

void CTarnoEventReceiverRegistry::compact()
{
    // With 10 receivers left the rebuild waits until Slots has 36 entries, which spreads its cost
    // over many removals.
    if (Slots.size() < 2 * Positions.size() + 16)
        return;
    Slots = list();
    for (size_t i = 0; i < Slots.size(); ++i)
        Positions[Slots[i]] = i;
}

} // namespace scene
} // namespace irr
