/*
 * Gives a scene node a timed move or turn by attaching a behaviour that does the work over the
 * following frames. Both entry points get a behaviour from the services together with its setup
 * interface, fill in the setup and hand the behaviour to the node. A failure leaves the node
 * untouched and returns false.
 */
#include "actions/QSAnimatedChanges.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ITarnoRotationTarget.h"
#include "engine/ITarnoStraightFlight.h"
#include "engine/VantorServices.h"

using namespace irr;

namespace
{

//! A new behaviour of the type as TSetup, with the creation reference, or null.
template <class TSetup>
scene::ISceneNodeAnimator* createBehaviour(scene::ETarnoBehaviourType type,
                                           scene::ISceneManager* sceneManager, TSetup*& setup)
{
    vantor::VantorServices* services = vantor::VantorServices::getInstance();
    scene::ISceneNodeAnimator* behaviour =
        services ? services->createBehaviour(type, sceneManager) : nullptr;
    // The setup pointer is a second view of the returned object and holds no reference. A
    // behaviour without that interface is dropped here, so callers need to test only the result.
    setup = dynamic_cast<TSetup*>(behaviour);
    if (behaviour && !setup)
    {
        behaviour->drop();
        return nullptr;
    }
    return behaviour;
}

//! The node keeps the behaviour; the creation reference goes.
void attach(scene::ISceneNode* node, scene::ISceneNodeAnimator* behaviour)
{
    // addAnimator takes the node's own reference, so the drop must come after it or the behaviour
    // would be deleted first.
    node->addAnimator(behaviour);
    behaviour->drop();
}

} // namespace

bool addStraightMove(scene::ISceneNode* node, scene::ISceneManager* sceneManager,
                     const core::vector3df& start, const core::vector3df& end, u32 timeMs,
                     bool moveCameraTarget)
{
    scene::ITarnoStraightFlight* flight = nullptr;
    scene::ISceneNodeAnimator* behaviour =
        createBehaviour(scene::ETBT_FLY_STRAIGHT, sceneManager, flight);
    if (!behaviour)
        return false;
    flight->setFlight(start, end, timeMs, false);
    flight->setRemoveWhenDone(true);
    flight->setDeleteNodeWhenDone(false);
    flight->setMoveTargetInstead(moveCameraTarget);
    attach(node, behaviour);
    return true;
}

bool addTurn(scene::ISceneNode* node, scene::ISceneManager* sceneManager,
             const core::vector3df& from, const core::vector3df& to, u32 timeMs)
{
    scene::ITarnoRotationTarget* turn = nullptr;
    scene::ISceneNodeAnimator* behaviour =
        createBehaviour(scene::ETBT_ROTATION, sceneManager, turn);
    ITimer* timer = nullptr;
    if (vantor::VantorServices* services = vantor::VantorServices::getInstance())
        timer = services->getDevice() ? services->getDevice()->getTimer() : nullptr;
    if (!behaviour || !timer)
    {
        if (behaviour)
            behaviour->drop();
        return false;
    }
    // The end is an absolute time: at 5000 ms a turn of 2000 ms ends at 7000. The target rotation
    // goes first, the start second.
    turn->setRotationTarget(to, from, timer->getTime() + timeMs);
    attach(node, behaviour);
    return true;
}
