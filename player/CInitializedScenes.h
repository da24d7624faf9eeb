#pragma once

#include <irrlicht.h>

class CTarnoScene;

namespace irr
{
namespace physics
{
class IPhysicsSimulation;
}

//! What the player prepared for each scene it has shown, in the order of first showing:
//! the world triangle selector and the physics simulation, kept for later visits.
class CInitializedScenes
{
public:
    struct SInitializedSceneData
    {
        //! Not grabbed: the document holds it.
        CTarnoScene* Scene;
        //! Owned by the entry.
        scene::ITriangleSelector* WorldSelector;
        //! Owned by the entry; null when the document has no physics.
        physics::IPhysicsSimulation* PhysicsSimulation;
    };

    CInitializedScenes() = default;
    ~CInitializedScenes();
    CInitializedScenes(const CInitializedScenes&) = delete;
    CInitializedScenes& operator=(const CInitializedScenes&) = delete;

    //! The scene's entry, or null when it was never shown.
    const SInitializedSceneData* find(const CTarnoScene* scene) const;
    //! Appends an entry; the selector and the simulation are grabbed (null allowed).
    void add(CTarnoScene* scene, scene::ITriangleSelector* worldSelector,
             physics::IPhysicsSimulation* physicsSimulation);
    //! Removes the scene's entry and releases what it holds.
    void remove(const CTarnoScene* scene);

    //! Number of entries.
    u32 getCount() const { return Entries.size(); }
    //! The entry at index, in the order of first showing.
    const SInitializedSceneData& get(u32 index) const { return Entries[index]; }

private:
    static void release(SInitializedSceneData& entry);

    core::array<SInitializedSceneData> Entries;
};

} // namespace irr
