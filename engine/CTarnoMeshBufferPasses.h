#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Registration and per-pass drawing shared by the mesh-like node classes: a node whose
//! buffers mix solid and transparent materials is drawn in both passes, each buffer in one.
class CTarnoMeshBufferPasses
{
public:
    //! Whether the driver draws material as transparent (no renderer counts as solid).
    static bool isTransparent(video::IVideoDriver* driver, const video::SMaterial& material);

    //! The material buffer i is drawn with: the buffer's own when useBufferMaterials or the
    //! node has no material i, else the node's material i.
    static const video::SMaterial& materialFor(ISceneNode* node, IMesh* mesh, u32 i,
                                               bool useBufferMaterials);

    //! Registers node for the solid pass when any buffer material is solid and for the
    //! transparent pass when any is transparent. Without a mesh the node's materials count.
    static void registerForMaterialPasses(ISceneNode* node, IMesh* mesh, bool useBufferMaterials);

    //! Draws the buffers whose transparency matches the current pass (transparent pass:
    //! transparent buffers; any other pass: solid ones). The caller sets the world transform.
    static void drawMatchingBuffers(ISceneNode* node, IMesh* mesh, bool useBufferMaterials);
};

} // namespace scene
} // namespace irr
