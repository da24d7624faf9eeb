#pragma once

#include "actions/IQSRecordVisitor.h"

class CTarnoDeserializer;

//! Reads described fields from a document.
class CQSRecordReader : public IQSRecordVisitor
{
public:
    explicit CQSRecordReader(CTarnoDeserializer& reader) : Reader(reader) {}

    void visitReserved() override;
    void visitInt32(const irr::c8* name, irr::s32& value) override;
    void visitBool8(const irr::c8* name, bool& value) override;
    void visitFloat32(const irr::c8* name, irr::f32& value) override;
    void visitString(const irr::c8* name, irr::core::stringc& value) override;
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override;
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override;
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override;
    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;

private:
    CTarnoDeserializer& Reader;
};
