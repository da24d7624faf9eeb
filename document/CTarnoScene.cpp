/*
 * Ties a reference-counted Irrlicht scene manager to a stored scene record, and derives collision
 * selectors and the start camera from the live node tree. Reading and writing share
 * describeChunks, which lists the record's chunks as a tag plus a closure: write runs them through
 * a field writer, read picks them by tag with a field reader. The node tree is handled apart from
 * that list and hangs below the manager's root node. The manager may be null, so the methods that
 * touch nodes test for it first. BackgroundColor is kept here and copied to the manager when
 * either of them changes.
 */
#include "document/CTarnoScene.h"

#include "document/CTarnoDocumentLoader.h"
#include "document/CTarnoDocumentSaver.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "record/TTarnoFieldReader.h"
#include "record/TTarnoFieldWriter.h"

using namespace irr;

namespace
{

// Consumes the caller's reference: the meta selector, and the node if it is assigned, hold the
// selector themselves, so the creation reference is dropped at the end. A node that already has a
// selector keeps it, but the new one still joins the meta selector.
void addSelector(scene::IMetaTriangleSelector* meta, scene::ISceneNode* node,
                 scene::ITriangleSelector* selector, bool assignToNodes)
{
    if (!selector)
        return;
    meta->addTriangleSelector(selector);
    if (assignToNodes && !node->getTriangleSelector())
        node->setTriangleSelector(selector);
    selector->drop();
}

} // namespace

CTarnoScene::CTarnoScene(scene::ISceneManager* sceneManager)
{
    setSceneManager(sceneManager);
}

CTarnoScene::~CTarnoScene()
{
    if (SceneManager)
        SceneManager->drop();
}

void CTarnoScene::clear()
{
    if (SceneManager)
        SceneManager->getRootSceneNode()->removeAll();
}

void CTarnoScene::setSceneManager(scene::ISceneManager* sceneManager)
{
    // Grabbing the new manager before dropping the old one keeps it alive when the same manager is
    // passed again.
    if (sceneManager)
        sceneManager->grab();
    if (SceneManager)
        SceneManager->drop();
    SceneManager = sceneManager;
    // The colour outlives a change of manager, so it is pushed again for the new one; with a null
    // manager it is just stored.
    setBackgroundColor(BackgroundColor);
}

video::SColor CTarnoScene::getBackgroundColor() const
{
    return SceneManager ? BackgroundColor : video::SColor(0);
}

void CTarnoScene::describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                                 std::vector<STarnoRecordChunk>& chunks)
{
    // A reload reads the header and discards it.
    if (reloading)
        return;
    // The closure runs after this method has returned, so the visitor and the scene must outlive
    // the list.
    chunks.push_back({TAG_SCENE_HEADER, "sceneHeader", nullptr,
                      [&]
                      {
                          visitor.visitString("name", Name);
                          visitor.visitColor("background", BackgroundColor);
                      }});
}

void CTarnoScene::visitFields(ITarnoFieldVisitor& visitor)
{
    std::vector<STarnoRecordChunk> chunks;
    describeChunks(visitor, false, chunks);
    visitor.visitChunks(chunks);
}

void CTarnoScene::setBackgroundColor(video::SColor color)
{
    BackgroundColor = color;
    if (scene::CTarnoSceneManager* manager =
            SceneManager ? scene::CTarnoSceneManager::from(SceneManager) : nullptr)
        manager->setBackgroundColor(color);
}

void CTarnoScene::read(CTarnoDeserializer& reader, bool reloading)
{
    // Taken before the header is entered, because afterwards getChunkEnd answers for the header
    // chunk.
    const long end = reader.getChunkEnd();
    u16 tag = 0;
    if (!reader.readNestedChunkHeader(end, tag) || tag != TAG_SCENE_HEADER)
    {
        reader.logError("DocumentReader: scene record without its scene header");
        reader.abandon();
        return;
    }
    CTarnoFieldReader fields(reader);
    std::vector<STarnoRecordChunk> chunks;
    describeChunks(fields, reloading, chunks);
    // A tag that is not in the list reads nothing. The base list is empty on a reload, so Name and
    // BackgroundColor then keep their current values.
    auto readDescribed = [&](u16 chunkTag)
    {
        for (const STarnoRecordChunk& chunk : chunks)
            if (chunk.Tag == chunkTag)
                return chunk.Fields();
    };
    const long headerEnd = reader.getChunkEnd();
    readDescribed(TAG_SCENE_HEADER);
    // The header's colour is the scene manager's clear colour too.
    if (!reloading)
        setBackgroundColor(BackgroundColor);
    // Skips what the header still holds, which on a reload can be its whole content; otherwise the
    // next chunk header would be read from the middle of this one.
    reader.seek(headerEnd);

    reader.readNestedChunks(end,
                            [&](u16 chunkTag)
                            {
                                if (chunkTag == TAG_NODE_TREE)
                                {
                                    if (SceneManager)
                                        CTarnoDocumentLoader(reader).readNodeTree(
                                            SceneManager->getRootSceneNode(), SceneManager);
                                    // Runs even when there is no scene manager and the tree was
                                    // not loaded.
                                    onNodeTreeRead();
                                }
                                // Only the first header counts.
                                else if (chunkTag != TAG_SCENE_HEADER)
                                    readDescribed(chunkTag);
                            });
}

