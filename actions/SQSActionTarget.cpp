/*
 * Stores which node an action works on and converts it between a live scene node, two record
 * fields and one editable text attribute. The current-node flag wins over the id in resolve and in
 * the written text. On reading back, the text is tried as an id, then as the stored node's name,
 * then as the current-node literal.
 */
#include "actions/SQSActionTarget.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

using namespace irr;

namespace
{

const c8* const CurrentNodeLiteral = "[the current scene node]";

// Ids below this are never taken from the attribute's text as an id.
const s32 FirstSelectableId = 10;

scene::ISceneNode* findNode(scene::ISceneManager* sceneManager, s32 id)
{
    // -1 is also the default id of engine nodes, so searching for it could return an unrelated
    // node.
    if (id == -1 || !sceneManager)
        return nullptr;
    return sceneManager->getSceneNodeFromId(id);
}

} // namespace

scene::ISceneNode* SQSActionTarget::resolve(scene::ISceneNode* currentNode,
                                            scene::ISceneManager* sceneManager) const
{
    if (UseCurrentNode)
        return currentNode;
    return findNode(sceneManager, NodeId);
}

void SQSActionTarget::read(CTarnoDeserializer& reader)
{
    NodeId = reader.readInt32();
    UseCurrentNode = reader.readBool8();
}

void SQSActionTarget::write(CTarnoSerializer& writer) const
{
    // Must keep the order that read() expects: id, then flag.
    writer.writeInt32(NodeId);
    writer.writeBool8(UseCurrentNode);
}

void SQSActionTarget::replaceSceneNodeId(s32 oldId, s32 newId)
{
    if (NodeId == oldId)
        NodeId = newId;
}

void SQSActionTarget::serializeAttribute(io::IAttributes* out, const c8* name,
                                         scene::ISceneManager* sceneManager) const
{
    scene::ISceneNode* node = findNode(sceneManager, NodeId);
    core::stringc value;
    if (UseCurrentNode)
        value = CurrentNodeLiteral;
    else if (node)
        value = node->getName();
    else if (NodeId != -1)
        value = core::stringc(NodeId); // keeps an id whose node is not in this scene
    const c8* nodeName = node ? node->getName() : "";
    const c8* const literals[] = {"", "<select>", CurrentNodeLiteral, nodeName, nullptr};
    out->addEnum(name, value.c_str(), literals);
}

void SQSActionTarget::deserializeAttribute(io::IAttributes* in, const c8* name,
                                           scene::ISceneManager* sceneManager)
{
    if (!in->existsAttribute(name))
        return;
    const core::stringc value = in->getAttributeAsString(name);
    // Text without leading digits gives 0 and falls through, while "42" sets id 42 and clears the
    // flag.
    const s32 id = core::strtol10(value.c_str());
    if (id >= FirstSelectableId)
    {
        NodeId = id;
        UseCurrentNode = false;
        return;
    }
    // A name alone carries no id, so text equal to the stored node's name leaves the target as it
    // was.
    scene::ISceneNode* node = findNode(sceneManager, NodeId);
    if (node && value == node->getName())
        return;
    // Other text, such as "<select>", clears the id, and only the literal turns the flag on.
    NodeId = -1;
    UseCurrentNode = value == CurrentNodeLiteral;
}
