#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Sets the target node's rotation (degrees), or adds to it.
class CQSActionChangeSceneNodeRotation
    : public CQSActionBase<CQSActionChangeSceneNodeRotation, EQSAT_CHANGE_SCENE_NODE_ROTATION>
{
public:
    enum EMode : irr::s32
    {
        EM_SET = 0,
        EM_ROTATE_BY = 1
    };
    //! Flag bit: turn over TimeMs instead of at once.
    static constexpr irr::s32 AnimatedFlag = 1;

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    irr::s32 Mode = EM_SET;
    SQSActionTarget Target;
    irr::core::vector3df Vector;
    irr::s32 Flags = 0;
    irr::s32 TimeMs = 1000;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
