/*
 * Flattens the described fields of an object into one list of variants and offers a second visitor
 * that puts them back by position. Field names are not kept, so both passes have to meet the same
 * kinds of field in the same order. Presence values and array counts go into the same list ahead
 * of the fields that depend on them, which lets the restoring pass rebuild the structure before it
 * fills it.
 */
#pragma once

#include "actions/CQSOptionalActionList.h"
#include "actions/IQSRecordVisitor.h"
#include "actions/SQSActionTarget.h"

#include <memory>
#include <variant>
#include <vector>

//! The described field values of one object, for copying them into another object of the
//! same class: visit the source with the snapshot, then the copy with restorer(). Action
//! lists are cloned deeply; textures are shared (grabbed by the copy).
class CQSFieldSnapshot : public IQSRecordVisitor
{
public:
    CQSFieldSnapshot();
    ~CQSFieldSnapshot() override;
    // Not copyable, because Restorer refers to the Values of this very object.
    CQSFieldSnapshot(const CQSFieldSnapshot&) = delete;
    CQSFieldSnapshot& operator=(const CQSFieldSnapshot&) = delete;

    // Reserved fields record nothing and the restorer takes nothing for them, which keeps the
    // positions aligned. A change to one side needs the same change in CRestorer.
    void visitReserved() override {}
    void visitReservedByte() override {}
    // The variant alternative follows from the argument's type, so int32, enum and node id fields
    // are all held as s32.
    void visitInt32(const irr::c8* name, irr::s32& value) override { Values.emplace_back(value); }
    void visitBool8(const irr::c8* name, bool& value) override { Values.emplace_back(value); }
    void visitFloat32(const irr::c8* name, irr::f32& value) override { Values.emplace_back(value); }
    void visitString(const irr::c8* name, irr::core::stringc& value) override
    {
        Values.emplace_back(value);
    }
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override
    {
        Values.emplace_back(value);
    }
    void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) override
    {
        Values.emplace_back(value);
    }
    void visitColorf(const irr::c8* name, irr::video::SColorf& value) override
    {
        Values.emplace_back(value);
    }
    void visitEnum(const irr::c8* name, irr::s32& value, const irr::c8* const*) override
    {
        Values.emplace_back(value);
    }
    void visitNodeId(const irr::c8* name, irr::s32& id) override { Values.emplace_back(id); }
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override
    {
        Values.emplace_back(value);
    }
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override
    {
        // Only the pointer is stored, without a grab; the copy takes its reference when the value
        // is restored.
        Values.emplace_back(texture);
    }
    void visitTarget(const irr::c8* name, SQSActionTarget& target) override
    {
        Values.emplace_back(target);
    }
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override
    {
        Values.emplace_back(target);
    }
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override
    {
        // Copying the list into the variant clones it, so later changes to the source's list do
        // not show in the snapshot.
        Values.emplace_back(list);
    }
    void visitFlagBits(const irr::c8* name, irr::u8& flags, const irr::c8* const*) override
    {
        Values.emplace_back(flags);
    }
    void visitMatrix(const irr::c8* name, irr::core::matrix4& value) override
    {
        Values.emplace_back(value);
    }
    void visitVector3List(const irr::c8* name,
                          irr::core::array<irr::core::vector3df>& values) override
    {
        Values.emplace_back(values);
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            // Recorded even when the chunk is absent, so that the copy learns of the absence.
            if (chunk.Present)
                Values.emplace_back(*chunk.Present);
            // An absent chunk adds no field values; the restorer makes the same test after setting
            // the presence value and so skips the same fields.
            if (chunk.isThere())
                chunk.Fields();
        }
    }
    //! The count, then the elements' fields.
    void visitArray(const irr::c8* name, ITarnoFieldArray& array) override
    {
        // For example, two elements with three int32 fields each add seven values: the count 2,
        // then three for each element.
        Values.emplace_back(array.getCount());
        for (irr::s32 i = 0; i < array.getCount(); ++i)
            array.visitElement(i, *this);
    }

    //! A visitor that sets the visited fields to the captured values, in capture order.
    //! Valid while the snapshot lives and while the source keeps its textures.
    IQSRecordVisitor& restorer();

    using Value = std::variant<irr::s32, bool, irr::f32, irr::core::stringc, irr::core::vector3df,
                               irr::core::aabbox3df, irr::video::SColorf, irr::video::ITexture*,
                               SQSActionTarget, CQSOptionalActionList, irr::u8, irr::core::matrix4,
                               irr::core::array<irr::core::vector3df>>;

private:
    // Only declared here, which is why the constructor and destructor are defined in the source
    // file.
    class CRestorer;

    // Declared before Restorer, so it is built first and outlives the restorer that refers to it.
    std::vector<Value> Values;
    std::unique_ptr<CRestorer> Restorer;
};
