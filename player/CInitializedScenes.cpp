/*
 * Keeps a linear list of entries looked up by scene pointer. Each entry holds its own reference to
 * its selector and simulation, taken in add and dropped by remove or the destructor.
 */
#include "player/CInitializedScenes.h"

#include "engine/IPhysicsSimulation.h"

namespace irr
{

CInitializedScenes::~CInitializedScenes()
{
    for (u32 i = 0; i < Entries.size(); ++i)
        release(Entries[i]);
}

const CInitializedScenes::SInitializedSceneData*
CInitializedScenes::find(const CTarnoScene* scene) const
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].Scene == scene)
            return &Entries[i];
    return nullptr;
}

// Does not look for an existing entry: find and remove act on the first match, so a scene should
// be added once.
void CInitializedScenes::add(CTarnoScene* scene, scene::ITriangleSelector* worldSelector,
                             physics::IPhysicsSimulation* physicsSimulation)
{
    if (worldSelector)
        worldSelector->grab();
    if (physicsSimulation)
        physicsSimulation->grab();
    Entries.push_back({scene, worldSelector, physicsSimulation});
}

void CInitializedScenes::remove(const CTarnoScene* scene)
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].Scene == scene)
        {
            release(Entries[i]);
            Entries.erase(i);
            return;
        }
}

// Leaves the pointers in place, so the entry must be discarded right afterwards.
void CInitializedScenes::release(SInitializedSceneData& entry)
{
    if (entry.WorldSelector)
        entry.WorldSelector->drop();
    if (entry.PhysicsSimulation)
        entry.PhysicsSimulation->drop();
}

} // namespace irr
