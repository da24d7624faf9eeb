#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Moves the target node: to a fixed point, by a vector, relative to another node, along
//! its facing direction, to a random point in a box or relative to the last bullet impact.
class CQSActionChangeSceneNodePosition
    : public CQSActionBase<CQSActionChangeSceneNodePosition, EQSAT_CHANGE_SCENE_NODE_POSITION>
{
public:
    enum EMode : irr::s32
    {
        EM_FIXED = 0,
        EM_MOVE_BY = 1,
        EM_RELATIVE_TO_NODE = 2,
        EM_FACING_DIRECTION = 3,
        EM_RANDOM_IN_AREA = 4,
        EM_RELATIVE_TO_IMPACT = 5
    };
    //! Flag bit: move over TimeMs instead of at once.
    static constexpr irr::s32 AnimatedFlag = 1;

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
        RelativeTo.replaceSceneNodeId(oldId, newId);
    }

    irr::s32 Mode = EM_FIXED;
    SQSActionTarget Target;
    irr::core::vector3df Vector;
    irr::core::vector3df MaxPosition;
    SQSActionTarget RelativeTo;
    irr::s32 Flags = 0;
    irr::s32 TimeMs = 1000;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    irr::core::vector3df newPosition(irr::scene::ISceneNode* node,
                                     irr::scene::ISceneNode* currentNode,
                                     irr::scene::ISceneManager* sceneManager) const;
    irr::core::vector3df facingMove(irr::scene::ISceneNode* node) const;
    irr::core::vector3df randomInArea() const;
};
