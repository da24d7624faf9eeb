#pragma once

#include "behaviours/CTarnoAnimator.h"

namespace irr
{
namespace scene
{

//! Base of the triggers that receive events through the scene manager's registry (click,
//! key): they join it on the first frame of their node and leave it when the node goes.
//! While registered the node is grabbed, so an event never reaches a freed node even when
//! the node was removed from the tree directly; such a node is let go (and the registry
//! left) at the next event, through the deletion queue, or when the registry is cleared.
class CTarnoRegisteringTrigger : public CTarnoAnimator<>
{
public:
    using CTarnoAnimator::CTarnoAnimator;
    ~CTarnoRegisteringTrigger() override;

    //! Stores the node; a new node joins the registry, a null node leaves it.
    void animateNode(ISceneNode* node, u32 timeMs) override;

    //! Leaves the registry and lets the node go.
    void onNodeDeleted() override;
    //! Lets the node go; the registry no longer holds the trigger.
    void onEventRegistryCleared() override;

    //! The node seen in the last animateNode, or null.
    ISceneNode* getNode() const { return Node; }
    //! True while in the scene manager's event registry.
    bool isRegistered() const { return Registered; }

protected:
    //! The node when it is live (see CTarnoNodeHitTest::isLive), else null. A node that is no
    //! longer in the tree is let go here.
    ISceneNode* getLiveNode();

private:
    //! Replaces the held node (grabbing the new one, dropping the old one).
    void setNode(ISceneNode* node);

    ISceneNode* Node = nullptr;
    bool Registered = false;
};

} // namespace scene
} // namespace irr
