/*
 * Replays a captured list of values into a second object. Each visit method takes the next value
 * from the snapshot, so the copy must describe its fields in the order in which the source was
 * captured. The position only moves forward and is not reset, so a restorer serves one pass over
 * one object.
 */
#include "actions/CQSFieldSnapshot.h"

using namespace irr;

// Hands the values out in order; a field of another kind than captured (a description
// that differs between the two objects) is left as it is.
class CQSFieldSnapshot::CRestorer : public IQSRecordVisitor
{
public:
    explicit CRestorer(const std::vector<Value>& values) : Values(values) {}

    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const c8*, s32& value) override { take(value); }
    void visitBool8(const c8*, bool& value) override { take(value); }
    void visitFloat32(const c8*, f32& value) override { take(value); }
    void visitString(const c8*, core::stringc& value) override { take(value); }
    void visitVector3(const c8*, core::vector3df& value) override { take(value); }
    void visitBox3(const c8*, core::aabbox3df& value) override { take(value); }
    void visitColorf(const c8*, video::SColorf& value) override { take(value); }
    void visitEnum(const c8*, s32& value, const c8* const*) override { take(value); }
    void visitNodeId(const c8*, s32& id) override { take(id); }
    void visitFileName(const c8*, core::stringc& value) override { take(value); }
    void visitTexture(const c8*, video::ITexture*& texture) override
    {
        // Working on a local pointer keeps the reference counts right: if there is no value to
        // take, source is still the current texture and the grab and drop cancel out.
        video::ITexture* source = texture;
        take(source);
        if (source)
            source->grab();
        // The old texture is dropped after the new one is grabbed, since both may be the same
        // object with a single reference.
        if (texture)
            texture->drop();
        texture = source;
    }
    void visitTarget(const c8*, SQSActionTarget& target) override { take(target); }
    void visitTargetFlagFirst(const c8*, SQSActionTarget& target) override { take(target); }
    void visitActionList(const c8*, CQSOptionalActionList& list) override { take(list); }
    void visitFlagBits(const c8*, u8& flags, const c8* const*) override { take(flags); }
    void visitMatrix(const c8*, core::matrix4& value) override { take(value); }
    void visitVector3List(const c8*, core::array<core::vector3df>& values) override
    {
        take(values);
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            // Presence is restored before isThere() is asked, the same order as in the capture.
            if (chunk.Present)
                take(*chunk.Present);
            if (chunk.isThere())
                chunk.Fields();
        }
    }
    void visitArray(const c8*, ITarnoFieldArray& array) override
    {
        // Stays 0 when no count can be taken, which leaves the array empty. With a captured count
        // of 2, two elements are added and each takes its own fields before the next is added.
        s32 count = 0;
        take(count);
        array.clear();
        for (s32 i = 0; i < count; ++i)
        {
            array.add();
            array.visitElement(i, *this);
        }
    }

private:
    template <typename T> void take(T& field)
    {
        if (Next >= Values.size())
            return;
        // The check is by C++ type only, so an enum value would also fit an int32 or node id
        // field.
        if (const T* value = std::get_if<T>(&Values[Next]))
            field = *value;
        // Advances on a mismatch too, so that the following fields still meet their own values.
        ++Next;
    }

    const std::vector<Value>& Values;
    size_t Next = 0;
};

// The restorer keeps a reference to Values, so it sees what is captured after this point.
CQSFieldSnapshot::CQSFieldSnapshot() : Restorer(std::make_unique<CRestorer>(Values)) {}

// Defined here because destroying the unique_ptr needs the complete CRestorer type.
CQSFieldSnapshot::~CQSFieldSnapshot() = default;

IQSRecordVisitor& CQSFieldSnapshot::restorer()
{
    return *Restorer;
}
