#include "behaviours/CTarnoBehaviourFactory.h"

#include <vector>

namespace irr
{
namespace scene
{

namespace
{

struct SBehaviourType
{
    s32 Id;
    ISceneNodeAnimator* (*Create)(ISceneManager* smgr, gui::ICursorControl* cursorControl);
};

// One row per behaviour class.
const std::vector<SBehaviourType> BehaviourTypes = {};

// Types installed by tests.
std::vector<SBehaviourType>& extraTypes()
{
    static std::vector<SBehaviourType> types;
    return types;
}

} // namespace

ISceneNodeAnimator* CTarnoBehaviourFactory::create(s32 typeId, ISceneManager* smgr,
                                                   gui::ICursorControl* cursorControl)
{
    for (const SBehaviourType& type : extraTypes())
        if (type.Id == typeId)
            return type.Create(smgr, cursorControl);
    for (const SBehaviourType& type : BehaviourTypes)
        if (type.Id == typeId)
            return type.Create(smgr, cursorControl);
    return nullptr;
}

void CTarnoBehaviourFactory::setExtraType(s32 typeId, FCreate create)
{
    std::vector<SBehaviourType>& types = extraTypes();
    for (auto it = types.begin(); it != types.end(); ++it)
        if (it->Id == typeId)
        {
            types.erase(it);
            break;
        }
    if (create)
        types.push_back({typeId, create});
}

} // namespace scene
} // namespace irr
