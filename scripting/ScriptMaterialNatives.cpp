/*
 * Lets scripts load textures and read or change a scene node's material by property name. The
 * property natives first resolve node and index to a material, then have the driver turn it into a
 * temporary attribute set, where the name is looked up. Reading returns the one attribute; writing
 * changes it and has the driver fill the material from the whole set.
 */
#include "scripting/ScriptMaterialNatives.h"

#include "engine/IScriptEngine.h"
#include "scripting/CSceneNodeNativeCall.h"
#include "scripting/ScriptSceneNodeNatives.h"

namespace irr
{
namespace
{

video::IVideoDriver* driverOf(IScriptEngine* engine)
{
    IrrlichtDevice* device = engine->getDevice();
    return device ? device->getVideoDriver() : nullptr;
}

//! The material the node and index arguments name, or null after logging why not (the
//! messages differ only in their verb).
video::SMaterial* materialArgument(const CSceneNodeNativeCall& call, u32 expectedCount,
                                   const c8* verb)
{
    const core::stringc what = core::stringc(verb) + " material property";
    scene::ISceneNode* node = call.getCheckedNode(expectedCount, what.c_str());
    if (!node)
        return nullptr;
    // With two materials, indices 0 and 1 pass and 2 is logged as invalid.
    if (call.getInt(1) < 0 || u32(call.getInt(1)) >= node->getMaterialCount())
        call.log((core::stringc("Could not ") + what + ", invalid material index.").c_str());
    else if (driverOf(call.getEngine()))
        return &node->getMaterial(u32(call.getInt(1)));
    return nullptr;
}

} // namespace

namespace natives
{

s32 qstLoadTexture(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    video::IVideoDriver* driver = driverOf(engine);
    video::ITexture* texture = nullptr;
    if (call.hasCount(1, "load texture") && driver)
        texture = driver->getTexture(call.getString(0).c_str());
    // The script gets the path the texture is registered under, which may differ from the one it
    // passed, or false when nothing was loaded.
    if (texture)
        engine->setReturnString(texture->getName().getPath().c_str());
    else
        engine->setReturnBool(false);
    return 0;
}

s32 qstGetSceneNodeMaterialCount(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    scene::ISceneNode* node = call.getCheckedNode(1, "get material count");
    // A failed node lookup gives 0, the same as a node without materials.
    engine->setReturnInt(node ? s32(node->getMaterialCount()) : 0);
    return 0;
}

s32 qstGetSceneNodeMaterialProperty(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    bool returned = false;
    if (video::SMaterial* material = materialArgument(call, 3, "get"))
    {
        // The created set belongs to this function and must be dropped, but only after the
        // attribute has been returned from it.
        io::IAttributes* properties = driverOf(engine)->createAttributesFromMaterial(*material);
        returned = returnAttribute(engine, properties, call.getString(2).c_str());
        properties->drop();
    }
    if (!returned)
        engine->setReturnBool(false);
    return 0;
}

s32 qstSetSceneNodeMaterialProperty(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    if (video::SMaterial* material = materialArgument(call, 4, "set"))
    {
        video::IVideoDriver* driver = driverOf(engine);
        // The set starts with the material's current values, so the properties not named keep them
        // when it is written back. An unknown name leaves the material untouched.
        io::IAttributes* properties = driver->createAttributesFromMaterial(*material);
        const core::stringc name = call.getString(2);
        // The attribute parses the text as its own type; a texture attribute loads the file.
        if (properties->existsAttribute(name.c_str()))
        {
            properties->setAttribute(name.c_str(), call.getString(3).c_str());
            driver->fillMaterialStructureFromAttributes(*material, properties);
        }
        properties->drop();
    }
    return 0;
}

} // namespace natives

} // namespace irr
