#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

class IQSControlInterface;

//! Gives a 2D overlay node a new text, with variable names between dollar signs replaced
//! by the variables' values.
class CQSActionSetOverlayText
    : public CQSActionBase<CQSActionSetOverlayText, EQSAT_SET_OVERLAY_TEXT>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    //! text with each name between two "$" that names a variable replaced by its value;
    //! scanning goes on one character past an inserted value, and at the closing "$" of
    //! an unknown name. Without a control interface the text stays as it is.
    static irr::core::stringc expandVariables(const irr::core::stringc& text,
                                              IQSControlInterface* control);

    SQSActionTarget Target;
    irr::core::stringc Text;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
