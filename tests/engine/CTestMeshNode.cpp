/*
 * Provides a mesh node for tests and a builder for small meshes with chosen materials. On
 * registration the node lets the shared pass helper decide from the mesh's buffers which passes it
 * needs, and in each of them it logs the pass and draws the buffers that match. Cloning and
 * attribute handling go through the common node helpers, with Extra added by the node itself. Mesh
 * is reference counted and may be null, while the log is borrowed.
 */
#include "tests/engine/CTestMeshNode.h"

#include "engine/CTarnoMeshBufferPasses.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"

using namespace irr;
using namespace irr::scene;

CTestMeshNode::CTestMeshNode(ISceneNode* parent, ISceneManager* smgr, s32 id, IMesh* mesh,
                             std::vector<std::string>* log)
    : ISceneNode(parent, smgr, id), Mesh(mesh), Log(log), Box(-1, -1, -1, 1, 1, 1)
{
    if (Mesh)
        Mesh->grab();
}

CTestMeshNode::~CTestMeshNode()
{
    if (Mesh)
        Mesh->drop();
}

void CTestMeshNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    CTarnoMeshBufferPasses::registerForMaterialPasses(this, Mesh, true);
    ISceneNode::OnRegisterSceneNode();
}

void CTestMeshNode::render()
{
    const E_SCENE_NODE_RENDER_PASS pass = SceneManager->getSceneNodeRenderPass();
    // Any pass other than the transparent one is logged as solid.
    Log->push_back(std::string(getName()) +
                   (pass == ESNRP_TRANSPARENT ? ":transparent" : ":solid"));
    SceneManager->getVideoDriver()->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    CTarnoMeshBufferPasses::drawMatchingBuffers(this, Mesh, true);
}

ISceneNode* CTestMeshNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
    // The copy shares the mesh and the log; its constructor takes its own reference on the mesh.
    CTestMeshNode* copy =
        new CTestMeshNode(CTarnoNodeClone::parentFor(this, newParent),
                          CTarnoNodeClone::managerFor(this, newManager), ID, Mesh, Log);
    CTarnoNodeClone::copyCommon(this, copy, newManager);
    copy->Extra = Extra;
    return CTarnoNodeClone::handOver(copy);
}

void CTestMeshNode::serializeAttributes(io::IAttributes* out,
                                        io::SAttributeReadWriteOptions* options) const
{
    CTarnoNodeProperties::serializeCommon(const_cast<CTestMeshNode*>(this), out, options);
    out->addInt("Extra", Extra);
}

void CTestMeshNode::deserializeAttributes(io::IAttributes* in,
                                          io::SAttributeReadWriteOptions* options)
{
    CTarnoNodeProperties::deserializeCommon(this, in, options);
    // An absent attribute leaves Extra at its current value.
    if (in->existsAttribute("Extra"))
        Extra = in->getAttributeAsInt("Extra");
}

// Each pair gives a triangle count and a material type for one buffer. The caller owns the
// returned mesh and must drop it.
IMesh* createTestMesh(const std::vector<std::pair<u32, video::E_MATERIAL_TYPE>>& buffers)
{
    SMesh* mesh = new SMesh;
    for (const auto& entry : buffers)
    {
        SMeshBuffer* buffer = new SMeshBuffer;
        for (u32 t = 0; t < entry.first; ++t)
        {
            // Triangles share no vertices: each adds (0,0), (1,1) and (2,0), so they all lie on
            // top of each other.
            for (u32 v = 0; v < 3; ++v)
            {
                buffer->Vertices.push_back(
                    video::S3DVertex(static_cast<f32>(v), static_cast<f32>(v % 2), 0, 0, 0, -1,
                                     video::SColor(255, 255, 255, 255), 0, 0));
                // Indices simply count up, 0 to 5 for two triangles. They are 16 bits wide, so a
                // buffer can hold at most 21845 triangles.
                buffer->Indices.push_back(static_cast<u16>(buffer->Indices.size()));
            }
        }
        buffer->Material.MaterialType = entry.second;
        buffer->recalculateBoundingBox();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh->recalculateBoundingBox();
    return mesh;
}
