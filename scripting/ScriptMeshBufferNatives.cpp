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
    scene::IMeshBuffer* buffer = call.getBuffer();
    const u32 i = u32(call.getInt(2));
    if (buffer->getIndexType() == video::EIT_32BIT)
        engine->setReturnInt(s32(reinterpret_cast<const u32*>(buffer->getIndices())[i]));
    else
        engine->setReturnInt(s32(buffer->getIndices()[i]));
    return 0;
}

s32 qstSetMeshBufferIndexValue(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferIndexValue", 4);
    if (!call.hasIndex())
        return 0;
    scene::IMeshBuffer* buffer = call.getBuffer();
    const u32 i = u32(call.getInt(2));
    if (buffer->getIndexType() == video::EIT_32BIT)
        reinterpret_cast<u32*>(buffer->getIndices())[i] = u16(call.getInt(3));
    else
        buffer->getIndices()[i] = u16(call.getInt(3));
    call.changed(scene::EBT_INDEX);
    return 0;
}

s32 qstGetMeshBufferVertexPosition(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferVertexPosition", 3);
    if (const video::S3DVertex* vertex = call.getVertex())
        returnVector(engine, vertex->Pos);
    return 0;
}

s32 qstSetMeshBufferVertexPosition(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferVertexPosition", 4);
    if (video::S3DVertex* vertex = call.getVertex())
    {
        vertex->Pos = call.getVector(3);
        call.changed(scene::EBT_VERTEX);
    }
    return 0;
}

s32 qstGetMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferVertexTextureCoord", 3);
    if (const video::S3DVertex* vertex = call.getVertex())
        returnVector(engine, core::vector3df(vertex->TCoords.X, vertex->TCoords.Y, 0));
    return 0;
}

s32 qstSetMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferVertexTextureCoord", 4);
    if (video::S3DVertex* vertex = call.getVertex())
    {
        const core::vector3df uv = call.getVector(3);
        vertex->TCoords = core::vector2df(uv.X, uv.Y);
        call.changed(scene::EBT_VERTEX);
    }
    return 0;
}

s32 qstGetMeshBufferVertexNormal(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferVertexNormal", 3);
    if (const video::S3DVertex* vertex = call.getVertex())
        returnVector(engine, vertex->Normal);
    return 0;
}

s32 qstSetMeshBufferVertexNormal(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferVertexNormal", 4);
    if (video::S3DVertex* vertex = call.getVertex())
    {
        vertex->Normal = call.getVector(3);
        call.changed(scene::EBT_VERTEX);
    }
    return 0;
}

s32 qstGetMeshBufferVertexColor(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstGetMeshBufferVertexColor", 3);
    if (const video::S3DVertex* vertex = call.getVertex())
        engine->setReturnInt(s32(vertex->Color.color));
    return 0;
}

s32 qstSetMeshBufferVertexColor(IScriptEngine* engine)
{
    CMeshBufferCall call(engine, "qstSetMeshBufferVertexColor", 4);
    if (video::S3DVertex* vertex = call.getVertex())
    {
        vertex->Color = video::SColor(call.getColor(3));
        call.changed(scene::EBT_VERTEX);
    }
    return 0;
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
