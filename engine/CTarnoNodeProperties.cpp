/*
 * Exchanges a scene node's common properties with an attribute set. Both directions ask
 * usesEngineFileSet first: it selects either the engine's base-class code or the five names
 * handled here, so data has to be read back with the same option it was written with.
 */
#include "engine/CTarnoNodeProperties.h"

namespace irr
{
namespace scene
{

void CTarnoNodeProperties::serializeCommon(ISceneNode* node, io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options)
{
    if (usesEngineFileSet(options))
    {
        // The qualified name bypasses virtual dispatch. A node class whose override calls
        // serializeCommon would otherwise be entered again from here without end.
        node->ISceneNode::serializeAttributes(out, options);
        return;
    }
    out->addString("Name", node->getName());
    out->addVector3d("Position", node->getPosition());
    out->addVector3d("Rotation", node->getRotation());
    out->addVector3d("Scale", node->getScale());
    out->addBool("Visible", node->isVisible());
}

void CTarnoNodeProperties::deserializeCommon(ISceneNode* node, io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    if (usesEngineFileSet(options))
    {
        node->ISceneNode::deserializeAttributes(in, options);
        return;
    }
    // Scripts and actions change one property at a time: absent names keep their value.
    if (in->existsAttribute("Name"))
        node->setName(in->getAttributeAsString("Name"));
    if (in->existsAttribute("Position"))
        node->setPosition(in->getAttributeAsVector3d("Position"));
    if (in->existsAttribute("Rotation"))
        node->setRotation(in->getAttributeAsVector3d("Rotation"));
    if (in->existsAttribute("Scale"))
        node->setScale(in->getAttributeAsVector3d("Scale"));
    if (in->existsAttribute("Visible"))
        node->setVisible(in->getAttributeAsBool("Visible"));
    // The setters change only the relative transformation.
    node->updateAbsolutePosition();
}

} // namespace scene
} // namespace irr
