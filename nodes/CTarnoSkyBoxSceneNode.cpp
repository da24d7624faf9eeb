/*
 * Builds a cube whose sides face inwards and draws it centred on the active camera. The
 * constructor installs a plain cube through setOwnMesh(), which also prepares the materials of a
 * mesh set later. Each frame render() picks one of two ways by the camera's projection: the whole
 * cube scaled between the near and far planes, or a single side stretched over the screen. The
 * second way relies on mesh buffers being in the order of ESkyBoxSide.
 */
#include "nodes/CTarnoSkyBoxSceneNode.h"

#include "engine/CTarnoMeshBufferPasses.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/ETarnoNodeTypes.h"

#include <cmath>
#include <initializer_list>

using namespace irr;

namespace
{

// Mesh buffer of each side, in the order the cube is built.
enum ESkyBoxSide : u32
{
    SIDE_FRONT, // +X
    SIDE_LEFT,  // +Z
    SIDE_BACK,  // -X
    SIDE_RIGHT, // -Z
    SIDE_TOP,   // +Y
    SIDE_BOTTOM // -Y
};

//! One side seen from inside: its centre direction and the image's up direction.
void addSide(scene::SMesh* mesh, const core::vector3df& direction, const core::vector3df& up)
{
    // For the +X side with up +Y this is (0, 0, -1), the viewer's right when looking along +X. The
    // first corner is then (1, 1, 1) and takes the image's top left.
    const core::vector3df right = up.crossProduct(direction);
    const core::vector3df corners[4] = {direction - right + up, direction + right + up,
                                        direction + right - up, direction - right - up};
    const core::vector2df uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    for (u32 i = 0; i < 4; ++i)
        buffer->Vertices.push_back(
            video::S3DVertex(corners[i], -direction, video::SColor(0xFFFFFFFF), uv[i]));
    for (u16 index : {0, 1, 2, 0, 2, 3})
        buffer->Indices.push_back(index);
    buffer->Material.Lighting = false;
    // Without depth writes, geometry drawn later covers the sky whatever its distance.
    buffer->Material.ZWriteEnable = false;
    buffer->recalculateBoundingBox();
    mesh->addMeshBuffer(buffer);
    // The mesh holds its own reference from here on.
    buffer->drop();
}

scene::SMesh* createSkyBoxCube()
{
    scene::SMesh* mesh = new scene::SMesh();
    // The order of these calls must match ESkyBoxSide, since facedSide() returns a value that is
    // used directly as a buffer index.
    addSide(mesh, core::vector3df(1, 0, 0), core::vector3df(0, 1, 0));
    addSide(mesh, core::vector3df(0, 0, 1), core::vector3df(0, 1, 0));
    addSide(mesh, core::vector3df(-1, 0, 0), core::vector3df(0, 1, 0));
    addSide(mesh, core::vector3df(0, 0, -1), core::vector3df(0, 1, 0));
    addSide(mesh, core::vector3df(0, 1, 0), core::vector3df(-1, 0, 0));
    addSide(mesh, core::vector3df(0, -1, 0), core::vector3df(1, 0, 0));
    mesh->recalculateBoundingBox();
    return mesh;
}

//! The side an orthogonal view along direction looks at.
u32 facedSide(const core::vector3df& direction)
{
    // The largest component decides, and its sign picks the side: (0.2, -0.9, 0.3) gives
    // SIDE_BOTTOM. Ties go to X first, then Y, and a zero direction ends as SIDE_BACK.
    const core::vector3df size(std::fabs(direction.X), std::fabs(direction.Y),
                               std::fabs(direction.Z));
    if (size.X >= size.Y && size.X >= size.Z)
        return direction.X > 0 ? SIDE_FRONT : SIDE_BACK;
    if (size.Y >= size.Z)
        return direction.Y > 0 ? SIDE_TOP : SIDE_BOTTOM;
    return direction.Z > 0 ? SIDE_LEFT : SIDE_RIGHT;
}

} // namespace

