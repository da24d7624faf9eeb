#pragma once

#include <irrlicht.h>

class CTarnoScene;

namespace irr
{

//! What the player prepared for each scene it has shown, in the order of first showing:
//! the world triangle selector, kept for later visits.
class CInitializedScenes
{
public:
    struct SInitializedSceneData
    {
        //! Not grabbed: the document holds it.
        CTarnoScene* Scene;
        //! Owned by the entry.
        scene::ITriangleSelector* WorldSelector;
    };

    CInitializedScenes() = default;
    ~CInitializedScenes();
    CInitializedScenes(const CInitializedScenes&) = delete;
    CInitializedScenes& operator=(const CInitializedScenes&) = delete;

    //! The scene's entry, or null when it was never shown.
    const SInitializedSceneData* find(const CTarnoScene* scene) const;
    //! Appends an entry; the selector is grabbed (null allowed).
    void add(CTarnoScene* scene, scene::ITriangleSelector* worldSelector);
    //! Removes the scene's entry and releases what it holds.
    void remove(const CTarnoScene* scene);

    //! Number of entries.
    u32 getCount() const { return Entries.size(); }

private:
    core::array<SInitializedSceneData> Entries;
};

} // namespace irr
