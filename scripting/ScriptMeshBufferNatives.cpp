#include "scripting/ScriptMeshBufferNatives.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/IScriptEngine.h"
#include "scripting/CSceneNodeNativeCall.h"

namespace irr
{
namespace
{

//! The mesh of a node of a type whose mesh scripts may edit, or null.
scene::IMesh* editableMesh(scene::ISceneNode* node)
{
    if (!node)
        return nullptr;
    const u32 type = u32(node->getType());
    if (type != u32(scene::ESNT_MESH) && type != scene::ETNT_MESH && type != scene::ETNT_WATER)
        return nullptr;
    auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(node);
    return meshNode ? meshNode->getMesh() : nullptr;
}

//! A mesh-buffer call: the node argument's mesh and the buffer the second argument names.
//! Failed checks of count, node and node type log "Could not call <name>, invalid
//! parameters."; a buffer index that names no buffer leaves getBuffer() null, silently.
class CMeshBufferCall : public CSceneNodeNativeCall
{
public:
    CMeshBufferCall(IScriptEngine* engine, const c8* name, u32 expectedCount)
        : CSceneNodeNativeCall(engine)
    {
        Mesh = getCount() == expectedCount ? editableMesh(getNode(0)) : nullptr;
        if (!Mesh)
        {
            log((core::stringc("Could not call ") + name + ", invalid parameters.").c_str());
            return;
        }
        if (expectedCount > 1 && getInt(1) >= 0 && u32(getInt(1)) < Mesh->getMeshBufferCount())
            Buffer = Mesh->getMeshBuffer(u32(getInt(1)));
    }

    scene::IMesh* getMesh() const { return Mesh; }
    //! The mesh as a plain engine mesh, the only kind whose buffer list scripts change.
    scene::SMesh* getPlainMesh() const { return dynamic_cast<scene::SMesh*>(Mesh); }
    scene::IMeshBuffer* getBuffer() const { return Buffer; }

    //! The vertex at the position the third argument gives, or null outside the buffer.
    //! Every vertex layout starts with the standard vertex's fields.
    video::S3DVertex* getVertex() const
    {
        const s32 i = getInt(2);
        if (!Buffer || i < 0 || u32(i) >= Buffer->getVertexCount())
            return nullptr;
        auto* bytes = static_cast<u8*>(Buffer->getVertices());
        return reinterpret_cast<video::S3DVertex*>(
            bytes + u32(i) * video::getVertexPitchFromType(Buffer->getVertexType()));
    }

    //! Whether the third argument is a position in the index list.
    bool hasIndex() const
    {
        const s32 i = getInt(2);
        return Buffer && i >= 0 && u32(i) < Buffer->getIndexCount();
    }