CTarnoSkyBoxSceneNode::CTarnoSkyBoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                             s32 id, const core::vector3df& position)
    : CTarnoMeshSceneNode(nullptr, parent, mgr, id, position)
{
    // The cube is drawn around the camera, not at the node, so culling by the node's own box would
    // hide a sky that is in view.
    setAutomaticCulling(scene::EAC_OFF);
    scene::SMesh* cube = createSkyBoxCube();
    setOwnMesh(cube);
    cube->drop();
}

void CTarnoSkyBoxSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!getMesh() || !driver || !camera)
        return;
    if (camera->isOrthogonal())
        renderFacedSide(driver, camera);
    else
        renderAround(driver, camera);
}

void CTarnoSkyBoxSceneNode::renderAround(video::IVideoDriver* driver,
                                         scene::ICameraSceneNode* camera)
{
    core::matrix4 world = AbsoluteTransformation;
    // Only the translation is replaced; the node's rotation still turns the sky.
    world.setTranslation(camera->getAbsolutePosition());
    // With near 1 and far 3000 the sides lie 1500.5 away and the corners, farther by the square
    // root of 3, about 2599, still short of the far plane.
    const f32 distance = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
    core::matrix4 scale;
    scale.setScale(core::vector3df(distance, distance, distance));
    // The scale stands on the right, so it is applied to the vertices first and leaves the
    // camera's position in the translation unscaled.
    driver->setTransform(video::ETS_WORLD, world * scale);

    scene::IMesh* mesh = getMesh();
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    {
        driver->setMaterial(
            scene::CTarnoMeshBufferPasses::materialFor(this, mesh, i, usesBufferMaterials()));
        driver->drawMeshBuffer(mesh->getMeshBuffer(i));
    }
}

void CTarnoSkyBoxSceneNode::renderFacedSide(video::IVideoDriver* driver,
                                            scene::ICameraSceneNode* camera)
{
    const u32 side = facedSide(camera->getTarget() - camera->getAbsolutePosition());
    scene::IMesh* mesh = getMesh();
    // A mesh that replaced the default cube may have fewer buffers than six.
    if (side >= mesh->getMeshBufferCount())
        return;
    video::ITexture* texture =
        scene::CTarnoMeshBufferPasses::materialFor(this, mesh, side, usesBufferMaterials())
            .getTexture(0);
    if (!texture)
        return;
    const core::dimension2du screen = driver->getScreenSize();
    const core::dimension2du size = texture->getOriginalSize();
    // The whole image is stretched to the screen, so its proportions follow the window and not the
    // texture.
    driver->draw2DImage(texture, core::recti(0, 0, screen.Width, screen.Height),
                        core::recti(0, 0, size.Width, size.Height));
}

scene::ESCENE_NODE_TYPE CTarnoSkyBoxSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_SKY_BOX);
}

scene::ISceneNode* CTarnoSkyBoxSceneNode::clone(scene::ISceneNode* newParent,
                                                scene::ISceneManager* newManager)
{
    // Resolved once, so that the constructor and both copying steps work with the same manager.
    newManager = scene::CTarnoNodeClone::managerFor(this, newManager);
    auto* copy = new CTarnoSkyBoxSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                           newManager, ID, RelativeTranslation);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copyMaterialsAndOwnMesh(copy, newManager);
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoSkyBoxSceneNode::setOwnMesh(scene::IMesh* mesh)
{
    CTarnoMeshSceneNode::setOwnMesh(mesh);
    // This follows the base call so that it reaches the materials of the mesh just set. With
    // repeating coordinates, filtering at a side's border would mix in texels from the opposite
    // edge and show a line along the cube's edges.
    for (u32 i = 0; i < getMaterialCount(); ++i)
    {
        video::SMaterialLayer& layer = getMaterial(i).TextureLayer[0];
        layer.TextureWrapU = video::ETC_CLAMP_TO_EDGE;
        layer.TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    }
}
