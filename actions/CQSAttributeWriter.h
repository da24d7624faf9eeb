#pragma once

#include "actions/IQSRecordVisitor.h"
#include "record/TTarnoAttributeWriter.h"

//! Adds described fields, action targets and action lists as named attributes.
class CQSAttributeWriter : public TTarnoAttributeWriter<IQSRecordVisitor>
{
public:
    //! The scene manager (may be null) names the nodes of targets.
    CQSAttributeWriter(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager)
        : TTarnoAttributeWriter(out), SceneManager(sceneManager)
    {
    }

    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;

private:
    irr::scene::ISceneManager* SceneManager;
};
