#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Hides, shows or toggles the visibility of its target node.
class CQSActionMakeSceneNodeInvisible
    : public CQSActionBase<CQSActionMakeSceneNodeInvisible, EQSAT_MAKE_SCENE_NODE_INVISIBLE>
{
public:
    enum EMode : irr::s32
    {
        EM_MAKE_INVISIBLE = 0,
        EM_MAKE_VISIBLE = 1,
        EM_TOGGLE = 2
    };

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    irr::s32 Mode = EM_TOGGLE;
    SQSActionTarget Target;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
