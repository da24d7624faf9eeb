/*
 * Keeps a panorama scene's cube node, hotspots and texture, holding a counted reference to each.
 * The cube node comes from one of two places: clear() builds a new one, while onNodeTreeRead()
 * picks it, together with the hotspots, out of a tree that was just read. describeChunks adds the
 * panorama's own values to the chunks of the base scene.
 */
#include "document/CTarnoPanoramaScene.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "record/ETarnoChunkTag.h"
#include "record/ITarnoFieldVisitor.h"

using namespace irr;

namespace
{

//! One face of the panorama cube: four corners given as signs of X, Y, Z.
void addFace(scene::SMesh* mesh, const core::vector3df (&corners)[4])
{
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    // Corners run lower left, upper left, upper right, lower right as seen from inside, with v
    // growing downwards: the front face's (-1,-1,1) gets (0,1).
    const core::vector2df uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Corners 0 and 2 are diagonal, so their sum points at the face's centre and its negation
    // points inwards. For the front face the sum is (0,0,2), giving the normal (0,0,-1).
    const core::vector3df normal = -(corners[0] + corners[2]).normalize();
    for (u32 i = 0; i < 4; ++i)
        buffer->Vertices.push_back(
            video::S3DVertex(corners[i], normal, video::SColor(0xFFFFFFFF), uv[i]));
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (u16 index : {0, 1, 2, 0, 2, 3})
        buffer->Indices.push_back(index);
    buffer->Material.Lighting = false;
    buffer->recalculateBoundingBox();
    // The mesh takes its own reference, so the one from new is dropped afterwards.
    mesh->addMeshBuffer(buffer);
    buffer->drop();
}

//! A cube of six textured quads with corners at +-1, seen from inside.
scene::SMesh* createPanoramaCube()
{
    scene::SMesh* mesh = new scene::SMesh();
    const core::vector3df faces[6][4] = {
        {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},     // front
        {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}},     // right
        {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}}, // back
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, // left
        {{-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}},     // top
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, // bottom
    };
    for (const auto& face : faces)
        addFace(mesh, face);
    // Merges the buffers' boxes, which addFace has to compute first.
    mesh->recalculateBoundingBox();
    return mesh;
}

} // namespace

CTarnoPanoramaScene::CTarnoPanoramaScene(scene::ISceneManager* sceneManager)
    : CTarnoScene(sceneManager)
{
}

CTarnoPanoramaScene::~CTarnoPanoramaScene()
{
    // Passing null only drops the held reference.
    setPanoramaMeshNode(nullptr);
    releaseHotspots();
    setPanoramaTexture(nullptr);
}

void CTarnoPanoramaScene::setPanoramaTexture(video::ITexture* texture)
{
    // Grabbing before dropping keeps the texture alive when the same one is set again.
    if (texture)
        texture->grab();
    if (PanoramaTexture)
        PanoramaTexture->drop();
    PanoramaTexture = texture;
}

void CTarnoPanoramaScene::setPanoramaMeshNode(scene::ISceneNode* node)
{
    if (node)
        node->grab();
    if (PanoramaMeshNode)
        PanoramaMeshNode->drop();
    PanoramaMeshNode = node;
}

void CTarnoPanoramaScene::releaseHotspots()
{
    for (u32 i = 0; i < Hotspots.size(); ++i)
        Hotspots[i]->drop();
    Hotspots.clear();
}

void CTarnoPanoramaScene::clear()
{
    // References held here keep the removed nodes alive until they are released below.
    CTarnoScene::clear();
    // The hotspots left the scene with the other nodes.
    releaseHotspots();
    setPanoramaMeshNode(nullptr);
    if (!SceneManager)
        return;

    // Without a scene manager the scene ends up with no cube node.
    scene::ISceneNode* root = SceneManager->getRootSceneNode();
    auto* meshNode = new CTarnoMeshSceneNode(nullptr, root, SceneManager, -1);
    // The cube is the node's own mesh, so that the scene's record carries it.
    scene::SMesh* cube = createPanoramaCube();
    meshNode->setOwnMesh(cube);
    cube->drop();
    meshNode->setScale(core::vector3df(1, 1, 1));
    setPanoramaMeshNode(meshNode);
    // Drops the creation reference, which is safe only after setPanoramaMeshNode has taken its
    // own.
    meshNode->drop();
}

void CTarnoPanoramaScene::describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                                         std::vector<STarnoRecordChunk>& chunks)
{
    CTarnoScene::describeChunks(visitor, reloading, chunks);
    // The lambdas capture by reference, so the visitor and this scene must outlive the use of
    // chunks.
    chunks.push_back({TAG_PANORAMA_VALUES, "panoramaValues", nullptr,
                      [&]
                      {
                          visitor.visitInt32("value1", Value1);
                          visitor.visitInt32("value2", Value2);
                      }});
    chunks.push_back({TAG_PANORAMA_VIEW, "panoramaView", nullptr,
                      [&]
                      {
                          visitor.visitInt32("value3", Value3);
                          visitor.visitInt32("value4", Value4);
                          visitor.visitBool8("flag", Flag);
                      }});
    chunks.push_back({TAG_PANORAMA_TEXTURE, "panoramaTexture", nullptr,
                      [&] { visitor.visitTexture("texture", PanoramaTexture); }});
}

void CTarnoPanoramaScene::onNodeTreeRead()
{
    if (!SceneManager)
        return;
    core::array<scene::ISceneNode*> nodes;
    SceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_MESH),
                                        nodes);
    // The search appends nodes in tree order, so the first mesh node wins; a tree without one
    // leaves null.
    setPanoramaMeshNode(nodes.empty() ? nullptr : nodes[0]);

    releaseHotspots();
    // Without this the mesh nodes would stay in the array and be taken for hotspots.
    nodes.clear();
    SceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_HOTSPOT),
                                        nodes);
    for (u32 i = 0; i < nodes.size(); ++i)
    {
        // The search result holds plain pointers, so each hotspot is grabbed here to match the
        // drop in releaseHotspots.
        nodes[i]->grab();
        Hotspots.push_back(nodes[i]);
    }
}
