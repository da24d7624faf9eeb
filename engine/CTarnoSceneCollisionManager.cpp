/*
 * Forwards picking and collision queries to Stock and fills in the search root where the caller
 * gave none. Queries on a triangle selector or a screen projection go through unchanged, while
 * those that walk nodes pass their start node through rootOr. The camera query is the exception:
 * it builds its own ray and continues in getSceneNodeFromRayBB.
 */
#include "engine/CTarnoSceneCollisionManager.h"

namespace irr
{
namespace scene
{

CTarnoSceneCollisionManager::CTarnoSceneCollisionManager(ISceneCollisionManager* stock,
                                                         ISceneNode* root)
    : Stock(stock), Root(root)
{
    // Balanced by the drop in the destructor. Root gets no reference, so it has to outlive the
    // queries made here.
    Stock->grab();
}

CTarnoSceneCollisionManager::~CTarnoSceneCollisionManager()
{
    Stock->drop();
}

bool CTarnoSceneCollisionManager::getCollisionPoint(const core::line3d<f32>& ray,
                                                    ITriangleSelector* selector,
                                                    core::vector3df& outCollisionPoint,
                                                    core::triangle3df& outTriangle,
                                                    ISceneNode*& outNode)
{
    return Stock->getCollisionPoint(ray, selector, outCollisionPoint, outTriangle, outNode);
}

core::vector3df CTarnoSceneCollisionManager::getCollisionResultPosition(
    ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
    const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
    core::triangle3df& triout, core::vector3df& hitPosition, bool& outFalling, ISceneNode*& outNode,
    f32 slidingSpeed, const core::vector3df& gravityDirectionAndSpeed)
{
    return Stock->getCollisionResultPosition(
        selector, ellipsoidPosition, ellipsoidRadius, ellipsoidDirectionAndSpeed, triout,
        hitPosition, outFalling, outNode, slidingSpeed, gravityDirectionAndSpeed);
}

core::line3d<f32>
CTarnoSceneCollisionManager::getRayFromScreenCoordinates(const core::position2d<s32>& pos,
                                                         ICameraSceneNode* camera)
{
    return Stock->getRayFromScreenCoordinates(pos, camera);
}

core::position2d<s32> CTarnoSceneCollisionManager::getScreenCoordinatesFrom3DPosition(
    const core::vector3df& pos, ICameraSceneNode* camera, bool useViewPort)
{
    return Stock->getScreenCoordinatesFrom3DPosition(pos, camera, useViewPort);
}

ISceneNode* CTarnoSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(
    const core::position2d<s32>& pos, s32 idBitMask, bool bNoDebugObjects, ISceneNode* root)
{
    return Stock->getSceneNodeFromScreenCoordinatesBB(pos, idBitMask, bNoDebugObjects,
                                                      rootOr(root));
}

ISceneNode* CTarnoSceneCollisionManager::getSceneNodeFromRayBB(const core::line3d<f32>& ray,
                                                               s32 idBitMask, bool bNoDebugObjects,
                                                               ISceneNode* root)
{
    return Stock->getSceneNodeFromRayBB(ray, idBitMask, bNoDebugObjects, rootOr(root));
}

ISceneNode* CTarnoSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera,
                                                                  s32 idBitMask,
                                                                  bool bNoDebugObjects)
{
    // Stock's version of this query takes no root and could not be pointed at ours, so the ray is
    // built here instead. Without a camera there is no ray, and the result is null.
    if (!camera)
        return nullptr;
    const core::vector3df start = camera->getAbsolutePosition();
    core::vector3df direction = camera->getTarget() - start;
    // Unit length makes the far value the length of the ray. With the camera at the origin, its
    // target at (0,0,10) and a far value of 1000, the ray ends at (0,0,1000); without this step it
    // would end at (0,0,10000).
    direction.normalize();
    const core::line3d<f32> ray(start, start + direction * camera->getFarValue());
    // The ray runs from the camera through its target, so this finds what lies in the middle of
    // the view.
    return getSceneNodeFromRayBB(ray, idBitMask, bNoDebugObjects, Root);
}

ISceneNode* CTarnoSceneCollisionManager::getSceneNodeAndCollisionPointFromRay(
    core::line3df ray, core::vector3df& outCollisionPoint, core::triangle3df& outTriangle,
    s32 idBitMask, ISceneNode* collisionRootNode, bool noDebugObjects)
{
    return Stock->getSceneNodeAndCollisionPointFromRay(
        ray, outCollisionPoint, outTriangle, idBitMask, rootOr(collisionRootNode), noDebugObjects);
}

} // namespace scene
} // namespace irr
