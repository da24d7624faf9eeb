/*
 * Moves a node along a path by turning elapsed time into a path parameter, where 1 is the whole
 * path. Each frame animateNode binds the node, finds the path once, lets an inactive camera wait
 * at the start and computes the parameter, which the end-reached mode may change past the end of
 * an open path. The result sets the position and, if asked for, the look direction. StartTimeMs
 * links these steps: 0 means not started, and finding the path or a camera becoming active sets it
 * anew.
 */
#include "behaviours/CTarnoAnimatorFollowPath.h"

#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoPathSceneNode.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{
const c8* const OnlyMoveWhenCameraActiveAttribute = "OnlyMoveWhenCameraActive";
// Flag bit of the record: a time displacement follows.
constexpr s32 HasTimeDisplacementFlag = 1;
// How far ahead on the path the look direction is taken, and the length it is given.
constexpr f32 LookAheadParameter = 0.001f;
constexpr f32 LookLength = 100.f;
constexpr f32 SamePointTolerance = 0.000001f;

bool isOfType(ISceneNode* node, ETarnoNodeType type)
{
    return node && node->getType() == static_cast<ESCENE_NODE_TYPE>(type);
}
} // namespace

// The position in the list is the value of EWhenEndReached, so both must keep the same order; the
// null ends the list.
const c8* const CTarnoAnimatorFollowPath::WhenEndReachedNames[] = {
    "Start Again",        "Stop", "Switch To Camera", "Start Again and do Action",
    "Stop and do Action", nullptr};

CTarnoAnimatorFollowPath::CTarnoAnimatorFollowPath(ISceneManager* sceneManager,
                                                   gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl)
{
}

CTarnoAnimatorFollowPath::~CTarnoAnimatorFollowPath()
{
    if (Path)
        Path->drop();
}

void CTarnoAnimatorFollowPath::animateNode(ISceneNode* node, u32 timeMs)
{
    // TimeNeeded is the divisor below, so zero or less means no movement.
    if (!node || !SceneManager || TimeNeeded <= 0)
        return;
    // The first frame with a node just records it and its type; movement begins with the next
    // call. BoundIsCamera later permits the cast to ICameraSceneNode.
    if (node != BoundNode)
    {
        BoundNode = node;
        BoundIsCamera = isOfType(node, ETNT_CAMERA);
        return;
    }
    if (!resolvePath() || !followsActiveCamera(node, timeMs))
        return;
    // For a camera that moves only while active, followsActiveCamera has already set the start.
    if (StartTimeMs == 0)
        if (auto* tarnoManager = dynamic_cast<CTarnoSceneManager*>(SceneManager))
            StartTimeMs = tarnoManager->getFirstFrameTime();

    // Unsigned arithmetic handles a negative displacement too: 10000 - 2000 - 3000 gives 5000 ms,
    // which is phase 1 when TimeNeeded is 5000.
    const u32 elapsed = timeMs + static_cast<u32>(TimeDisplacement) - StartTimeMs;
    f32 phase = static_cast<f32>(elapsed) / static_cast<f32>(TimeNeeded);
    // A closed path keeps the growing phase, so the end-reached mode has no effect on it.
    // Otherwise, a phase back within the path arms the camera switch again.
    if (phase > 1.f && !Path->isClosed())
        phase = applyEndReached(node, phase);
    else
        SwitchedCamera = false;

    const core::vector3df position = Path->getPointOnPath(phase, false);
    node->setPosition(position);
    if (LookIntoMovementDirection && !Path->getPoints().empty())
        lookAlongPath(node, position, phase);
}

bool CTarnoAnimatorFollowPath::resolvePath()
{
    if (!PathResolved)
    {
        // Set before the search, so a name that finds no path is not looked up again every frame.
        PathResolved = true;
        ISceneNode* found = PathToFollow.empty()
                                ? nullptr
                                : SceneManager->getSceneNodeFromName(PathToFollow.c_str());
        if (isOfType(found, ETNT_PATH))
        {
            Path = static_cast<CTarnoPathSceneNode*>(found);
            // This reference keeps the path node alive while the animator uses it; the destructor
            // gives it back.
            Path->grab();
            PathToFollow = Path->getName();
            StartTimeMs = 0;
        }
    }
    return Path != nullptr;
}

bool CTarnoAnimatorFollowPath::followsActiveCamera(ISceneNode* node, u32 timeMs)
{
    if (!BoundIsCamera || !OnlyMoveWhenCameraActive)
        return true;
    if (SceneManager->getActiveCamera() != node)
    {
        if (!Path->getPoints().empty())
            node->setPosition(Path->getAbsolutePathPoint(0));
        WasInactive = true;
        return false;
    }
    // The way starts over each time the camera becomes active.
    if (StartTimeMs == 0 || WasInactive)
        StartTimeMs = timeMs;
    WasInactive = false;
    return true;
}

