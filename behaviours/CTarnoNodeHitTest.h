#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The tests click and mouse-over triggers share: is the node live, and does a screen
//! position hit it.
class CTarnoNodeHitTest
{
public:
    //! Distance reported when nothing occludes.
    static constexpr f32 NoOccluder = 999999995904.0f;

    //! True when the node is reachable from the scene manager's root through child lists.
    static bool isInTree(ISceneManager* sceneManager, ISceneNode* node);

    //! True when the scene is not edited and the node is set, reachable from the root and
    //! truly visible.
    static bool isLive(ISceneManager* sceneManager, ISceneNode* node);

    //! True when the pixel position hits the node under the active camera.
    static bool hits(ISceneManager* sceneManager, ISceneNode* node,
                     const core::position2di& position, bool boundingBoxOnly, bool occlusionTest,
                     ITriangleSelector* worldSelector);

private:
    static bool hitsScreenRectangle(ISceneManager* sceneManager, ISceneNode* node,
                                    const core::position2di& position);
    static bool hits3D(ISceneManager* sceneManager, ISceneNode* node,
                       const core::position2di& position, bool boundingBoxOnly, bool occlusionTest,
                       ITriangleSelector* worldSelector);
    //! The node's triangle selector, made from its mesh when it has none; null on failure.
    static ITriangleSelector* meshSelector(ISceneManager* sceneManager, ISceneNode* node);
    //! Distance from the segment's start to the first world triangle on it.
    static f32 occluderDistance(ISceneManager* sceneManager, const core::line3df& segment,
                                ITriangleSelector* worldSelector);
};

} // namespace scene
} // namespace irr
