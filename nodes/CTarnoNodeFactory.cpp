#include "nodes/CTarnoNodeFactory.h"

#include "document/CTarnoDeserializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"

#include <vector>

using namespace irr;

namespace
{

struct SNodeType
{
    u32 Code;
    scene::ISceneNode* (*Create)(const STarnoNodeCreation& creation);
};

scene::ISceneNode* createCamera(const STarnoNodeCreation& c)
{
    return new CTarnoCameraSceneNode(c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createLight(const STarnoNodeCreation& c)
{
    return new CTarnoLightSceneNode(c.Parent, c.SceneManager, c.Id, c.Position,
                                    video::SColorf(CTarnoLightSceneNode::LoaderColor),
                                    CTarnoLightSceneNode::LoaderRadius);
}

scene::ISceneNode* createMesh(const STarnoNodeCreation& c)
{
    return new CTarnoMeshSceneNode(nullptr, c.Parent, c.SceneManager, c.Id, c.Position);
}

scene::ISceneNode* createAnimatedMesh(const STarnoNodeCreation& c)
{
    return new scene::CTarnoAnimatedMeshSceneNode(nullptr, c.Parent, c.SceneManager, c.Id,
                                                  c.Reader ? c.Reader->getDevice() : nullptr,
                                                  c.Position);
}

// One row per node class.
const std::vector<SNodeType> NodeTypes = {
    {scene::ETNT_MESH, createMesh},
    {scene::ETNT_ANIMATED_MESH, createAnimatedMesh},
    {scene::ETNT_CAMERA, createCamera},
    {scene::ETNT_LIGHT, createLight},
};

// Types installed by tests.
std::vector<SNodeType>& extraTypes()
{
    static std::vector<SNodeType> types;
    return types;
}

const SNodeType* findType(u32 typeCode)
{
    for (const SNodeType& type : extraTypes())
        if (type.Code == typeCode)
            return &type;
    for (const SNodeType& type : NodeTypes)
        if (type.Code == typeCode)
            return &type;
    return nullptr;
}

} // namespace

scene::ISceneNode* CTarnoNodeFactory::create(u32 typeCode, const STarnoNodeCreation& creation)
{
    const SNodeType* type = findType(typeCode);
    return type ? type->Create(creation) : nullptr;
}

bool CTarnoNodeFactory::isKnown(u32 typeCode)
{
    return findType(typeCode) != nullptr;
}

void CTarnoNodeFactory::setExtraType(u32 typeCode, FCreate create)
{
    std::vector<SNodeType>& types = extraTypes();
    for (auto it = types.begin(); it != types.end(); ++it)
        if (it->Code == typeCode)
        {
            types.erase(it);
            break;
        }
    if (create)
        types.push_back({typeCode, create});
}
