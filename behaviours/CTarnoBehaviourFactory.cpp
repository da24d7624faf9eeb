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

} // namespace

ISceneNodeAnimator* CTarnoBehaviourFactory::create(s32 typeId, ISceneManager* smgr,
                                                   gui::ICursorControl* cursorControl)
{
    for (const SBehaviourType& type : BehaviourTypes)
        if (type.Id == typeId)
            return type.Create(smgr, cursorControl);
    return nullptr;
}

} // namespace scene
} // namespace irr
