/*
 * Turns a numeric type id into a new behaviour object through a table of creation functions. Every
 * row holds an instance of the createBehaviour template, so classes with different types share one
 * function signature and create only has to look up and call. create and setExtraType go through
 * the same static table, so an installed type affects later create calls.
 */
#include "behaviours/CTarnoBehaviourFactory.h"

#include "behaviours/CTarnoAnimator3rdPersonCamera.h"
#include "behaviours/CTarnoAnimatorAnimateTextures.h"
#include "behaviours/CTarnoAnimatorCameraFPS.h"
#include "behaviours/CTarnoAnimatorCameraModelViewer.h"
#include "behaviours/CTarnoAnimatorCollisionResponse.h"
#include "behaviours/CTarnoAnimatorExtensionScript.h"
#include "behaviours/CTarnoAnimatorFlyCircle.h"
#include "behaviours/CTarnoAnimatorFlyStraight.h"
#include "behaviours/CTarnoAnimatorFollowPath.h"
#include "behaviours/CTarnoAnimatorGameAI.h"
#include "behaviours/CTarnoAnimatorKeyboardControlled.h"
#include "behaviours/CTarnoAnimatorOnClick.h"
#include "behaviours/CTarnoAnimatorOnCollide.h"
#include "behaviours/CTarnoAnimatorOnFirstFrame.h"
#include "behaviours/CTarnoAnimatorOnKeyPress.h"
#include "behaviours/CTarnoAnimatorOnMouseMove.h"
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"
#include "behaviours/CTarnoAnimatorRotation.h"
#include "behaviours/CTarnoAnimatorTimer.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/TTarnoTypeTable.h"

namespace irr
{
namespace scene
{

namespace
{

// Instantiated per class so that its address fits the table as an FCreate. The class needs a
// constructor taking these two parameters and must derive from ISceneNodeAnimator.
template <class TBehaviour>
ISceneNodeAnimator* createBehaviour(ISceneManager* smgr, gui::ICursorControl* cursorControl)
{
    return new TBehaviour(smgr, cursorControl);
}

using SBehaviourTypes = TTarnoTypeTable<s32, CTarnoBehaviourFactory::FCreate>;

// Built on the first call, so it does not depend on the order in which other static objects are
// set up. It is returned by non-const reference because setExtraType changes this same table. A
// new behaviour class needs a row here to be created by id, and the id must be the one its getType
// reports, since nothing here compares the two.
SBehaviourTypes& behaviourTypes()
{
    // One row per behaviour class.
    static SBehaviourTypes types({
        {ETBT_COLLISION_RESPONSE, createBehaviour<CTarnoAnimatorCollisionResponse>},
        {ETBT_CAMERA_FPS, createBehaviour<CTarnoAnimatorCameraFPS>},
        {ETBT_CAMERA_MODEL_VIEWER, createBehaviour<CTarnoAnimatorCameraModelViewer>},
        {ETBT_3RD_PERSON_CAMERA, createBehaviour<CTarnoAnimator3rdPersonCamera>},
        {ETBT_ROTATION, createBehaviour<CTarnoAnimatorRotation>},
        {ETBT_FLY_STRAIGHT, createBehaviour<CTarnoAnimatorFlyStraight>},
        {ETBT_FLY_CIRCLE, createBehaviour<CTarnoAnimatorFlyCircle>},
        {ETBT_FOLLOW_PATH, createBehaviour<CTarnoAnimatorFollowPath>},
        {ETBT_KEYBOARD_CONTROLLED, createBehaviour<CTarnoAnimatorKeyboardControlled>},
        {ETBT_GAME_AI, createBehaviour<CTarnoAnimatorGameAI>},
        {ETBT_ON_CLICK, createBehaviour<CTarnoAnimatorOnClick>},
        {ETBT_ON_COLLIDE, createBehaviour<CTarnoAnimatorOnCollide>},
        {ETBT_ON_MOUSE_MOVE, createBehaviour<CTarnoAnimatorOnMouseMove>},
        {ETBT_TIMER, createBehaviour<CTarnoAnimatorTimer>},
        {ETBT_ON_KEY_PRESS, createBehaviour<CTarnoAnimatorOnKeyPress>},
        {ETBT_ON_FIRST_FRAME, createBehaviour<CTarnoAnimatorOnFirstFrame>},
        {ETBT_ANIMATE_TEXTURES, createBehaviour<CTarnoAnimatorAnimateTextures>},
        {ETBT_EXTENSION_SCRIPT, createBehaviour<CTarnoAnimatorExtensionScript>},
        {ETBT_RIGID_PHYSICS_BODY, createBehaviour<CTarnoAnimatorRigidPhysicsBody>},
    });
    return types;
}

} // namespace

ISceneNodeAnimator* CTarnoBehaviourFactory::create(s32 typeId, ISceneManager* smgr,
                                                   gui::ICursorControl* cursorControl)
{
    // An id without an entry gives a null function, which must be tested before the call.
    const FCreate create = behaviourTypes().find(typeId);
    return create ? create(smgr, cursorControl) : nullptr;
}

// The change holds for the whole process, not for one scene manager, until a call with a null
// create undoes it.
void CTarnoBehaviourFactory::setExtraType(s32 typeId, FCreate create)
{
    behaviourTypes().setExtra(typeId, create);
}

} // namespace scene
} // namespace irr
