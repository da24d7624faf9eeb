/*
 * Reads and writes the named properties that scene nodes share, and tells whether an attribute set
 * uses the engine's own names. Writing puts out a fixed set of properties, while reading applies
 * just those it finds.
 */
#include "nodes/TarnoNodeAttributes.h"

using namespace irr;

namespace TarnoNodeAttributes
{

bool usesEngineNames(const io::SAttributeReadWriteOptions* options)
{
    // Null options mean the player's own names.
    return options && (options->Flags & EngineFileFlag);
}

void writeCommon(const scene::ISceneNode& node, io::IAttributes* out)
{
    out->addString("Name", node.getName());
    out->addVector3d("Position", node.getPosition());
    out->addVector3d("Rotation", node.getRotation());
    out->addVector3d("Scale", node.getScale());
    out->addBool("Visible", node.isVisible());
}

void readCommon(scene::ISceneNode& node, io::IAttributes* in)
{
    // A missing property leaves the node's present value alone.
    if (in->existsAttribute("Name"))
        node.setName(in->getAttributeAsString("Name"));
    if (in->existsAttribute("Position"))
        node.setPosition(in->getAttributeAsVector3d("Position"));
    if (in->existsAttribute("Rotation"))
        node.setRotation(in->getAttributeAsVector3d("Rotation"));
    if (in->existsAttribute("Scale"))
        node.setScale(in->getAttributeAsVector3d("Scale"));
    if (in->existsAttribute("Visible"))
        node.setVisible(in->getAttributeAsBool("Visible"));
    // The setters change relative values, so the absolute transformation has to be recomputed
    // here.
    node.updateAbsolutePosition();
}

} // namespace TarnoNodeAttributes
