#include "behaviours/CTarnoBehaviourFactory.h"

#include "behaviours/CTarnoAnimatorOnClick.h"
#include "behaviours/CTarnoAnimatorOnCollide.h"
#include "behaviours/CTarnoAnimatorOnFirstFrame.h"
#include "behaviours/CTarnoAnimatorOnKeyPress.h"
#include "behaviours/CTarnoAnimatorOnMouseMove.h"
#include "behaviours/CTarnoAnimatorTimer.h"
#include "behaviours/ETarnoBehaviourTypes.h"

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

template <class TBehaviour>
ISceneNodeAnimator* createBehaviour(ISceneManager* smgr, gui::ICursorControl* cursorControl)
{
    return new TBehaviour(smgr, cursorControl);
}

// One row per behaviour class.
const std::vector<SBehaviourType> BehaviourTypes = {
    {ETBT_ON_CLICK, createBehaviour<CTarnoAnimatorOnClick>},
    {ETBT_ON_COLLIDE, createBehaviour<CTarnoAnimatorOnCollide>},
    {ETBT_ON_MOUSE_MOVE, createBehaviour<CTarnoAnimatorOnMouseMove>},
    {ETBT_TIMER, createBehaviour<CTarnoAnimatorTimer>},
    {ETBT_ON_KEY_PRESS, createBehaviour<CTarnoAnimatorOnKeyPress>},
    {ETBT_ON_FIRST_FRAME, createBehaviour<CTarnoAnimatorOnFirstFrame>},
};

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
