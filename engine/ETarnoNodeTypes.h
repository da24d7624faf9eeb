#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Node type codes: four ASCII letters packed little-endian, as getType() returns them
//! and as the document stores them.
enum ETarnoNodeType : u32
{
    ETNT_MESH = MAKE_IRR_ID('f', 'm', 's', 'h'),
    ETNT_ANIMATED_MESH = MAKE_IRR_ID('f', 'a', 'n', 'm'),
    ETNT_CAMERA = MAKE_IRR_ID('f', 'c', 'a', 'm'),
    ETNT_LIGHT = MAKE_IRR_ID('f', 'l', 'g', 'h'),
    ETNT_BILLBOARD = MAKE_IRR_ID('f', 'b', 'l', 'l'),
    ETNT_SKY_BOX = MAKE_IRR_ID('f', 's', 'k', 'y'),
    ETNT_PATH = MAKE_IRR_ID('f', 'p', 't', 'h'),
    ETNT_HOTSPOT = MAKE_IRR_ID('h', 's', 'p', 't'),
    ETNT_DUMMY_TRANSFORMATION = MAKE_IRR_ID('f', 'd', 'y', 't'),
    ETNT_TERRAIN = MAKE_IRR_ID('f', 't', 'r', 'r'),
    ETNT_WATER = MAKE_IRR_ID('f', 'w', 't', 'r'),
    ETNT_PARTICLE_SYSTEM = MAKE_IRR_ID('f', 'p', 't', 'c'),
    ETNT_2D_OVERLAY = MAKE_IRR_ID('f', '2', 'd', 'o'),
    ETNT_2D_MOBILE_INPUT = MAKE_IRR_ID('f', '2', 'd', 'm'),
    ETNT_3D_SOUND = MAKE_IRR_ID('f', '3', 'd', 's'),
    //! The extended scene manager's own root node.
    ETNT_SCENE_MANAGER_ROOT = MAKE_IRR_ID('s', 'm', 'n', 'g')
};

//! The node as a camera (the engine's "cam_" or our "fcam"), or null.
inline ICameraSceneNode* asCamera(ISceneNode* node)
{
    const s32 type = node ? s32(node->getType()) : 0;
    return type == ESNT_CAMERA || type == ETNT_CAMERA ? static_cast<ICameraSceneNode*>(node)
                                                      : nullptr;
}

} // namespace scene
} // namespace irr
