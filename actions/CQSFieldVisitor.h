#pragma once

#include "actions/IQSRecordVisitor.h"

//! A visitor that passes over every field; visitors that act on a few kinds of field
//! (action lists, node ids) derive from it and override those.
class CQSFieldVisitor : public IQSRecordVisitor
{
public:
    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const irr::c8*, irr::s32&) override {}
    void visitBool8(const irr::c8*, bool&) override {}
    void visitFloat32(const irr::c8*, irr::f32&) override {}
    void visitString(const irr::c8*, irr::core::stringc&) override {}
    void visitVector3(const irr::c8*, irr::core::vector3df&) override {}
    void visitBox3(const irr::c8*, irr::core::aabbox3df&) override {}
    void visitColorf(const irr::c8*, irr::video::SColorf&) override {}
    void visitEnum(const irr::c8*, irr::s32&, const irr::c8* const*) override {}
    void visitNodeId(const irr::c8*, irr::s32&) override {}
    void visitFileName(const irr::c8*, irr::core::stringc&) override {}
    void visitTexture(const irr::c8*, irr::video::ITexture*&) override {}
    //! Goes into the elements, so that helpers reach the fields inside them.
    void visitArray(const irr::c8*, ITarnoFieldArray& array) override
    {
        for (irr::s32 i = 0; i < array.getCount(); ++i)
            array.visitElement(i, *this);
    }
    void visitTarget(const irr::c8*, SQSActionTarget&) override {}
    void visitTargetFlagFirst(const irr::c8*, SQSActionTarget&) override {}
    void visitActionList(const irr::c8*, CQSOptionalActionList&) override {}
    void visitFlagBits(const irr::c8*, irr::u8&, const irr::c8* const*) override {}
    void visitMatrix(const irr::c8*, irr::core::matrix4&) override {}
    void visitVector3List(const irr::c8*, irr::core::array<irr::core::vector3df>&) override {}
    //! Goes on into the fields of the chunks that are there.
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
            if (chunk.isThere())
                chunk.Fields();
    }
};
