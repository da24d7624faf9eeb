#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoRegisteringTrigger.h"
#include "behaviours/CTarnoWorldSelectorHolder.h"

namespace irr
{
namespace scene
{

//! Runs its list when the left mouse button is released over its node.
class CTarnoAnimatorOnClick
    : public CTarnoBehaviourBase<CTarnoAnimatorOnClick, ETBT_ON_CLICK, CTarnoRegisteringTrigger>,
      public CTarnoWorldSelectorHolder
{
public:
    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    bool OnEvent(const SEvent& event) override;
    //! The clone also shares the world triangle selector.
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override;

    bool BoundingBoxTestOnly = false;
    bool NoClickWhenOccluded = true;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

    //! True when the pixel position hits the node with this trigger's settings.
    bool hitsNode(ISceneNode* node, const core::position2di& position) const;
};

} // namespace scene
} // namespace irr
