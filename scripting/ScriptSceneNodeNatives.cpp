/*
 * Carries out script calls that find, inspect and change scene nodes, and registers these natives
 * with the script engine. Most natives wrap the engine in a call object that hands out the
 * arguments by index, work on the scene, and set a result on the engine; when a search finds
 * nothing, no result is set. Properties travel through an attribute set: the node is written out
 * to it, one entry is read or changed, and for a change the whole set is read back into the node.
 */
#include "scripting/ScriptSceneNodeNatives.h"

#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IScriptEngine.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "engine/TarnoAnimationByName.h"
#include "scripting/CSceneNodeNativeCall.h"
#include "scripting/ScriptFileNatives.h"
#include "scripting/ScriptMaterialNatives.h"
#include "scripting/ScriptMeshBufferNatives.h"

namespace irr
{
namespace
{

const c8* const EditorParameter = "IRR_Editor";
const u32 TypeCodeLength = 4;

// Searches depth first and compares addresses only. The node looked for is never dereferenced, so
// a pointer to a node that has since been deleted can be passed in.
bool containsNode(scene::ISceneNode* root, scene::ISceneNode* node)
{
    if (root == node)
        return true;
    for (scene::ISceneNode* child : root->getChildren())
        if (containsNode(child, node))
            return true;
    return false;
}

// The result is a snapshot: changing it does not touch the node until it is deserialized back. The
// caller owns the reference and must drop it.
io::IAttributes* createNodeAttributes(IScriptEngine* engine, scene::ISceneNode* node)
{
    IrrlichtDevice* device = engine->getDevice();
    io::IAttributes* attributes =
        device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    node->serializeAttributes(attributes);
    return attributes;
}

//! The node argument as an animated mesh node, or null for any other node.
scene::IAnimatedMeshSceneNode* animatedMeshNode(scene::ISceneNode* node)
{
    // Two type codes are accepted because the player has its own animated mesh type beside
    // Irrlicht's. Checking for null first lets callers pass on the result of a failed argument
    // check.
    if (!node || (node->getType() != scene::ESNT_ANIMATED_MESH &&
                  node->getType() != scene::ESCENE_NODE_TYPE(scene::ETNT_ANIMATED_MESH)))
        return nullptr;
    // The type code alone does not prove the interface, so a node that reports the type without
    // implementing it gives null.
    return dynamic_cast<scene::IAnimatedMeshSceneNode*>(node);
}

//! The animated mesh node an animation native's call (node and one value) names, or null;
//! a wrong call is logged.
scene::IAnimatedMeshSceneNode* animationArgument(const CSceneNodeNativeCall& call)
{
    return animatedMeshNode(call.getCheckedNode(2, "set animation"));
}

//! The type's four letters, for node types the scene manager has no name for.
core::stringc typeCodeText(scene::ESCENE_NODE_TYPE type)
{
    // The lowest byte is the first letter: 0x64636261 yields 0x61, 0x62, 0x63 and 0x64 in turn,
    // which is "abcd".
    core::stringc text;
    for (u32 i = 0; i < TypeCodeLength; ++i)
        text.append(c8((u32(type) >> (8 * i)) & 0xFF));
    return text;
}

//! Every node of the player's mesh type below node, with its triangles, into selector.
void addMeshNodeTriangles(scene::ISceneManager* sceneManager, scene::ISceneNode* node,
                          scene::IMetaTriangleSelector* selector)
{
    // A node of another type, or one without a mesh, adds nothing itself, but its children are
    // still visited below.
    if (node->getType() == scene::ESCENE_NODE_TYPE(scene::ETNT_MESH))
        if (auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(node))
            if (meshNode->getMesh())
            {
                scene::ITriangleSelector* triangles =
                    sceneManager->createTriangleSelector(meshNode->getMesh(), node);
                selector->addTriangleSelector(triangles);
                // The meta selector holds its own reference after the add, so the one from
                // creation is given up here; keeping it would leak a selector per mesh node.
                triangles->drop();
            }
    for (scene::ISceneNode* child : node->getChildren())
        addMeshNodeTriangles(sceneManager, child, selector);
}

//! The scene's world selector, grabbed; in an editor scene without one, the triangles of
//! its mesh nodes. Null when there is none.
scene::ITriangleSelector* grabWorldSelector(scene::ISceneManager* sceneManager)
{
    scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(sceneManager);
    if (manager && manager->getWorldCollisionSelector())
    {
        // Grabbing gives the caller a reference to drop, just as the newly created selector
        // further down does. Without it, the caller's drop would take away the scene manager's own
        // reference.
        manager->getWorldCollisionSelector()->grab();
        return manager->getWorldCollisionSelector();
    }
    if (!sceneManager->getParameters()->getAttributeAsBool(EditorParameter))
        return nullptr;
    // This selector is built anew for each call, walking the whole scene, so in an editor scene
    // every line test pays for it but also sees the meshes as they are now.
    scene::IMetaTriangleSelector* selector = sceneManager->createMetaTriangleSelector();
    addMeshNodeTriangles(sceneManager, sceneManager->getRootSceneNode(), selector);
    return selector;
}

} // namespace

namespace natives
{

s32 qstGetSceneNodeFromName(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    // With a missing argument, no scene manager or no match, the native ends without setting a
    // result.
    if (call.getCount() >= 1 && sceneManager)
        if (scene::ISceneNode* node = sceneManager->getSceneNodeFromName(call.getString(0).c_str()))
            engine->setReturnSceneNode(node);
    return 0;
}

s32 qstGetSceneNodeFromId(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    if (call.getCount() >= 1 && sceneManager)
        if (scene::ISceneNode* node = sceneManager->getSceneNodeFromId(call.getInt(0)))
            engine->setReturnSceneNode(node);
    return 0;
}

s32 qstSetSceneNodeProperty(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    // Node, name and value, or node, name and a vector's three numbers.
    const bool vector = call.getCount() == 5;
    // Five arguments select the vector form; any other count is checked against three, so a call
    // with four, for example, is refused as a wrong count.
    scene::ISceneNode* node = call.getCheckedNode(vector ? 5 : 3, "set property");
    if (!node)
        return 0;
    const core::stringc name = call.getString(1);
    io::IAttributes* properties = createNodeAttributes(engine, node);
    // Only attributes the node itself wrote out can be set, so a misspelt name is logged and does
    // not add a new entry.
    if (!properties->existsAttribute(name.c_str()))
        call.log("Property does not exist", name.c_str());
    else
    {
        // The three numbers are used together only if the property is a vector. In other cases the
        // third argument is passed as text, which Irrlicht converts to the type the existing
        // attribute already has.
        if (vector && properties->getAttributeType(name.c_str()) == io::EAT_VECTOR3D)
            properties->setAttribute(name.c_str(), call.getVectorFrom(2));
        else
            properties->setAttribute(name.c_str(), call.getString(2).c_str());
        // The node reads back the complete set, not just the changed entry; the other values are
        // those it wrote out a moment ago.
        node->deserializeAttributes(properties);
    }
    properties->drop();
    return 0;
}

s32 qstGetSceneNodeProperty(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    // Stays false after a wrong count, a rejected node, an unknown property or a type without a
    // script form, so that in each of these cases the script receives false. A boolean property
    // that is false looks the same to the script.
    bool returned = false;
    // This one's count message reads "Could get property", unlike the others.
    if (call.getCount() != 2)
        call.log("Could get property, wrong amount of parameters.");
    else if (scene::ISceneNode* node = call.getCheckedNode(2, "get property"))
    {
        io::IAttributes* properties = createNodeAttributes(engine, node);
        returned = returnAttribute(engine, properties, call.getString(1).c_str());
        properties->drop();
    }
    if (!returned)
        engine->setReturnBool(false);
    return 0;
}

s32 qstGetRootSceneNode(IScriptEngine* engine)
{
    if (scene::ISceneManager* sceneManager = engine->getSceneManager())
        engine->setReturnSceneNode(sceneManager->getRootSceneNode());
    return 0;
}

s32 qstGetSceneNodeChildCount(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getCheckedNode(1, "get child count");
    // A rejected node counts as having no children, so a script loop over the children simply does
    // not run.
    engine->setReturnInt(node ? s32(node->getChildren().size()) : 0);
    return 0;
}

s32 qstGetChildSceneNode(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getCheckedNode(2, "get child");
    if (!node)
        return 0;
    const s32 index = call.getInt(1);
    const auto& children = node->getChildren();
    // The negative test must come first: cast to u32, -1 would become 4294967295. With three
    // children, indices 0 to 2 pass.
    if (index < 0 || u32(index) >= children.size())
    {
        call.log("Could not get child, provided index is invalid.");
        return 0;
    }
    // The children are reached by stepping from the first one, so index 2 takes two steps. A
    // script that walks all children by index therefore does quadratic work.
    auto child = children.begin();
    for (s32 i = 0; i < index; ++i)
        ++child;
    engine->setReturnSceneNode(*child);
    return 0;
}

s32 qstRemoveSceneNode(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getCheckedNode(1, "remove node");
    if (!node)
        return 0;
    // The node is queued and not deleted on the spot, since a script may run while the scene is
    // being walked. The player's scene manager has its own queue call; a plain Irrlicht one uses
    // the standard call.
    if (scene::CTarnoSceneManager* manager =
            scene::CTarnoSceneManager::from(call.getSceneManager()))
        manager->addToDeletionQueue(node, 0);
    else
        call.getSceneManager()->addToDeletionQueue(node);
    return 0;
}

s32 qstGetSceneNodeType(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getCheckedNode(1, "get scene node type");
    if (!node)
        return 0;
    // The scene manager's name is preferred; a null name means it does not know the type, and the
    // type code itself is then spelled out.
    if (const c8* name = call.getSceneManager()->getSceneNodeTypeName(node->getType()))
        engine->setReturnString(name);
    else
        engine->setReturnString(typeCodeText(node->getType()).c_str());
    return 0;
}

s32 qstSetSceneNodePositionWithoutCollision(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    // Expects the node and three coordinates, four arguments in all.
    scene::ISceneNode* node = call.getCheckedNode(4, "set property");
    if (!node)
        return 0;
    // A restarted collision response takes the new position as its start instead of
    // sliding the node there.
    for (scene::ISceneNodeAnimator* behaviour : node->getAnimators())
        if (s32(behaviour->getType()) == scene::ETBT_COLLISION_RESPONSE)
            if (auto* extras = dynamic_cast<scene::ITarnoAnimatorExtras*>(behaviour))
                extras->restart();
    node->setPosition(call.getVectorFrom(1));
    // Brings the absolute transformation up to date at once, so code that asks for the world
    // position before the next frame does not get the old place.
    node->updateAbsolutePosition();
    return 0;
}

s32 qstSetSceneNodeAnimation(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::setAnimationByName(animationArgument(call), call.getString(1));
    return 0;
}

s32 qstSetSceneNodeAnimationLoop(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    // A wrong call and a node that is not an animated mesh both come back as null, and the call
    // then has no effect.
    if (scene::IAnimatedMeshSceneNode* animated = animationArgument(call))
        animated->setLoopMode(call.getBool(1));
    return 0;
}

s32 qstSetSceneNodeAnimationSpeed(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    if (scene::IAnimatedMeshSceneNode* animated = animationArgument(call))
        animated->setAnimationSpeed(call.getFloat(1));
    return 0;
}

s32 qstDoesLineCollideWithBoundingBoxOfSceneNode(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getNode(0);
    // Arguments 1 to 3 are the line's start and 4 to 6 its end, in world coordinates. The test is
    // against the axis-aligned world box, so a line may hit it and still miss the mesh inside.
    // With another count or no node, no result is set.
    if (call.getCount() == 7 && node)
        engine->setReturnBool(node->getTransformedBoundingBox().intersectsWithLine(
            core::line3df(call.getVectorFrom(1), call.getVectorFrom(4))));
    return 0;
}

s32 qstGetCollisionPointOfWorldWithLine(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    if (call.getCount() != 6 || !sceneManager)
        return 0;
    // From here on a reference is held, so every way out past the null check has to reach the drop
    // at the end.
    scene::ITriangleSelector* selector = grabWorldSelector(sceneManager);
    if (!selector)
        return 0;
    core::vector3df point;
    core::triangle3df triangle;
    scene::ISceneNode* hitNode = nullptr;
    // The two points come from arguments 0 to 2 and 3 to 5. Only a hit sets a result; the triangle
    // and the node are outputs the call demands and are not used further.
    if (sceneManager->getSceneCollisionManager()->getCollisionPoint(
            core::line3df(call.getVectorFrom(0), call.getVectorFrom(3)), selector, point, triangle,
            hitNode))
        engine->setReturnVector3d(point.X, point.Y, point.Z);
    selector->drop();
    return 0;
}

} // namespace natives

void registerSceneNodeNatives(IScriptEngine* engine)
{
    using namespace natives;
    struct SNative
    {
        IScriptEngine::NativeHandler Handler;
        const c8* Name;
    };
    // Pairs each handler with the name scripts call it by. Handlers for files, materials and mesh
    // buffers are listed here too, so a new native needs a row in this table to become visible to
    // scripts.
    static const SNative table[] = {
        {qstGetSceneNodeFromName, "qstGetSceneNodeFromName"},
        {qstGetSceneNodeFromId, "qstGetSceneNodeFromId"},
        {qstSetSceneNodeProperty, "qstSetSceneNodeProperty"},
        {qstGetSceneNodeProperty, "qstGetSceneNodeProperty"},
        {qstGetRootSceneNode, "qstGetRootSceneNode"},
        {qstGetSceneNodeChildCount, "qstGetSceneNodeChildCount"},
        {qstGetChildSceneNode, "qstGetChildSceneNode"},
        {qstRemoveSceneNode, "qstRemoveSceneNode"},
        {qstLoadTexture, "qstLoadTexture"},
        {qstGetSceneNodeMaterialCount, "qstGetSceneNodeMaterialCount"},
        {qstGetSceneNodeMaterialProperty, "qstGetSceneNodeMaterialProperty"},
        {qstSetSceneNodeMaterialProperty, "qstSetSceneNodeMaterialProperty"},
        {qstPlaySound, "qstPlaySound"},
        {qstGetSceneNodeType, "qstGetSceneNodeType"},
        {qstSetWorkingDirectory, "qstSetWorkingDirectory"},
        {qstSetSceneNodePositionWithoutCollision, "qstSetSceneNodePositionWithoutCollision"},
        {qstSetSceneNodeAnimation, "qstSetSceneNodeAnimation"},
        {qstSetSceneNodeAnimationLoop, "qstSetSceneNodeAnimationLoop"},
        {qstSetSceneNodeAnimationSpeed, "qstSetSceneNodeAnimationSpeed"},
        {qstCleanMemory, "qstCleanMemory"},
        {qstWriteFileContent, "qstWriteFileContent"},
        {qstReadFileContent, "qstReadFileContent"},
        {qstDoesLineCollideWithBoundingBoxOfSceneNode,
         "qstDoesLineCollideWithBoundingBoxOfSceneNode"},
        {qstGetCollisionPointOfWorldWithLine, "qstGetCollisionPointOfWorldWithLine"},
        {qstGetPlatform, "qstGetPlatform"},
        {system, "system"},
        {qstGetSceneNodeMeshBufferCount, "qstGetSceneNodeMeshBufferCount"},
        {qstRemoveMeshBuffer, "qstRemoveMeshBuffer"},
        {qstAddMeshBuffer, "qstAddMeshBuffer"},
        {qstGetMeshBufferVertexCount, "qstGetMeshBufferVertexCount"},
        {qstGetMeshBufferIndexCount, "qstGetMeshBufferIndexCount"},
        {qstAddMeshBufferIndex, "qstAddMeshBufferIndex"},
        {qstAddMeshBufferVertex, "qstAddMeshBufferVertex"},
        {qstGetMeshBufferIndexValue, "qstGetMeshBufferIndexValue"},
        {qstSetMeshBufferIndexValue, "qstSetMeshBufferIndexValue"},
        {qstGetMeshBufferVertexPosition, "qstGetMeshBufferVertexPosition"},
        {qstSetMeshBufferVertexPosition, "qstSetMeshBufferVertexPosition"},
        {qstGetMeshBufferVertexTextureCoord, "qstGetMeshBufferVertexTextureCoord"},
        {qstSetMeshBufferVertexTextureCoord, "qstSetMeshBufferVertexTextureCoord"},
        {qstGetMeshBufferVertexNormal, "qstGetMeshBufferVertexNormal"},
        {qstSetMeshBufferVertexNormal, "qstSetMeshBufferVertexNormal"},
        {qstGetMeshBufferVertexColor, "qstGetMeshBufferVertexColor"},
        {qstSetMeshBufferVertexColor, "qstSetMeshBufferVertexColor"},
        {qstUpdateSceneNodeBoundingBox, "qstUpdateSceneNodeBoundingBox"},
    };
    for (const SNative& native : table)
        engine->registerNative(native.Handler, native.Name);
}

bool isNodeInScene(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
    // Null arguments give false before the tree is touched. Otherwise the search may visit every
    // node, so its cost grows with the scene.
    return node && sceneManager && containsNode(sceneManager->getRootSceneNode(), node);
}

bool returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, const c8* name)
{
    // This test separates a missing attribute, which is logged, from one whose type has no script
    // form, which returns false silently at the end of the switch.
    if (!attributes->existsAttribute(name))
    {
        if (IrrlichtDevice* device = engine->getDevice())
            device->getLogger()->log("Property does not exist", name, ELL_INFORMATION);
        return false;
    }
    switch (attributes->getAttributeType(name))
    {
    case io::EAT_INT:
        engine->setReturnInt(attributes->getAttributeAsInt(name));
        return true;
    case io::EAT_FLOAT:
        engine->setReturnFloat(attributes->getAttributeAsFloat(name));
        return true;
    // Enumerations and textures reach the script as text, like strings.
    case io::EAT_STRING:
    case io::EAT_ENUM:
    case io::EAT_TEXTURE:
        engine->setReturnString(attributes->getAttributeAsString(name).c_str());
        return true;
    case io::EAT_BOOL:
        engine->setReturnBool(attributes->getAttributeAsBool(name));
        return true;
    // Colours share the vector form, which has three numbers, so a colour's four components cannot
    // all be returned.
    case io::EAT_COLOR:
    case io::EAT_COLORF:
    case io::EAT_VECTOR3D:
    {
        const core::vector3df vector = attributes->getAttributeAsVector3d(name);
        engine->setReturnVector3d(vector.X, vector.Y, vector.Z);
        return true;
    }
    default:
        return false;
    }
}

} // namespace irr
