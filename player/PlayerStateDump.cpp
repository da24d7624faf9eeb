#include "player/PlayerStateDump.h"

#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"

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
    for (int i = 0; i < 4; ++i)
    {
        const char c = char((u32(type) >> (8 * i)) & 0xFF);
        if (c < 32 || c > 126)
            return json(u32(type));
        code += c;
    }
    return code;
}

json nodeJson(scene::ISceneNode* node)
{
    json children = json::array();
    for (scene::ISceneNode* child : node->getChildren())
        children.push_back(nodeJson(child));
    return {{"type", typeJson(node->getType())},
            {"id", node->getID()},
            {"name", node->getName()},
            {"visible", node->isVisible()},
            {"position", vectorJson(node->getPosition())},
            {"rotation", vectorJson(node->getRotation())},
            {"scale", vectorJson(node->getScale())},
            {"children", children}};
}

json cameraJson(scene::ISceneManager* sceneManager)
{
    scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    if (!camera)
        return nullptr;
    return {{"id", camera->getID()},
            {"name", camera->getName()},
            {"position", vectorJson(camera->getAbsolutePosition())},
            {"target", vectorJson(camera->getTarget())}};
}

} // namespace

std::string describePlayerState(const CTarnoDocument* document,
                                scene::ISceneManager* activeSceneManager, u32 frameCount,
                                u32 engineTimeMs)
{
    json scenes = json::array();
    s32 activeIndex = -1;
    const u32 count = document ? document->getSceneCount() : 0;
    for (u32 i = 0; i < count; ++i)
    {
        CTarnoScene* scene = document->getScene(s32(i));
        scene::ISceneManager* sceneManager = scene->getSceneManager();
        if (sceneManager && sceneManager == activeSceneManager)
            activeIndex = s32(i);
        json nodes = json::array();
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
                        {"camera", cameraJson(activeSceneManager)},
                        {"scenes", scenes}};
    return state.dump(2, ' ', false, json::error_handler_t::replace);
}

bool writePlayerStateDump(const c8* path, const CTarnoDocument* document,
                          scene::ISceneManager* activeSceneManager, u32 frameCount,
                          u32 engineTimeMs)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << describePlayerState(document, activeSceneManager, frameCount, engineTimeMs) << "\n";
    return bool(file);
}

} // namespace irr
