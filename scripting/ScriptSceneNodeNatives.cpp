#include "scripting/ScriptSceneNodeNatives.h"

#include "engine/IScriptEngine.h"

namespace irr
{
namespace
{

void logMessage(IScriptEngine* engine, const c8* text, const c8* hint = nullptr)
{
    IrrlichtDevice* device = engine->getDevice();
    if (!device || !device->getLogger())
        return;
    if (hint)
        device->getLogger()->log(text, hint, ELL_INFORMATION);
    else
        device->getLogger()->log(text, ELL_INFORMATION);
}

bool containsNode(scene::ISceneNode* root, scene::ISceneNode* node)
{
    if (root == node)
        return true;
    for (scene::ISceneNode* child : root->getChildren())
        if (containsNode(child, node))
            return true;
    return false;
}

//! The node argument at index when it is a node of the current scene, else null.
scene::ISceneNode* validNode(IScriptEngine* engine, io::IAttributes* arguments, u32 index)
{
    if (arguments->getAttributeType(s32(index)) != io::EAT_USER_POINTER)
        return nullptr;
    auto* node = static_cast<scene::ISceneNode*>(arguments->getAttributeAsUserPointer(s32(index)));
    return isNodeInScene(node, engine->getSceneManager()) ? node : nullptr;
}

io::IAttributes* createNodeAttributes(IScriptEngine* engine, scene::ISceneNode* node)
{
    IrrlichtDevice* device = engine->getDevice();
    io::IAttributes* attributes =
        device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
    node->serializeAttributes(attributes);
    return attributes;
}

s32 getSceneNodeFromName(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    scene::ISceneManager* sceneManager = engine->getSceneManager();
    if (arguments->getAttributeCount() >= 1 && sceneManager)
        if (scene::ISceneNode* node =
                sceneManager->getSceneNodeFromName(arguments->getAttributeAsString(0).c_str()))
            engine->setReturnSceneNode(node);
    arguments->drop();
    return 0;
}

s32 getSceneNodeFromId(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    scene::ISceneManager* sceneManager = engine->getSceneManager();
    if (arguments->getAttributeCount() >= 1 && sceneManager)
        if (scene::ISceneNode* node =
                sceneManager->getSceneNodeFromId(arguments->getAttributeAsInt(0)))
            engine->setReturnSceneNode(node);
    arguments->drop();
    return 0;
}

s32 setSceneNodeProperty(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    const u32 count = arguments->getAttributeCount();
    scene::ISceneNode* node = validNode(engine, arguments, 0);
    if (count != 3 && count != 5)
        logMessage(engine, "Could not set property, wrong amount of parameters.");
    else if (!node)
        logMessage(engine, "Could not set property, provided scene node is invalid.");
    else
    {
        const core::stringc name = arguments->getAttributeAsString(1);
        io::IAttributes* properties = createNodeAttributes(engine, node);
        if (!properties->existsAttribute(name.c_str()))
            logMessage(engine, "Property does not exist", name.c_str());
        else
        {
            if (count == 5 && properties->getAttributeType(name.c_str()) == io::EAT_VECTOR3D)
                properties->setAttribute(name.c_str(),
                                         core::vector3df(arguments->getAttributeAsFloat(2),
                                                         arguments->getAttributeAsFloat(3),
                                                         arguments->getAttributeAsFloat(4)));
            else
                properties->setAttribute(name.c_str(), arguments->getAttributeAsString(2).c_str());
            node->deserializeAttributes(properties);
        }
        properties->drop();
    }
    arguments->drop();
    return 0;
}

s32 getSceneNodeProperty(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    scene::ISceneNode* node = validNode(engine, arguments, 0);
    bool returned = false;
    if (arguments->getAttributeCount() != 2)
        logMessage(engine, "Could get property, wrong amount of parameters.");
    else if (!node)
        logMessage(engine, "Could not get property, provided scene node is invalid.");
    else
    {
        io::IAttributes* properties = createNodeAttributes(engine, node);
        returned = returnAttribute(engine, properties, arguments->getAttributeAsString(1).c_str());
        properties->drop();
    }
    if (!returned)
        engine->setReturnBool(false);
    arguments->drop();
    return 0;
}

} // namespace

void registerSceneNodeNatives(IScriptEngine* engine)
{
    // The remaining scene, material, mesh and file natives join this list in their order.
    engine->registerNative(getSceneNodeFromName, "qstGetSceneNodeFromName");
    engine->registerNative(getSceneNodeFromId, "qstGetSceneNodeFromId");
    engine->registerNative(setSceneNodeProperty, "qstSetSceneNodeProperty");
    engine->registerNative(getSceneNodeProperty, "qstGetSceneNodeProperty");
}

bool isNodeInScene(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
    return node && sceneManager && containsNode(sceneManager->getRootSceneNode(), node);
}

bool returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, const c8* name)
{
    if (!attributes->existsAttribute(name))
    {
        logMessage(engine, "Property does not exist", name);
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
    case io::EAT_STRING:
    case io::EAT_ENUM:
    case io::EAT_TEXTURE:
        engine->setReturnString(attributes->getAttributeAsString(name).c_str());
        return true;
    case io::EAT_BOOL:
        engine->setReturnBool(attributes->getAttributeAsBool(name));
        return true;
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
