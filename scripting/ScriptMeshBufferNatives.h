#pragma once

#include <irrlicht.h>

namespace irr
{
class IScriptEngine;

//! Natives that edit the mesh of a mesh node directly: its buffers, their vertices and
//! indices, and the bounding boxes.
namespace natives
{
s32 qstGetSceneNodeMeshBufferCount(IScriptEngine* engine);
s32 qstRemoveMeshBuffer(IScriptEngine* engine);
s32 qstAddMeshBuffer(IScriptEngine* engine);
s32 qstGetMeshBufferVertexCount(IScriptEngine* engine);
s32 qstGetMeshBufferIndexCount(IScriptEngine* engine);
s32 qstAddMeshBufferIndex(IScriptEngine* engine);
s32 qstAddMeshBufferVertex(IScriptEngine* engine);
s32 qstGetMeshBufferIndexValue(IScriptEngine* engine);
s32 qstSetMeshBufferIndexValue(IScriptEngine* engine);
s32 qstGetMeshBufferVertexPosition(IScriptEngine* engine);
s32 qstSetMeshBufferVertexPosition(IScriptEngine* engine);
s32 qstGetMeshBufferVertexTextureCoord(IScriptEngine* engine);
s32 qstSetMeshBufferVertexTextureCoord(IScriptEngine* engine);
s32 qstGetMeshBufferVertexNormal(IScriptEngine* engine);
s32 qstSetMeshBufferVertexNormal(IScriptEngine* engine);
s32 qstGetMeshBufferVertexColor(IScriptEngine* engine);
s32 qstSetMeshBufferVertexColor(IScriptEngine* engine);
s32 qstUpdateSceneNodeBoundingBox(IScriptEngine* engine);
} // namespace natives

} // namespace irr