f32 CTarnoAnimatorFollowPath::applyEndReached(ISceneNode* node, f32 phase)
{
    switch (WhenEndReached)
    {
    case EWER_STOP:
        return 1.f;
    case EWER_SWITCH_TO_CAMERA:
        // One switch for each time the end is passed; animateNode clears the mark once the phase
        // is back within the path.
        if (!SwitchedCamera)
        {
            SwitchedCamera = true;
            switchCamera();
        }
        return 1.f;
    case EWER_START_AGAIN_AND_DO_ACTION:
        // Once per completed lap, however many frames a lap takes.
        if (phase > LastActionCycle + 1.f)
        {
            if (!isEditor())
                Action.run(node, SceneManager);
            // Starting from 0, the list runs at phase 1.02, say, and then not before the phase
            // passes 2.02.
            LastActionCycle = phase;
        }
        return std::fmod(phase, 1.f);
    case EWER_STOP_AND_DO_ACTION:
        // Nothing clears this mark, so the list runs once in the animator's life.
        if (!StopActionDone)
        {
            StopActionDone = true;
            if (!isEditor())
                Action.run(node, SceneManager);
        }
        return 1.f;
    default:
        return std::fmod(phase, 1.f);
    }
}

void CTarnoAnimatorFollowPath::switchCamera()
{
    if (isEditor())
        return;
    ISceneNode* camera = SceneManager->getSceneNodeFromName(Camera.c_str());
    if (isOfType(camera, ETNT_CAMERA))
        SceneManager->setActiveCamera(static_cast<ICameraSceneNode*>(camera));
}

void CTarnoAnimatorFollowPath::lookAlongPath(ISceneNode* node, const core::vector3df& position,
                                             f32 phase) const
{
    // With TimeNeeded at 5000, a step of 0.001 is the place the node reaches 5 ms later.
    const core::vector3df ahead = Path->getPointOnPath(phase + LookAheadParameter, false);
    // Two equal points give no direction, so the node keeps the one it has.
    if (ahead.equals(position, SamePointTolerance))
        return;
    core::vector3df direction = ahead - position;
    direction.setLength(LookLength);
    if (BoundIsCamera)
    {
        static_cast<ICameraSceneNode*>(node)->setTarget(position + direction);
        return;
    }
    // The right-hand matrix acts first, so the additional rotation turns the model in its own axes
    // before it is aimed.
    core::matrix4 heading;
    heading.setRotationDegrees(direction.getHorizontalAngle());
    core::matrix4 additional;
    additional.setRotationDegrees(AdditionalRotation);
    node->setRotation((heading * additional).getRotationDegrees());
}

void CTarnoAnimatorFollowPath::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    if (BoundIsCamera)
        out->addBool(OnlyMoveWhenCameraActiveAttribute, OnlyMoveWhenCameraActive);
}

void CTarnoAnimatorFollowPath::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    if (in->existsAttribute(OnlyMoveWhenCameraActiveAttribute))
        OnlyMoveWhenCameraActive = in->getAttributeAsBool(OnlyMoveWhenCameraActiveAttribute);
}

void CTarnoAnimatorFollowPath::visitFields(IQSRecordVisitor& visitor)
{
    // The order of these visits is the order of the fields in the record, so it must not change.
    visitor.visitInt32("TimeNeeded(ms)", TimeNeeded);
    visitor.visitBool8("LookIntoMovementDirection", LookIntoMovementDirection);
    visitor.visitString("PathToFollow", PathToFollow);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBool8(OnlyMoveWhenCameraActiveAttribute, OnlyMoveWhenCameraActive);
    visitor.visitVector3("AdditionalRotation", AdditionalRotation);
    visitor.visitEnum8("WhenEndReached", WhenEndReached, WhenEndReachedNames);
    visitor.visitString("Camera", Camera);
    // Written with the displacement always; older records may leave it out.
    s32 flags = HasTimeDisplacementFlag;
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("Flags", flags);
    if (flags & HasTimeDisplacementFlag)
        visitor.visitInt32("TimeDisplacement", TimeDisplacement);
    // Depends on WhenEndReached being visited above: the list is part of the record for these two
    // modes alone.
    if (WhenEndReached == EWER_START_AGAIN_AND_DO_ACTION ||
        WhenEndReached == EWER_STOP_AND_DO_ACTION)
        visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
