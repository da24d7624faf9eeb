/*
 * Puts the action's texture on a target node, choosing the way by node type first and by mode
 * second. The action holds its own counted reference, and setTexture() is where copying, replacing
 * and destroying adjust it.
 */
#include "actions/CQSActionChangeSceneNodeTexture.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarno2DOverlayNode.h"

using namespace irr;

namespace
{

const c8* const ModeNames[] = {"Change all textures", "Change material with index", nullptr};

} // namespace

CQSActionChangeSceneNodeTexture::CQSActionChangeSceneNodeTexture(
    const CQSActionChangeSceneNodeTexture& other)
    : CQSActionBase(other), Mode(other.Mode), Target(other.Target),
      MaterialIndex(other.MaterialIndex)
{
    // Texture is still null here, so this only grabs. The copy needs its own reference because
    // both destructors drop one.
    setTexture(other.Texture);
}

CQSActionChangeSceneNodeTexture::~CQSActionChangeSceneNodeTexture()
{
    setTexture(nullptr);
}

void CQSActionChangeSceneNodeTexture::setTexture(video::ITexture* texture)
{
    // Grabbing comes before dropping so that setting the texture already held cannot free it in
    // between.
    if (texture)
        texture->grab();
    if (Texture)
        Texture->drop();
    Texture = texture;
}

void CQSActionChangeSceneNodeTexture::execute(scene::ISceneNode* currentNode,
                                              scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    const s32 type = node->getType();
    if (type == scene::ETNT_2D_OVERLAY || type == scene::ETNT_2D_MOBILE_INPUT)
    {
        // Both overlay types share the overlay class, whatever the mode.
        static_cast<CTarno2DOverlayNode*>(node)->setImage(Texture);
        return;
    }
    // Material layers hold textures as the engine does, uncounted: the driver's texture
    // cache keeps them, and this action holds its own.
    if (Mode == EM_ALL_MATERIALS)
    {
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
            node->getMaterial(i).setTexture(0, Texture);
    }
    else if (Mode == EM_MATERIAL_WITH_INDEX && MaterialIndex >= 0 &&
             u32(MaterialIndex) < node->getMaterialCount())
    {
        node->getMaterial(u32(MaterialIndex)).setTexture(0, Texture);
    }
}

void CQSActionChangeSceneNodeTexture::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Change which texture", Mode, ModeNames);
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitTexture("Texture", Texture);
    // The index is part of the record only in this mode, so Mode has to be visited before it.
    if (Mode == EM_MATERIAL_WITH_INDEX)
        visitor.visitInt32("Material Index", MaterialIndex);
    visitor.visitReserved();
}