    //! Marks the buffer's vertices or indices as changed, for copies on the graphics card.
    void changed(scene::E_BUFFER_TYPE what) const { Buffer->setDirty(what); }

private:
    scene::IMesh* Mesh = nullptr;
    scene::IMeshBuffer* Buffer = nullptr;
};

void returnVector(IScriptEngine* engine, const core::vector3df& v)
{
    engine->setReturnVector3d(v.X, v.Y, v.Z);
}

//! A stock mesh node copies the buffers' materials and draws one per buffer, so every one
//! in the scene that shows the mesh copies them again when the buffer list changes; the
//! player's own mesh nodes cope with either length.
void resyncMaterials(scene::ISceneNode* node, scene::IMesh* mesh)
{
    if (node->getType() == scene::ESNT_MESH)
    {
        auto* meshNode = static_cast<scene::IMeshSceneNode*>(node);
        if (meshNode->getMesh() == mesh)
            meshNode->setMesh(mesh);
    }
    for (scene::ISceneNode* child : node->getChildren())
        resyncMaterials(child, mesh);
}

template <typename TVertex> void appendVertex(scene::IMeshBuffer* buffer, const core::vector3df& at)
{
    TVertex vertex;
    vertex.Pos = at;
    vertex.Normal = core::vector3df(0, 0, 0);
    vertex.Color = video::SColor(0);
    vertex.TCoords = core::vector2df(0, 0);
    buffer->append(&vertex, 1, nullptr, 0);
}

//! A vertex getter: what read gives for the vertex the call names, returned to the script.
template <typename TRead> s32 returnVertexField(IScriptEngine* engine, const c8* name, TRead read)
{
    CMeshBufferCall call(engine, name, 3);
    if (const video::S3DVertex* vertex = call.getVertex())
        read(*vertex);
    return 0;
}

//! A vertex setter: write changes the vertex the call names from its fourth argument.
template <typename TWrite>
s32 changeVertexField(IScriptEngine* engine, const c8* name, TWrite write)
{
    CMeshBufferCall call(engine, name, 4);
    if (video::S3DVertex* vertex = call.getVertex())
    {
        write(*vertex, call);
        call.changed(scene::EBT_VERTEX);
    }
    return 0;
}

//! Calls use with the buffer's index list as 16- or 32-bit numbers, whichever it holds.
template <typename TUse> void withIndices(scene::IMeshBuffer* buffer, TUse use)
{
    if (buffer->getIndexType() == video::EIT_32BIT)
        use(reinterpret_cast<u32*>(buffer->getIndices()));
    else
        use(buffer->getIndices());
}

} // namespace

namespace natives
{

s32 qstGetSceneNodeMeshBufferCount(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    s32 buffers = 0;
    if (call.getCount() != 1)
        call.log("Could not call qstGetSceneNodeMeshBufferCount, invalid parameters.");
    else if (scene::IMesh* mesh = editableMesh(call.getNode(0)))
        buffers = s32(mesh->getMeshBufferCount());
    engine->setReturnInt(buffers);
    return 0;
}

s32 qstRemoveMeshBuffer(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstRemoveMeshBuffer", 2);
    scene::SMesh* mesh = call.getPlainMesh();
    if (!call.getMesh() || !call.getBuffer())
        return 0;
    if (!mesh)
    {
        call.log("Could not call qstRemoveMeshBuffer, invalid parameters.");
        return 0;
    }
    const u32 index = u32(call.getInt(1));
    mesh->MeshBuffers[index]->drop();
    mesh->MeshBuffers.erase(index);
    resyncMaterials(call.getSceneManager()->getRootSceneNode(), mesh);
    return 0;
}

s32 qstAddMeshBuffer(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstAddMeshBuffer", 1);
    if (!call.getMesh())
        return 0;
    scene::SMesh* mesh = call.getPlainMesh();
    if (!mesh)
    {
        call.log("Could not call qstAddMeshBuffer, invalid parameters.");
        return 0;
    }
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    resyncMaterials(call.getSceneManager()->getRootSceneNode(), mesh);
    return 0;
}

s32 qstGetMeshBufferVertexCount(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferVertexCount", 2);
    if (call.getMesh())
        engine->setReturnInt(call.getBuffer() ? s32(call.getBuffer()->getVertexCount()) : 0);
    return 0;
}

s32 qstGetMeshBufferIndexCount(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferIndexCount", 2);
    if (call.getMesh())
        engine->setReturnInt(call.getBuffer() ? s32(call.getBuffer()->getIndexCount()) : 0);
    return 0;
}

s32 qstAddMeshBufferIndex(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstAddMeshBufferIndex", 3);
    scene::IMeshBuffer* buffer = call.getBuffer();
    if (!buffer)
        return 0;
    // The engine's append adds the vertex count to every index it appends; the vertex
    // pointer only has to differ from the buffer's own, which is null while it is empty.
    const u16 index = u16(call.getInt(2) - s32(buffer->getVertexCount()));
    const video::S3DVertex noVertex;
    buffer->append(&noVertex, 0, &index, 1);
    call.changed(scene::EBT_INDEX);
    return 0;
}

s32 qstAddMeshBufferVertex(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstLibAddMeshBufferVertex", 3);
    scene::IMeshBuffer* buffer = call.getBuffer();
    if (!buffer)
        return 0;
    const core::vector3df at = call.getVector(2);
    switch (buffer->getVertexType())
    {
    case video::EVT_2TCOORDS:
        appendVertex<video::S3DVertex2TCoords>(buffer, at);
        break;
    case video::EVT_TANGENTS:
        appendVertex<video::S3DVertexTangents>(buffer, at);
        break;
    default:
        appendVertex<video::S3DVertex>(buffer, at);
    }
    call.changed(scene::EBT_VERTEX);
    return 0;
}

s32 qstGetMeshBufferIndexValue(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferIndexValue", 3);
    if (!call.hasIndex())
        return 0;
    const u32 i = u32(call.getInt(2));
    withIndices(call.getBuffer(), [&](auto* indices) { engine->setReturnInt(s32(indices[i])); });
    return 0;
}

s32 qstSetMeshBufferIndexValue(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferIndexValue", 4);
    if (!call.hasIndex())
        return 0;
    const u32 i = u32(call.getInt(2));
    withIndices(call.getBuffer(), [&](auto* indices) { indices[i] = u16(call.getInt(3)); });
    call.changed(scene::EBT_INDEX);
    return 0;
}

s32 qstGetMeshBufferVertexPosition(IScriptEngine* engine)
{
    return returnVertexField(engine, "qstGetMeshBufferVertexPosition",
                             [&](const video::S3DVertex& vertex)
                             { returnVector(engine, vertex.Pos); });
}

s32 qstSetMeshBufferVertexPosition(IScriptEngine* engine)
{
    return changeVertexField(engine, "qstSetMeshBufferVertexPosition",
                             [](video::S3DVertex& vertex, const CMeshBufferCall& call)
                             { vertex.Pos = call.getVector(3); });
}

s32 qstGetMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
    return returnVertexField(
        engine, "qstGetMeshBufferVertexTextureCoord",
        [&](const video::S3DVertex& vertex)
        { returnVector(engine, core::vector3df(vertex.TCoords.X, vertex.TCoords.Y, 0)); });
}

s32 qstSetMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
    return changeVertexField(engine, "qstSetMeshBufferVertexTextureCoord",
                             [](video::S3DVertex& vertex, const CMeshBufferCall& call)
                             {
                                 const core::vector3df uv = call.getVector(3);
                                 vertex.TCoords = core::vector2df(uv.X, uv.Y);
                             });
}

