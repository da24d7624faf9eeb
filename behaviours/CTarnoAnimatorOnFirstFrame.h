#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Runs its list once, on the first frame its node is animated; in a scene shown again
//! from the cache only when AlsoOnReload is set.
class CTarnoAnimatorOnFirstFrame
    : public CTarnoBehaviourBase<CTarnoAnimatorOnFirstFrame, ETBT_ON_FIRST_FRAME>
{
public:
    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;

    bool AlsoOnReload = false;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    bool Ran = false;
};

} // namespace scene
} // namespace irr
