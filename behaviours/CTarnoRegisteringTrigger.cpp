/*
 * Ties a trigger's place in the event registry to the node it holds. animateNode joins or leaves
 * as the node changes, and setNode does all the reference counting.
 */
#include "behaviours/CTarnoRegisteringTrigger.h"

#include "behaviours/CTarnoNodeHitTest.h"

namespace irr
{
namespace scene
{

CTarnoRegisteringTrigger::~CTarnoRegisteringTrigger()
{
    setNode(nullptr);
}

void CTarnoRegisteringTrigger::animateNode(ISceneNode* node, u32 timeMs)
{
    if (node == Node)
        return;
    setNode(node);
    // Changing from one node to another keeps the existing registration.
    if (Node && !Registered)
        Registered = registerEventReceiver();
    else if (!Node && Registered)
    {
        Registered = false;
        unregisterEventReceiver();
    }
}

void CTarnoRegisteringTrigger::onNodeDeleted()
{
    if (Registered)
    {
        Registered = false;
        CTarnoAnimator::onNodeDeleted();
    }
    setNode(nullptr);
}

void CTarnoRegisteringTrigger::onEventRegistryCleared()
{
    Registered = false;
    setNode(nullptr);
}

ISceneNode* CTarnoRegisteringTrigger::getLiveNode()
{
    if (!Node)
        return nullptr;
    // The grab keeps Node valid even outside the tree. A node that is merely hidden also gives
    // null below, but stays held.
    if (SceneManager && !CTarnoNodeHitTest::isInTree(SceneManager, Node))
    {
        onNodeDeleted();
        return nullptr;
    }
    return CTarnoNodeHitTest::isLive(SceneManager, Node) ? Node : nullptr;
}

void CTarnoRegisteringTrigger::setNode(ISceneNode* node)
{
    // Grabbing first keeps a node alive when it replaces itself.
    if (node)
        node->grab();
    if (Node)
        Node->drop();
    Node = node;
}

} // namespace scene
} // namespace irr