s32 qstGetMeshBufferVertexNormal(IScriptEngine* engine)
{
    return returnVertexField(engine, "qstGetMeshBufferVertexNormal",
                             [&](const video::S3DVertex& vertex)
                             { returnVector(engine, vertex.Normal); });
}

s32 qstSetMeshBufferVertexNormal(IScriptEngine* engine)
{
    return changeVertexField(engine, "qstSetMeshBufferVertexNormal",
                             [](video::S3DVertex& vertex, const CMeshBufferCall& call)
                             { vertex.Normal = call.getVector(3); });
}

s32 qstGetMeshBufferVertexColor(IScriptEngine* engine)
{
    return returnVertexField(engine, "qstGetMeshBufferVertexColor",
                             [&](const video::S3DVertex& vertex)
                             { engine->setReturnInt(s32(vertex.Color.color)); });
}

s32 qstSetMeshBufferVertexColor(IScriptEngine* engine)
{
    return changeVertexField(engine, "qstSetMeshBufferVertexColor",
                             [](video::S3DVertex& vertex, const CMeshBufferCall& call)
                             { vertex.Color = video::SColor(call.getColor(3)); });
}

s32 qstUpdateSceneNodeBoundingBox(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::SMesh* mesh =
        call.getCount() == 1 ? dynamic_cast<scene::SMesh*>(editableMesh(call.getNode(0))) : nullptr;
    if (!mesh)
        return 0;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        mesh->getMeshBuffer(i)->recalculateBoundingBox();
    mesh->recalculateBoundingBox();
    return 0;
}

} // namespace natives

} // namespace irr