void CTarnoScene::write(CTarnoSerializer& writer)
{
    CTarnoFieldWriter fields(writer);
    visitFields(fields);
    // Without a manager the record ends after the described chunks and has no node tree chunk.
    if (!SceneManager)
        return;
    writer.beginChunk(TAG_NODE_TREE);
    CTarnoDocumentSaver(writer).writeNode(SceneManager->getRootSceneNode(), 0);
    writer.endChunk();
}

scene::IMetaTriangleSelector* CTarnoScene::createWorldTriangleSelector(bool assignToNodes)
{
    if (!SceneManager)
        return nullptr;
    scene::IMetaTriangleSelector* meta = SceneManager->createMetaTriangleSelector();
    scene::IMeshManipulator* manipulator = SceneManager->getMeshManipulator();

    core::array<scene::ISceneNode*> nodes;
    SceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_MESH),
                                        nodes);
    for (u32 i = 0; i < nodes.size(); ++i)
    {
        scene::ISceneNode* node = nodes[i];
        CTarnoMeshSceneNode* meshNode = dynamic_cast<CTarnoMeshSceneNode*>(node);
        // A node not flagged for collision is treated as having no mesh. Of the others, a mesh of
        // 64 triangles gets the plain selector, which tests them one by one, while 65 or more get
        // an octree with 32 as its minimum triangle count per cell.
        scene::IMesh* mesh = meshNode && meshNode->isCollision() ? meshNode->getMesh() : nullptr;
        if (!mesh)
            continue;
        // The stock selector factories take no terrain-parent flag; nothing to pass on.
        scene::ITriangleSelector* selector =
            manipulator->getPolyCount(mesh) < 65
                ? SceneManager->createTriangleSelector(mesh, node)
                : SceneManager->createOctreeTriangleSelector(mesh, node, 32);
        addSelector(meta, node, selector, assignToNodes);
    }

    // getSceneNodesFromType appends to the array, so without this the mesh nodes of the first pass
    // would be walked again.
    nodes.clear();
    SceneManager->getSceneNodesFromType(
        static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_ANIMATED_MESH), nodes);
    for (u32 i = 0; i < nodes.size(); ++i)
    {
        scene::ISceneNode* node = nodes[i];
        scene::IAnimatedMeshSceneNode* animated =
            dynamic_cast<scene::IAnimatedMeshSceneNode*>(node);
        scene::IAnimatedMesh* mesh = animated ? animated->getMesh() : nullptr;
        // The mesh type is tested before the static_cast, which is valid for skinned meshes alone.
        // Skinned meshes with animation are left out; the static ones take part with their
        // bounding box instead of their triangles.
        if (!mesh || mesh->getMeshType() != scene::EAMT_SKINNED ||
            !static_cast<scene::ISkinnedMesh*>(mesh)->isStatic())
            continue;
        const core::aabbox3df& box = mesh->getBoundingBox();
        // Skips a box that has shrunk to a point. A flat box, say from (0,0,0) to (1,0,1), still
        // differs on two axes and is kept.
        if (box.MinEdge.equals(box.MaxEdge, 1.0e-6f))
            continue;
        addSelector(meta, node, SceneManager->createTriangleSelectorFromBoundingBox(node),
                    assignToNodes);
    }
    return meta;
}

scene::ISceneNode* CTarnoScene::findStartCamera() const
{
    if (!SceneManager)
        return nullptr;
    core::array<scene::ISceneNode*> cameras;
    SceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_CAMERA),
                                        cameras);
    // The returned node is not grabbed; it stays owned by the scene graph.
    for (u32 i = 0; i < cameras.size(); ++i)
        if (const CTarnoCameraSceneNode* camera = dynamic_cast<CTarnoCameraSceneNode*>(cameras[i]))
            if (camera->isStartCamera())
                return cameras[i];
    return nullptr;
}
