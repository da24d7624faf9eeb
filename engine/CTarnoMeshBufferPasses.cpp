/*
 * Splits the drawing of a node between the scene manager's solid and transparent passes.
 * Registration and drawing choose each material through the same helper and judge it by the same
 * test, so a buffer counted for a pass is found again when that pass draws. This holds only while
 * both calls get the same mesh and useBufferMaterials and the materials stay unchanged between
 * them.
 */
#include "engine/CTarnoMeshBufferPasses.h"

namespace irr
{
namespace scene
{

bool CTarnoMeshBufferPasses::isTransparent(video::IVideoDriver* driver,
                                           const video::SMaterial& material)
{
    video::IMaterialRenderer* renderer = driver->getMaterialRenderer(material.MaterialType);
    return renderer && renderer->isTransparent();
}

const video::SMaterial& CTarnoMeshBufferPasses::materialFor(ISceneNode* node, IMesh* mesh, u32 i,
                                                            bool useBufferMaterials)
{
    if (useBufferMaterials || i >= node->getMaterialCount())
        return mesh->getMeshBuffer(i)->getMaterial();
    return node->getMaterial(i);
}

void CTarnoMeshBufferPasses::registerForMaterialPasses(ISceneNode* node, IMesh* mesh,
                                                       bool useBufferMaterials)
{
    ISceneManager* smgr = node->getSceneManager();
    video::IVideoDriver* driver = smgr->getVideoDriver();
    bool solid = false;
    bool transparent = false;
    const u32 count = mesh ? mesh->getMeshBufferCount() : node->getMaterialCount();
    // Stops as soon as both kinds are found, since further buffers cannot change the outcome. With
    // nothing to count, neither flag is set and the node is not registered.
    for (u32 i = 0; i < count && !(solid && transparent); ++i)
    {
        const video::SMaterial& material =
            mesh ? materialFor(node, mesh, i, useBufferMaterials) : node->getMaterial(i);
        if (isTransparent(driver, material))
            transparent = true;
        else
            solid = true;
    }
    if (solid)
        smgr->registerNodeForRendering(node, ESNRP_SOLID);
    if (transparent)
        smgr->registerNodeForRendering(node, ESNRP_TRANSPARENT);
}

void CTarnoMeshBufferPasses::drawMatchingBuffers(ISceneNode* node, IMesh* mesh,
                                                 bool useBufferMaterials)
{
    // Registration accepts a null mesh and counts the node's materials, so a registered node can
    // arrive here without buffers.
    if (!mesh)
        return;
    ISceneManager* smgr = node->getSceneManager();
    video::IVideoDriver* driver = smgr->getVideoDriver();
    const bool transparentPass = smgr->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    {
        IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        const video::SMaterial& material = materialFor(node, mesh, i, useBufferMaterials);
        // A buffer matches just one side of this comparison, so a node registered for both passes
        // does not draw it twice.
        if (isTransparent(driver, material) != transparentPass)
            continue;
        driver->setMaterial(material);
        driver->drawMeshBuffer(buffer);
    }
}

} // namespace scene
} // namespace irr
