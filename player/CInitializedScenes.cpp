#include "player/CInitializedScenes.h"

namespace irr
{

CInitializedScenes::~CInitializedScenes()
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].WorldSelector)
            Entries[i].WorldSelector->drop();
}

const CInitializedScenes::SInitializedSceneData*
CInitializedScenes::find(const CTarnoScene* scene) const
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].Scene == scene)
            return &Entries[i];
    return nullptr;
}

void CInitializedScenes::add(CTarnoScene* scene, scene::ITriangleSelector* worldSelector)
{
    if (worldSelector)
        worldSelector->grab();
    Entries.push_back({scene, worldSelector});
}

void CInitializedScenes::remove(const CTarnoScene* scene)
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].Scene == scene)
        {
            if (Entries[i].WorldSelector)
                Entries[i].WorldSelector->drop();
            Entries.erase(i);
            return;
        }
}

} // namespace irr
