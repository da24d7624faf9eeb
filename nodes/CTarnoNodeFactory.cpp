/*
 * Turns a stored node type code into a new scene node. Small functions with one common signature
 * each build one class from the creation data, and a table maps type codes to them; create looks
 * up the code and calls the function it finds. The table is built on first use and shared by
 * create, isKnown and setExtraType, so a type installed through the last is seen by the other two.
 */
#include "nodes/CTarnoNodeFactory.h"

#include "record/CTarnoDeserializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TTarnoTypeTable.h"
#include "engine/VantorServices.h"
#include "nodes/CTarno2DMobileInputNode.h"
#include "nodes/CTarno3DSoundSceneNode.h"
#include "nodes/CTarno2DOverlayNode.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoBillboardSceneNode.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoDummyTransformationSceneNode.h"
#include "nodes/CTarnoHotspotNode.h"
#include "nodes/CTarnoLightSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "nodes/CTarnoParticleSystemSceneNode.h"
#include "nodes/CTarnoPathSceneNode.h"
#include "nodes/CTarnoSkyBoxSceneNode.h"
#include "nodes/CTarnoTerrainSceneNode.h"
#include "nodes/CTarnoWaterSceneNode.h"

using namespace irr;

namespace
{

scene::ISceneNode* createCamera(const STarnoNodeCreation& c)
{
    return new CTarnoCameraSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createLight(const STarnoNodeCreation& c)
{
    return new CTarnoLightSceneNode(c.Parent, c.SceneManager, c.Id, c.Position,
                                    video::SColorf(CTarnoLightSceneNode::LoaderColor),
                                    CTarnoLightSceneNode::LoaderRadius);
}

scene::ISceneNode* createMesh(const STarnoNodeCreation& c)
{
    // Starts without a mesh, as setMesh ignores null; readBody can later give the node an own
    // mesh, or a caller can set a shared one.
    return new CTarnoMeshSceneNode(nullptr, c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createAnimatedMesh(const STarnoNodeCreation& c)
{
    // The device comes from the reader, so it is null when the node is not made from a document.
    return new scene::CTarnoAnimatedMeshSceneNode(nullptr, c.Parent, c.SceneManager, c.Id,
                                                  c.Reader ? c.Reader->getDevice() : nullptr,
                                                  c.Position);
}

gui::ICursorControl* cursorControlFor(const STarnoNodeCreation& c)
{
    // Yields null without a reader or without a device; && binds tighter than ?:, so both are
    // tested before getCursorControl is reached.
    return c.Reader && c.Reader->getDevice() ? c.Reader->getDevice()->getCursorControl() : nullptr;
}

scene::ISceneNode* create2DOverlay(const STarnoNodeCreation& c)
{
    // The scene manager is dereferenced here, so it must not be null for this type. The creation
    // position is not passed on.
    return new CTarno2DOverlayNode(c.Parent, c.SceneManager, c.Id,
                                   c.SceneManager->getGUIEnvironment(), cursorControlFor(c));
}

scene::ISceneNode* create2DMobileInput(const STarnoNodeCreation& c)
{
    return new CTarno2DMobileInputNode(c.Parent, c.SceneManager, c.Id,
                                       c.SceneManager->getGUIEnvironment(), cursorControlFor(c));
}

scene::ISceneNode* createBillboard(const STarnoNodeCreation& c)
{
    // One size serves as width and height, so the billboard starts square, and the same white goes
    // to both colour arguments.
    const f32 size = CTarnoBillboardSceneNode::LoaderSize;
    const video::SColor white(0xFFFFFFFF);
    return new CTarnoBillboardSceneNode(c.Parent, c.SceneManager, c.Id, c.Position,
                                        core::dimension2df(size, size), white, white);
}

scene::ISceneNode* createSkyBox(const STarnoNodeCreation& c)
{
    return new CTarnoSkyBoxSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createParticleSystem(const STarnoNodeCreation& c)
{
    return new CTarnoParticleSystemSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createPath(const STarnoNodeCreation& c)
{
    return new CTarnoPathSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createHotspot(const STarnoNodeCreation& c)
{
    return new CTarnoHotspotNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

// The terrain is never placed: it resets its position every frame.
scene::ISceneNode* createTerrain(const STarnoNodeCreation& c)
{
    return new CTarnoTerrainSceneNode(c.Parent, c.SceneManager, c.Id);
}

scene::ISceneNode* createWater(const STarnoNodeCreation& c)
{
    return new CTarnoWaterSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

// The matrix, not the position, places a dummy.
scene::ISceneNode* createDummyTransformation(const STarnoNodeCreation& c)
{
    return new CTarnoDummyTransformationSceneNode(c.Parent, c.SceneManager, c.Id);
}

// The reader's engine while a document loads, else the player's.
scene::ISceneNode* create3DSound(const STarnoNodeCreation& c)
{
    // Without a reader, or when its engine is null, the shared services are asked. If they have
    // none either, the node is built with a null engine.
    sound::ISoundEngine* engine = c.Reader ? c.Reader->getSoundEngine() : nullptr;
    vantor::VantorServices* services = vantor::VantorServices::getInstance();
    if (!engine && services)
        engine = services->getSoundEngine();
    return new CTarno3DSoundSceneNode(c.Parent, c.SceneManager, c.Id, engine, c.Position);
}

using SNodeTypes = TTarnoTypeTable<u32, CTarnoNodeFactory::FCreate>;

// Returned by non-const reference because setExtraType changes the table. A new node class needs a
// creation function above and a row here, otherwise create returns null for its code.
SNodeTypes& nodeTypes()
{
    // One row per node class.
    static SNodeTypes types({
        {scene::ETNT_MESH, createMesh},
        {scene::ETNT_ANIMATED_MESH, createAnimatedMesh},
        {scene::ETNT_CAMERA, createCamera},
        {scene::ETNT_LIGHT, createLight},
        {scene::ETNT_2D_OVERLAY, create2DOverlay},
        {scene::ETNT_2D_MOBILE_INPUT, create2DMobileInput},
        {scene::ETNT_BILLBOARD, createBillboard},
        {scene::ETNT_SKY_BOX, createSkyBox},
        {scene::ETNT_PATH, createPath},
        {scene::ETNT_PARTICLE_SYSTEM, createParticleSystem},
        {scene::ETNT_HOTSPOT, createHotspot},
        {scene::ETNT_DUMMY_TRANSFORMATION, createDummyTransformation},
        {scene::ETNT_TERRAIN, createTerrain},
        {scene::ETNT_WATER, createWater},
        {scene::ETNT_3D_SOUND, create3DSound},
    });
    return types;
}

} // namespace

scene::ISceneNode* CTarnoNodeFactory::create(u32 typeCode, const STarnoNodeCreation& creation)
{
    // The new node carries the reference from new, which the caller must drop; a given parent
    // holds its own.
    const FCreate create = nodeTypes().find(typeCode);
    return create ? create(creation) : nullptr;
}

bool CTarnoNodeFactory::isKnown(u32 typeCode)
{
    return nodeTypes().find(typeCode) != nullptr;
}

void CTarnoNodeFactory::setExtraType(u32 typeCode, FCreate create)
{
    // The change lasts for the whole process, so a test that installs a type has to remove it
    // again with a null create.
    nodeTypes().setExtra(typeCode, create);
}
