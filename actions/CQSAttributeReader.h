#pragma once

#include "actions/IQSRecordVisitor.h"
#include "record/TTarnoAttributeReader.h"

//! Takes described fields, action targets and action lists from named attributes.
class CQSAttributeReader : public TTarnoAttributeReader<IQSRecordVisitor>
{
public:
    //! The scene manager (may be null) resolves the node names of targets.
    CQSAttributeReader(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager)
        : TTarnoAttributeReader(in), SceneManager(sceneManager)
    {
    }

    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;

private:
    irr::scene::ISceneManager* SceneManager;
};
