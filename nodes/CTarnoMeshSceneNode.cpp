/*
 * Draws a static mesh that is either shared or the node's own, and reads and writes the node's
 * record body and attributes. Mesh is what gets drawn; OwnMesh, when set, marks a mesh as the
 * node's own, and each pointer holds its own reference. That choice decides where materials live:
 * in the Materials array for a shared mesh, in the mesh buffers for an own or read-only one.
 * Registration and drawing both ask usesBufferMaterials, so they agree on the passes.
 */
#include "nodes/CTarnoMeshSceneNode.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"
#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/CTarnoMeshBufferPasses.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"

using namespace irr;

namespace
{

// Record sub-chunks of the body.
const u16 TextChunk = 27;
// Used by readBody alone; writeBody leaves the framing of the mesh chunk to CTarnoMeshWriter,
// whose tag has to match this one.
const u16 StaticMeshChunk = 14;

} // namespace

CTarnoMeshSceneNode::CTarnoMeshSceneNode(scene::IMesh* mesh, scene::ISceneNode* parent,
                                         scene::ISceneManager* mgr, s32 id,
                                         const core::vector3df& position,
                                         const core::vector3df& rotation,
                                         const core::vector3df& scale)
    : IMeshSceneNode(parent, mgr, id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1)
{
    // Resolves to this class's setMesh even when a subclass is being built, since the derived part
    // does not exist yet. A null mesh is ignored and leaves the node without one.
    setMesh(mesh);
}

CTarnoMeshSceneNode::~CTarnoMeshSceneNode()
{
    releaseMeshes();
}

// Drops one reference per pointer. An own mesh is referenced through both, so it loses two,
// matching the two grabs in setOwnMesh. Both pointers end up null, so a second call does nothing.
void CTarnoMeshSceneNode::releaseMeshes()
{
    if (Mesh)
        Mesh->drop();
    if (OwnMesh)
        OwnMesh->drop();
    Mesh = nullptr;
    OwnMesh = nullptr;
}

bool CTarnoMeshSceneNode::usesBufferMaterials() const
{
    return Mesh && (ReadOnlyMaterials || OwnMesh == Mesh);
}

void CTarnoMeshSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    PassCount = 0;
    if (Mesh && SceneManager->getVideoDriver())
        scene::CTarnoMeshBufferPasses::registerForMaterialPasses(this, Mesh, usesBufferMaterials());
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoMeshSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!Mesh || !driver)
        return;
    ++PassCount;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Keeps the last drawn bounds, which writeBody stores and getBoundingBox falls back on when
    // there is no mesh.
    Box = Mesh->getBoundingBox();
    scene::CTarnoMeshBufferPasses::drawMatchingBuffers(this, Mesh, usesBufferMaterials());
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
}

const core::aabbox3d<f32>& CTarnoMeshSceneNode::getBoundingBox() const
{
    return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial& CTarnoMeshSceneNode::getMaterial(u32 i)
{
    if (OwnMesh)
    {
        if (i < OwnMesh->getMeshBufferCount())
            return OwnMesh->getMeshBuffer(i)->getMaterial();
    }
    else if (Mesh && ReadOnlyMaterials)
    {
        if (i < Mesh->getMeshBufferCount())
        {
            // A copy goes out, so edits by the caller do not reach the shared mesh. The next call
            // that uses the scratch material replaces its content, so the reference should not be
            // kept.
            ScratchMaterial = Mesh->getMeshBuffer(i)->getMaterial();
            return ScratchMaterial;
        }
    }
    else if (i < Materials.size())
    {
        return Materials[i];
    }
    // Out of range: hand out the scratch material so that writes are discarded.
    ScratchMaterial = video::SMaterial();
    return ScratchMaterial;
}

u32 CTarnoMeshSceneNode::getMaterialCount() const
{
    // OwnMesh implies Mesh here: setOwnMesh sets both, releaseMeshes clears both and setMesh never
    // stores null.
    if (OwnMesh || (Mesh && ReadOnlyMaterials))
        return Mesh->getMeshBufferCount();
    return Materials.size();
}

scene::ESCENE_NODE_TYPE CTarnoMeshSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_MESH);
}

void CTarnoMeshSceneNode::setMesh(scene::IMesh* mesh)
{
    if (!mesh)
        return;
    // Grabbing before dropping keeps the mesh alive when it is the one already set.
    mesh->grab();
    if (Mesh)
        Mesh->drop();
    Mesh = mesh;
    Materials.clear();
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    {
        // Entry i belongs to buffer i, so a missing buffer still gets a default material to keep
        // the indices aligned.
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
    }
}

void CTarnoMeshSceneNode::setOwnMesh(scene::IMesh* mesh)
{
    // One reference for each of the two pointers, taken before releaseMeshes so that passing the
    // current mesh does not destroy it. Null just releases what the node holds.
    if (mesh)
    {
        mesh->grab();
        mesh->grab();
    }
    Materials.clear();
    releaseMeshes();
    Mesh = mesh;
    OwnMesh = mesh;
}

