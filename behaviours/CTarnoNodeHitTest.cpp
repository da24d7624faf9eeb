/*
 * Decides whether a pixel position falls on a scene node, and whether a node may react at all.
 * hits sends screen-rectangle types to a 2D test and other nodes to a ray test, which narrows from
 * the node's box to its triangles and then, if asked, compares distances with the nearest world
 * triangle. The class keeps no state, but a selector built for a mesh stays on its node for later
 * calls.
 */
#include "behaviours/CTarnoNodeHitTest.h"

#include "behaviours/CTarnoBehaviourServices.h"
#include "engine/ITarnoScreenRectangleNode.h"
#include "engine/ETarnoNodeTypes.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{

// Searches depth first. node is only compared by address, never dereferenced, so the pointer need
// not be known to be in the tree; root must not be null.
bool isInSubtree(ISceneNode* root, ISceneNode* node)
{
    if (root == node)
        return true;
    for (ISceneNode* child : root->getChildren())
        if (isInSubtree(child, node))
            return true;
    return false;
}

bool isScreenRectangleType(s32 type)
{
    return type == ETNT_HOTSPOT || type == ETNT_2D_OVERLAY || type == ETNT_2D_MOBILE_INPUT;
}

} // namespace

bool CTarnoNodeHitTest::isInTree(ISceneManager* sceneManager, ISceneNode* node)
{
    ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
    return root && node && isInSubtree(root, node);
}

bool CTarnoNodeHitTest::isLive(ISceneManager* sceneManager, ISceneNode* node)
{
    // The order matters: node is asked for its visibility only after isInTree has found it under
    // the root, which also rules out null.
    return sceneManager && !CTarnoBehaviourServices::isEditor(sceneManager) &&
           isInTree(sceneManager, node) && node->isTrulyVisible();
}

bool CTarnoNodeHitTest::hits(ISceneManager* sceneManager, ISceneNode* node,
                             const core::position2di& position, bool boundingBoxOnly,
                             bool occlusionTest, ITriangleSelector* worldSelector)
{
    if (!sceneManager || !node)
        return false;
    // boundingBoxOnly, occlusionTest and worldSelector have no effect on these types.
    if (isScreenRectangleType(node->getType()))
        return hitsScreenRectangle(sceneManager, node, position);
    return hits3D(sceneManager, node, position, boundingBoxOnly, occlusionTest, worldSelector);
}

bool CTarnoNodeHitTest::hitsScreenRectangle(ISceneManager* sceneManager, ISceneNode* node,
                                            const core::position2di& position)
{
    auto* screenNode = dynamic_cast<ITarnoScreenRectangleNode*>(node);
    core::recti rectangle;
    return screenNode &&
           screenNode->getScreenRectangle(sceneManager->getActiveCamera(), rectangle) &&
           rectangle.isPointInside(position);
}

bool CTarnoNodeHitTest::hits3D(ISceneManager* sceneManager, ISceneNode* node,
                               const core::position2di& position, bool boundingBoxOnly,
                               bool occlusionTest, ITriangleSelector* worldSelector)
{
    ISceneCollisionManager* collision = sceneManager->getSceneCollisionManager();
    if (!collision)
        return false;
    const core::line3df ray =
        collision->getRayFromScreenCoordinates(position, sceneManager->getActiveCamera());

    // The bounding box is in node space, so the ray is moved there. A transformation without an
    // inverse, such as a scale of zero, counts as a miss.
    core::matrix4 toNode;
    if (!node->getAbsoluteTransformation().getInverse(toNode))
        return false;
    core::line3df nodeRay = ray;
    toNode.transformVect(nodeRay.start);
    toNode.transformVect(nodeRay.end);
    if (!node->getBoundingBox().intersectsWithLine(nodeRay))
        return false;

    if (static_cast<u32>(node->getType()) == ETNT_MESH && !boundingBoxOnly)
    {
        // Without a selector the mesh is judged by its box alone, below.
        if (ITriangleSelector* selector = meshSelector(sceneManager, node))
        {
            core::vector3df point;
            core::triangle3df triangle;
            ISceneNode* hitNode = nullptr;
            // This takes the world ray, not nodeRay, because a selector made for a node yields its
            // triangles in world space.
            if (!collision->getCollisionPoint(ray, selector, point, triangle, hitNode))
                return false;
            if (!occlusionTest)
                return true;
            // The segment ends at the hit point, so only world triangles in front of it can
            // occlude; one at the same distance does not.
            const f32 distance = ray.start.getDistanceFrom(point);
            return distance <=
                   occluderDistance(sceneManager, core::line3df(ray.start, point), worldSelector);
        }
    }

    if (!occlusionTest)
        return true;
    // The box path has no exact hit point, so it estimates the near side from the centre and the
    // largest half extent. With half extents 1, 2, 3 and the centre 10 away, distance is 10 - 4.24
    // = 5.76: a world triangle at 5 occludes the node, one at 6 does not.
    const core::aabbox3df box = node->getTransformedBoundingBox();
    const core::vector3df centre = box.getCenter();
    const core::vector3df half = box.getExtent() * 0.5f;
    const f32 radius = core::max_(half.X, half.Y, half.Z);
    const f32 distance = centre.getDistanceFrom(ray.start) - std::sqrt(2.0f * radius * radius);
    return distance <=
           occluderDistance(sceneManager, core::line3df(ray.start, centre), worldSelector);
}

ITriangleSelector* CTarnoNodeHitTest::meshSelector(ISceneManager* sceneManager, ISceneNode* node)
{
    if (ITriangleSelector* selector = node->getTriangleSelector())
        return selector;
    auto* meshNode = dynamic_cast<IMeshSceneNode*>(node);
    IMesh* mesh = meshNode ? meshNode->getMesh() : nullptr;
    if (!mesh)
        return nullptr;
    ITriangleSelector* selector = sceneManager->createTriangleSelector(mesh, node);
    if (!selector)
        return nullptr;
    // The node's own reference keeps the selector alive after the drop, so callers get a borrowed
    // pointer and must not drop it.
    node->setTriangleSelector(selector);
    selector->drop();
    return selector;
}

f32 CTarnoNodeHitTest::occluderDistance(ISceneManager* sceneManager, const core::line3df& segment,
                                        ITriangleSelector* worldSelector)
{
    if (!worldSelector)
        return NoOccluder;
    core::vector3df point;
    core::triangle3df triangle;
    ISceneNode* hitNode = nullptr;
    // The collision manager is not checked here; hits3D has already returned if it is null.
    if (!sceneManager->getSceneCollisionManager()->getCollisionPoint(segment, worldSelector, point,
                                                                     triangle, hitNode))
        return NoOccluder;
    return segment.start.getDistanceFrom(point);
}

} // namespace scene
} // namespace irr
