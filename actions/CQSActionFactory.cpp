/*
 * Turns a numeric action type into a new action object through one table of constructor functions.
 * A lookup by id yields a function pointer, which is then called with the sound engine and device
 * of the requesting list. Functions of one signature hide the differing constructors, so a caller
 * needs no knowledge of which class wants which argument. A new action class needs its include and
 * a row in the table before its id can be created.
 */
#include "actions/CQSActionFactory.h"

#include "actions/CQSActionChangeSceneNodePosition.h"
#include "actions/CQSActionChangeSceneNodeRotation.h"
#include "actions/CQSActionChangeSceneNodeScale.h"
#include "actions/CQSActionChangeSceneNodeTexture.h"
#include "actions/CQSActionCloneSceneNode.h"
#include "actions/CQSActionDeleteSceneNode.h"
#include "actions/CQSActionDoInTheFuture.h"
#include "actions/CQSActionExecuteJavaScript.h"
#include "actions/CQSActionExtensionScript.h"
#include "actions/CQSActionIf.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "actions/CQSActionOpenWebpage.h"
#include "actions/CQSActionPlayMovie.h"
#include "actions/CQSActionPlaySound.h"
#include "actions/CQSActionQuitApplication.h"
#include "actions/CQSActionReloadScene.h"
#include "actions/CQSActionRestartBehaviors.h"
#include "actions/CQSActionSetOverlayText.h"
#include "actions/CQSActionSetActiveCamera.h"
#include "actions/CQSActionSetCameraTarget.h"
#include "actions/CQSActionSetOrChangeAVariable.h"
#include "actions/CQSActionSetSceneNodeAnimation.h"
#include "actions/CQSActionShoot.h"
#include "actions/CQSActionStopSound.h"
#include "actions/CQSActionStoreLoadVariable.h"
#include "actions/CQSActionSwitchToScene.h"
#include "actions/IQSAction.h"
#include "engine/TTarnoTypeTable.h"

using namespace irr;

namespace
{

// Ignores the creation data but still takes it, so that its address fits FCreate like the other
// table entries.
template <class TAction> IQSAction* createPlain(const SQSActionCreation&)
{
    return new TAction();
}

// For classes whose constructor takes the sound engine. The pointer is passed on unchecked, so
// such a constructor has to accept null.
template <class TAction> IQSAction* createWithSoundEngine(const SQSActionCreation& creation)
{
    return new TAction(creation.SoundEngine);
}

using SActionTypes = TTarnoTypeTable<s32, CQSActionFactory::FCreate>;

// The table is a local static, built on the first call and then shared by create and setExtraType.
// Building it on demand keeps it usable from code that runs during static initialisation, when a
// global table might not be constructed yet.
SActionTypes& actionTypes()
{
    // One row per action class. Rows for types 5, 6 and 25 pass creation.SoundEngine to the
    // constructor, the row for type 14 passes creation.Device; the others take no argument.
    static SActionTypes types({
        {CQSActionSetOrChangeAVariable::Type, createPlain<CQSActionSetOrChangeAVariable>},
        {CQSActionIf::Type, createPlain<CQSActionIf>},
        {CQSActionStoreLoadVariable::Type, createPlain<CQSActionStoreLoadVariable>},
        {CQSActionMakeSceneNodeInvisible::Type, createPlain<CQSActionMakeSceneNodeInvisible>},
        {CQSActionChangeSceneNodePosition::Type, createPlain<CQSActionChangeSceneNodePosition>},
        {CQSActionChangeSceneNodeRotation::Type, createPlain<CQSActionChangeSceneNodeRotation>},
        {CQSActionChangeSceneNodeScale::Type, createPlain<CQSActionChangeSceneNodeScale>},
        {CQSActionChangeSceneNodeTexture::Type, createPlain<CQSActionChangeSceneNodeTexture>},
        {CQSActionSetSceneNodeAnimation::Type, createPlain<CQSActionSetSceneNodeAnimation>},
        {CQSActionSetActiveCamera::Type, createPlain<CQSActionSetActiveCamera>},
        {CQSActionSetCameraTarget::Type, createPlain<CQSActionSetCameraTarget>},
        {CQSActionDoInTheFuture::Type, createPlain<CQSActionDoInTheFuture>},
        {CQSActionCloneSceneNode::Type, createPlain<CQSActionCloneSceneNode>},
        {CQSActionDeleteSceneNode::Type, createPlain<CQSActionDeleteSceneNode>},
        {CQSActionShoot::Type, createPlain<CQSActionShoot>},
        {CQSActionSwitchToScene::Type, createPlain<CQSActionSwitchToScene>},
        {CQSActionExecuteJavaScript::Type, createPlain<CQSActionExecuteJavaScript>},
        {CQSActionOpenWebpage::Type, createPlain<CQSActionOpenWebpage>},
        {CQSActionRestartBehaviors::Type, createPlain<CQSActionRestartBehaviors>},
        {CQSActionReloadScene::Type, createPlain<CQSActionReloadScene>},
        {CQSActionExtensionScript::Type, createPlain<CQSActionExtensionScript>},
        {CQSActionSetOverlayText::Type, createPlain<CQSActionSetOverlayText>},
        {CQSActionPlaySound::Type, createWithSoundEngine<CQSActionPlaySound>},
        {CQSActionStopSound::Type, createWithSoundEngine<CQSActionStopSound>},
        {CQSActionPlayMovie::Type, createWithSoundEngine<CQSActionPlayMovie>},
        {CQSActionQuitApplication::Type,
         [](const SQSActionCreation& creation) -> IQSAction*
         { return new CQSActionQuitApplication(creation.Device); }},
    });
    return types;
}

} // namespace

IQSAction* CQSActionFactory::create(s32 typeId, const SQSActionCreation& creation)
{
    // The local pointer hides the method's own name, so the call below goes to the function found
    // in the table and does not recurse. An id without a row gives a null pointer and so a null
    // action, which callers have to check for.
    const FCreate create = actionTypes().find(typeId);
    return create ? create(creation) : nullptr;
}

void CQSActionFactory::setExtraType(s32 typeId, FCreate create)
{
    // Changes the one table of the process, so the extra type is seen by every later create call
    // until it is removed by passing null for the same id.
    actionTypes().setExtra(typeId, create);
}
