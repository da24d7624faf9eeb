/*
 * Declares a collision manager that wraps another one and steers its node searches to a chosen
 * tree. Callers use it through ISceneCollisionManager; a null start node becomes Root in rootOr
 * before the call reaches Stock. Both members are set in the constructor and stay the same for the
 * object's lifetime.
 */
#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The stock collision manager with the extended manager's root as the default search root:
//! the stock one would search the stock manager's own (empty) node tree.
class CTarnoSceneCollisionManager : public ISceneCollisionManager
{
public:
    //! Grabs stock; root is not grabbed (it belongs to the scene manager that owns this).
    CTarnoSceneCollisionManager(ISceneCollisionManager* stock, ISceneNode* root);
    ~CTarnoSceneCollisionManager() override;

    bool getCollisionPoint(const core::line3d<f32>& ray, ITriangleSelector* selector,
                           core::vector3df& outCollisionPoint, core::triangle3df& outTriangle,
                           ISceneNode*& outNode) override;
    // Default arguments come from the static type of the call, so they are stated here too for
    // callers that hold this class rather than the interface.
    core::vector3df getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
        const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
        core::triangle3df& triout, core::vector3df& hitPosition, bool& outFalling,
        ISceneNode*& outNode, f32 slidingSpeed = 0.0005f,
        const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f,
                                                                          0.0f)) override;
    // A null camera is passed on as null, and Stock then falls back to its own active camera.
    core::line3d<f32> getRayFromScreenCoordinates(const core::position2d<s32>& pos,
                                                  ICameraSceneNode* camera = 0) override;
    core::position2d<s32> getScreenCoordinatesFrom3DPosition(const core::vector3df& pos,
                                                             ICameraSceneNode* camera = 0,
                                                             bool useViewPort = false) override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(const core::position2d<s32>& pos,
                                                    s32 idBitMask = 0, bool bNoDebugObjects = false,
                                                    ISceneNode* root = 0) override;
    ISceneNode* getSceneNodeFromRayBB(const core::line3d<f32>& ray, s32 idBitMask = 0,
                                      bool bNoDebugObjects = false, ISceneNode* root = 0) override;
    // Has no root parameter: the search starts at Root every time.
    ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
                                         bool bNoDebugObjects = false) override;
    ISceneNode* getSceneNodeAndCollisionPointFromRay(
        core::line3df ray, core::vector3df& outCollisionPoint, core::triangle3df& outTriangle,
        s32 idBitMask = 0, ISceneNode* collisionRootNode = 0, bool noDebugObjects = false) override;

private:
    ISceneNode* rootOr(ISceneNode* node) const { return node ? node : Root; }

    // Held by a reference from construction to destruction.
    ISceneCollisionManager* Stock;
    // Plain pointer without a reference; must stay valid while node searches are made.
    ISceneNode* Root;
};

} // namespace scene
} // namespace irr
