/*
 * Moves a camera along with a followed node and keeps it aimed at that node. On each frame
 * animateNode resolves the node, aims the camera and does a one-time placement, then lets
 * followPosition choose a position and keepOutOfWalls shorten it before the camera is moved.
 * follow marks a new node for placement. followPosition captures FollowOffset from where the
 * camera stands, so its starting place decides the distance kept. In the editor, or while another
 * camera is active, only the aiming and placement run.
 */
#include "behaviours/CTarnoAnimator3rdPersonCamera.h"

#include "behaviours/CTarnoNodeHitTest.h"
#include "engine/CTarnoSelectorIgnoringNode.h"
#include "engine/ETarnoNodeTypes.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{

const c8* const CollideWithWorldAttribute = "CollideWithWorld";
const s32 CollideWithWorldFlag = 1;
const f32 Tolerance = 0.000001f;
//! A followed node farther than this many follow distances away is jumped to, not glided to.
const f32 GlideReach = 2.2f;
//! The camera stops this share of the follow distance short of a wall.
const f32 WallMargin = 0.1f;

const c8* const FollowModeNames[] = {"Fixed, don't move", "Follow from behind",
                                     "Follow from behind, fixed rotation", nullptr};

core::matrix4 rotationMatrix(const core::vector3df& degrees)
{
    core::matrix4 matrix;
    matrix.setRotationDegrees(degrees);
    return matrix;
}

} // namespace

// Following the same node again is ignored, so it causes no new placement; null stops the
// following.
void CTarnoAnimator3rdPersonCamera::follow(ISceneNode* node)
{
    if (node == Followed)
        return;
    Followed = node;
    NeedsPlacement = node != nullptr;
}

void CTarnoAnimator3rdPersonCamera::resolveFollowed()
{
    // The followed node is not grabbed: it is often the camera's own node or an ancestor,
    // which owns this behaviour. One that left the scene is let go and looked up again.
    if (Followed && !CTarnoNodeHitTest::isInTree(SceneManager, Followed))
    {
        follow(nullptr);
        FollowResolved = false;
    }
    if (FollowResolved || ObjectToFollow == -1 || !SceneManager)
        return;
    if (ISceneNode* node = SceneManager->getSceneNodeFromId(ObjectToFollow))
        follow(node);
    // Set even when no node was found, so a missing id costs one search and not one per frame.
    FollowResolved = true;
}

void CTarnoAnimator3rdPersonCamera::readBody(CTarnoDeserializer& reader)
{
    CTarnoBehaviourBase::readBody(reader);
    // FollowResolved is not set here, so a node that is not in the scene yet can still be looked
    // up by resolveFollowed.
    if (ObjectToFollow != -1 && SceneManager)
        if (ISceneNode* node = SceneManager->getSceneNodeFromId(ObjectToFollow))
            follow(node);
}

ISceneNodeAnimator* CTarnoAnimator3rdPersonCamera::createClone(ISceneNode* node,
                                                               ISceneManager* newManager)
{
    auto* clone = static_cast<CTarnoAnimator3rdPersonCamera*>(
        CTarnoBehaviourBase::createClone(node, newManager));
    // The selector is not one of the visited record fields, so the clone is given it here.
    clone->setWorldTriangleSelector(getWorldTriangleSelector());
    return clone;
}

void CTarnoAnimator3rdPersonCamera::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || s32(node->getType()) != ETNT_CAMERA)
        return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    resolveFollowed();
    if (!Followed)
        return;
    // Aiming comes before the checks below, so it also works in the editor and on an inactive
    // camera.
    camera->setTarget(Followed->getAbsolutePosition() + TargetOffset +
                      core::vector3df(0.f, TargetHeight, 0.f));
    if (NeedsPlacement)
    {
        Followed->updateAbsolutePosition();
        camera->updateAbsolutePosition();
        // Half the height of the node's box: a height of 1.8 raises the aim by 0.9, starting with
        // the next setTarget.
        TargetOffset.set(0.f, Followed->getBoundingBox().getExtent().Y * 0.5f, 0.f);
        LastTime = timeMs;
        NeedsPlacement = false;
    }
    if (isEditor() || !SceneManager || SceneManager->getActiveCamera() != camera)
        return;
    core::vector3df newPos;
    if (!followPosition(camera, timeMs, newPos))
        return;
    // A camera already at its place is not tested against the walls.
    if (CollideWithWorld && getWorldTriangleSelector() &&
        !newPos.equals(camera->getPosition(), Tolerance))
        keepOutOfWalls(camera, newPos);
    if (!newPos.equals(camera->getPosition(), Tolerance))
        camera->setPosition(newPos);
}

