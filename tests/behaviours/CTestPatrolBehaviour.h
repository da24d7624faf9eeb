#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

// A behaviour written the way every new one is: its fields described once. Type 190 is
// no stored type; tests install it with CTarnoBehaviourFactory::setExtraType.
class CTestPatrolBehaviour
    : public irr::scene::CTarnoBehaviourBase<CTestPatrolBehaviour,
                                             static_cast<irr::scene::ETarnoBehaviourType>(190)>
{
public:
    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override {}

    irr::s32 Rounds = 3;
    irr::s32 GuardedNodeId = -1;
    CQSOptionalActionList OnRoundDone;

protected:
    void visitFields(IQSRecordVisitor& visitor) override
    {
        visitor.visitInt32("Rounds", Rounds);
        visitor.visitNodeId("Guarded SceneNode", GuardedNodeId);
        visitor.visitReserved();
        visitor.visitActionList("OnRoundDone", OnRoundDone);
    }
};
