/*
 * Turns the running document into one JSON text and can write it to a file. Small helpers each
 * make one part: a scene's nodes are described by recursion from the root node's children down,
 * and the camera and the variables are added beside the scenes. Missing parts become empty lists
 * or null, so the top-level keys are the same with or without a document, an active scene or
 * variables.
 */
#include "player/PlayerStateDump.h"

#include "actions/CTarnoVariableStore.h"
#include "actions/IQSVariable.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarno2DOverlayNode.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace irr
{
namespace
{

using nlohmann::json;

json vectorJson(const core::vector3df& v)
{
    return json::array({v.X, v.Y, v.Z});
}

//! Four-letter type codes as text; other values as numbers.
json typeJson(scene::ESCENE_NODE_TYPE type)
{
    std::string code;
    // Characters come from the lowest byte up, so 0x64636261 gives "abcd". One byte outside
    // printable ASCII makes the whole value a number, as with 5.
    for (int i = 0; i < 4; ++i)
    {
        const char c = char((u32(type) >> (8 * i)) & 0xFF);
        // Where char is signed, a byte above 127 turns negative and is caught by the first test.
        if (c < 32 || c > 126)
            return json(u32(type));
        code += c;
    }
    return code;
}

// Describes only the first texture layer of each material, by its path, or null when that layer is
// empty.
json materialsJson(scene::ISceneNode* node)
{
    json materials = json::array();
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        const video::SMaterial& material = node->getMaterial(i);
        const video::ITexture* texture = material.getTexture(0);
        materials.push_back(
            {{"type", s32(material.MaterialType)},
             {"wireframe", material.Wireframe},
             {"texture", texture ? json(texture->getName().getPath().c_str()) : json(nullptr)}});
    }
    return materials;
}

// Calls itself for the children, so the JSON nests as deep as the scene graph. Position, rotation
// and scale are relative to the parent, unlike the camera's position in cameraJson, which is
// absolute.
json nodeJson(scene::ISceneNode* node)
{
    json behaviours = json::array();
    for (scene::ISceneNodeAnimator* behaviour : node->getAnimators())
        behaviours.push_back(s32(behaviour->getType()));
    json children = json::array();
    for (scene::ISceneNode* child : node->getChildren())
        children.push_back(nodeJson(child));
    json state = {{"type", typeJson(node->getType())},
                  {"id", node->getID()},
                  {"name", node->getName()},
                  {"visible", node->isVisible()},
                  {"position", vectorJson(node->getPosition())},
                  {"rotation", vectorJson(node->getRotation())},
                  {"scale", vectorJson(node->getScale())},
                  {"materials", materialsJson(node)},
                  {"behaviours", behaviours},
                  {"children", children}};
    // The casts below rely on the type number alone, so a node reporting one of these types has to
    // be of the matching class. The "text" and "animation" keys exist only for these types.
    const s32 type = s32(node->getType());
    if (type == scene::ETNT_2D_OVERLAY)
        state["text"] = static_cast<CTarno2DOverlayNode*>(node)->getText().c_str();
    if (type == scene::ESNT_ANIMATED_MESH || type == scene::ETNT_ANIMATED_MESH)
    {
        auto* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
        // A braced pair that starts with a string becomes an object member, while a pair of
        // numbers becomes an array, so "frames" holds [start, end].
        state["animation"] = {{"frames", {animated->getStartFrame(), animated->getEndFrame()}},
                              {"speed", animated->getAnimationSpeed()},
                              {"looping", animated->getLoopMode()}};
    }
    return state;
}

json cameraJson(scene::ISceneManager* sceneManager)
{
    scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    // nullptr converts to a JSON null, so a missing scene manager and one without an active camera
    // read the same.
    if (!camera)
        return nullptr;
    return {{"id", camera->getID()},
            {"name", camera->getName()},
            {"position", vectorJson(camera->getAbsolutePosition())},
            {"target", vectorJson(camera->getTarget())}};
}

json variablesJson(const CTarnoVariableStore* variables)
{
    json list = json::array();
    // The null test stands first in the loop condition, so a missing store gives an empty list.
    for (u32 i = 0; variables && i < variables->getStoredCount(); ++i)
    {
        IQSVariable* variable = variables->getStored(i);
        // Values are written as text whatever their kind, so this field is what tells a number
        // from a string.
        const c8* type = variable->isInt() ? "int" : variable->isFloat() ? "float" : "string";
        list.push_back({{"name", variable->getName()},
                        {"type", type},
                        {"value", variable->getValueAsString()}});
    }
    return list;
}

} // namespace

std::string describePlayerState(const CTarnoDocument* document,
                                scene::ISceneManager* activeSceneManager,
                                const CTarnoVariableStore* variables, u32 frameCount,
                                u32 engineTimeMs)
{
    json scenes = json::array();
    s32 activeIndex = -1;
    std::string activeName;
    const u32 count = document ? document->getSceneCount() : 0;
    for (u32 i = 0; i < count; ++i)
    {
        CTarnoScene* scene = document->getScene(s32(i));
        scene::ISceneManager* sceneManager = scene->getSceneManager();
        // The null test keeps a scene without a manager from matching when no scene is active. If
        // the active manager belongs to none of the document's scenes, the index stays -1 while
        // the camera is still described.
        if (sceneManager && sceneManager == activeSceneManager)
        {
            activeIndex = s32(i);
            activeName = scene->getName().c_str();
        }
        json nodes = json::array();
        // Starting at the children leaves the root node itself out of the dump.
        if (sceneManager)
            for (scene::ISceneNode* node : sceneManager->getRootSceneNode()->getChildren())
                nodes.push_back(nodeJson(node));
        scenes.push_back({{"name", scene->getName().c_str()},
                          {"type", scene->getType()},
                          {"backgroundColor", scene->getBackgroundColor().color},
                          {"nodes", nodes}});
    }
    const json state = {{"frames", frameCount},
                        {"engineTime", engineTimeMs},
                        {"activeScene", activeIndex},
                        {"activeSceneName", activeIndex >= 0 ? json(activeName) : json(nullptr)},
                        {"camera", cameraJson(activeSceneManager)},
                        {"scenes", scenes},
                        {"variables", variablesJson(variables)}};
    // Names and texts may hold bytes that are not valid UTF-8. The replace handler writes a
    // substitute character for them, where the default one would throw.
    return state.dump(2, ' ', false, json::error_handler_t::replace);
}

bool writePlayerStateDump(const c8* path, const CTarnoDocument* document,
                          scene::ISceneManager* activeSceneManager,
                          const CTarnoVariableStore* variables, u32 frameCount, u32 engineTimeMs)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << describePlayerState(document, activeSceneManager, variables, frameCount, engineTimeMs)
         << "\n";
    // A failed open leaves the stream in a failed state that the writes do not clear, so it shows
    // up here too.
    return bool(file);
}

} // namespace irr