bool CTarnoAnimator3rdPersonCamera::followPosition(ICameraSceneNode* camera, u32 timeMs,
                                                   core::vector3df& newPos)
{
    const core::vector3df followed = Followed->getAbsolutePosition();
    // A near-zero offset means none was captured yet. With an unrotated node at the origin and the
    // camera at (0, 5, -10) it becomes (0, -5, 10).
    if (FollowOffset.equals(core::vector3df(), Tolerance))
    {
        // Taken in the followed node's own frame, so the camera can turn with it.
        FollowOffset = followed - camera->getAbsolutePosition();
        rotationMatrix(Followed->getRotation()).inverseRotateVect(FollowOffset);
    }
    const f32 timeDiff = f32(timeMs - LastTime);
    LastTime = timeMs;
    // The right-hand matrix applies first: the additional rotation acts in the followed node's
    // frame, then the node's own rotation follows.
    const core::matrix4 turn =
        rotationMatrix(Followed->getRotation()) * rotationMatrix(AdditionalRotationForLooking);

    switch (FollowMode)
    {
    case EFM_FROM_BEHIND:
    {
        // If the node turns 90 degrees about Y, an offset of (0, -5, 10) becomes (10, -5, 0), and
        // the camera belongs at (-10, 5, 0) from the node.
        core::vector3df offset = FollowOffset;
        turn.rotateVect(offset);
        const core::vector3df desired = followed - offset;
        const f32 dist = camera->getAbsolutePosition().getDistanceFrom(desired);
        if (!core::equals(FollowSmoothingSpeed, 0.f, Tolerance) &&
            dist <= GlideReach * FollowOffset.getLength())
        {
            // The step grows with the square root of the distance: a distance of 4, a 20 ms frame
            // and a speed of 15 give 2 * 0.02 * 15 = 0.6. The cap at dist keeps a long frame from
            // overshooting.
            const f32 step =
                core::min_(std::sqrt(dist) * (timeDiff / 1000.f) * FollowSmoothingSpeed, dist);
            newPos = camera->getPosition() + (desired - camera->getPosition()).setLength(step);
        }
        else
            newPos = desired;
        return true;
    }
    case EFM_FROM_BEHIND_FIXED_ROTATION:
        // The offset is used unturned, so the camera stays on the same side while the node
        // rotates.
        newPos = followed - FollowOffset;
        return true;
    // The fixed mode and unknown modes leave the camera where it is, so only its aim follows the
    // node.
    default:
        return false;
    }
}

// Expects a selector and a scene manager that are not null, which animateNode has checked. It
// searches from the camera's target toward newPos, and without a hit newPos stays as it was.
void CTarnoAnimator3rdPersonCamera::keepOutOfWalls(ICameraSceneNode* camera,
                                                   core::vector3df& newPos) const
{
    CTarnoSelectorIgnoringNode ignoring(getWorldTriangleSelector(), Followed);
    const core::vector3df from = camera->getTarget();
    core::vector3df way = newPos - from;
    const f32 length = way.getLength();
    const f32 margin = FollowOffset.getLength() * WallMargin;
    // Reaches one margin past newPos so that a wall just behind the camera counts too. The copy is
    // needed because setLength changes its own vector.
    const core::line3df segment(from, newPos + core::vector3df(way).setLength(margin));
    core::vector3df hit;
    core::triangle3df triangle;
    ISceneNode* hitNode = nullptr;
    if (!SceneManager->getSceneCollisionManager()->getCollisionPoint(
            segment, getWorldTriangleSelector(), hit, triangle, hitNode))
        return;
    // With a margin of 1 and newPos 10 away, a hit at 6 gives a reach of 5. A hit at 0.5 gives 0,
    // which puts the camera on the target itself.
    const f32 reach = core::min_(core::max_(hit.getDistanceFrom(from), margin) - margin, length);
    newPos = from + way.normalize() * reach;
}

void CTarnoAnimator3rdPersonCamera::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addBool(CollideWithWorldAttribute, CollideWithWorld);
}

void CTarnoAnimator3rdPersonCamera::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions* options)
{
    const s32 followed = ObjectToFollow;
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    // Another node to follow is looked up on the next frame.
    if (ObjectToFollow != followed)
    {
        follow(nullptr);
        FollowResolved = false;
    }
    if (in->existsAttribute(CollideWithWorldAttribute))
        CollideWithWorld = in->getAttributeAsBool(CollideWithWorldAttribute);
}

void CTarnoAnimator3rdPersonCamera::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitNodeId("Object to Follow", ObjectToFollow);
    visitor.visitVector3("AdditionalRotationForLooking", AdditionalRotationForLooking);
    visitor.visitEnum("FollowMode", FollowMode, FollowModeNames);
    visitor.visitFloat32("FollowSmoothingSpeed", FollowSmoothingSpeed);
    visitor.visitFloat32("TargetHeight", TargetHeight);
    // Packed before the visit and unpacked after it, so the same code serves reading and writing;
    // bits other than the first are not kept.
    s32 flags = CollideWithWorld ? CollideWithWorldFlag : 0;
    // The attribute methods above handle this setting as CollideWithWorld, so the flags field is
    // marked right before its visit.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("flags", flags);
    CollideWithWorld = (flags & CollideWithWorldFlag) != 0;
}

} // namespace scene
} // namespace irr