void CTarnoMeshSceneNode::setOwnMeshEnabled(bool enabled)
{
    if (enabled && !OwnMesh)
    {
        scene::SMesh* mesh = new scene::SMesh();
        setOwnMesh(mesh);
        // The new mesh starts with one reference and setOwnMesh added two; dropping the creator's
        // leaves the pair that releaseMeshes gives back.
        mesh->drop();
    }
    else if (!enabled && OwnMesh)
    {
        releaseMeshes();
    }
}

scene::ISceneNode* CTarnoMeshSceneNode::clone(scene::ISceneNode* newParent,
                                              scene::ISceneManager* newManager)
{
    newParent = scene::CTarnoNodeClone::parentFor(this, newParent);
    newManager = scene::CTarnoNodeClone::managerFor(this, newManager);
    // The copy first shares Mesh. If there is an own mesh, copyMaterialsAndOwnMesh replaces it
    // with a duplicate, so editing one node's buffers leaves the other's alone.
    CTarnoMeshSceneNode* copy = new CTarnoMeshSceneNode(
        Mesh, newParent, newManager, ID, RelativeTranslation, RelativeRotation, RelativeScale);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copyMaterialsAndOwnMesh(copy, newManager);
    copy->OccludesLight = OccludesLight;
    copy->Collision = Collision;
    copy->FourthFlag = FourthFlag;
    copy->copyFrom(*this);
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoMeshSceneNode::copyMaterialsAndOwnMesh(CTarnoMeshSceneNode* copy,
                                                  scene::ISceneManager* manager) const
{
    copy->Materials = Materials;
    copy->ReadOnlyMaterials = ReadOnlyMaterials;
    if (OwnMesh)
    {
        scene::SMesh* duplicate = manager->getMeshManipulator()->createMeshCopy(OwnMesh);
        copy->setOwnMesh(duplicate);
        duplicate->drop();
    }
}

void CTarnoMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    scene::CTarnoNodeProperties::serializeCommon(const_cast<CTarnoMeshSceneNode*>(this), out,
                                                 options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        const io::path name =
            Mesh ? SceneManager->getMeshCache()->getMeshName(Mesh).getPath() : io::path();
        out->addString("Mesh", name.c_str());
        out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
        return;
    }
    out->addBool("Collision", Collision);
    out->addBool("OccludesLight", OccludesLight);
}

void CTarnoMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        const core::stringc name = in->getAttributeAsString("Mesh");
        // Takes frame 0 of the mesh found under the name. A name that yields no mesh keeps the
        // current one.
        if (scene::IAnimatedMesh* mesh = SceneManager->getMesh(name.c_str()))
            setMesh(mesh->getMesh(0));
        ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
        return;
    }
    if (in->existsAttribute("Collision"))
        Collision = in->getAttributeAsBool("Collision");
    if (in->existsAttribute("OccludesLight"))
        OccludesLight = in->getAttributeAsBool("OccludesLight");
}

void CTarnoMeshSceneNode::writeBody(CTarnoSerializer& writer)
{
    // readBody takes the box and the four flags in this same order; no tags tell them apart.
    writer.writeBox3(Box);
    writer.writeBool8(ReadOnlyMaterials);
    writer.writeBool8(FourthFlag);
    writer.writeBool8(Collision);
    writer.writeBool8(OccludesLight);
    if (!Text.empty())
    {
        writer.beginChunk(TextChunk);
        writer.writeString(Text);
        writer.endChunk();
    }
    if (OwnMesh)
        CTarnoMeshWriter::writeStaticMesh(writer, OwnMesh);
}

void CTarnoMeshSceneNode::readBody(CTarnoDeserializer& reader)
{
    // Taken now because reading a nested header changes what getChunkEnd returns.
    const long bodyEnd = reader.getChunkEnd();
    Box = reader.readBox3();
    ReadOnlyMaterials = reader.readBool8();
    FourthFlag = reader.readBool8();
    Collision = reader.readBool8();
    OccludesLight = reader.readBool8();
    u16 tag = 0;
    while (reader.readNestedChunkHeader(bodyEnd, tag))
    {
        // A tag matching neither case below is skipped by the seek to this position.
        const long chunkEnd = reader.getChunkEnd();
        if (tag == TextChunk)
        {
            reader.readString(Text);
        }
        else if (tag == StaticMeshChunk)
        {
            if (scene::SMesh* mesh = CTarnoMeshReader::readStaticMesh(reader, Name.c_str()))
            {
                setOwnMesh(mesh);
                mesh->drop();
            }
        }
        // The mesh reader moves the reader's chunk end; continue after this chunk.
        reader.seek(chunkEnd);
    }
    // A sub-chunk that does not fit ends the loop early; the body still ends here.
    reader.seek(bodyEnd);
}
