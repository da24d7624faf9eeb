/*
 * Turns record bodies into JSON and back by running a record's own field description against one
 * of two visitors. The dumping visitor reads each described field from the bytes and adds it to a
 * JSON object, while the compiling visitor looks the same names up in JSON and writes the bytes.
 * Both keep values that later fields may depend on in a scratch object, which also supplies
 * defaults when compiling. Errors raised during a visit are held in the visitor, so whoever runs a
 * description must call raise() afterwards and, when compiling, only then checkMembers(). Chunked
 * records can instead go through an "items" list, where a callback handles the chunks that no
 * description fits.
 */
#include "tools/qsdoc/QsdocRecordJson.h"

#include "actions/IQSRecordVisitor.h"
#include "actions/SQSActionTarget.h"
#include "record/CTarnoSerializer.h"
#include "record/ITarnoSerializationSupport.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/CRecordNotes.h"
#include "tools/qsdoc/QsdocActionLists.h"

#include <memory>
#include <optional>
#include <set>

using namespace irr;

namespace qsdoc
{

namespace
{

// The table must end with a null pointer, which is not counted: {"a", "b", nullptr} gives 2.
s32 literalCount(const c8* const* literals)
{
    s32 count = 0;
    while (literals[count])
        ++count;
    return count;
}

// A stored choice as its literal, or as its number when it has none.
json enumToJson(const c8* name, s32 value, const c8* const* literals)
{
    // The range test keeps the index inside the table. With three literals, 2 becomes text, while
    // 3 and -1 stay numbers, which enumFromJson accepts again.
    if (value >= 0 && value < literalCount(literals))
        return literals[value];
    CRecordNotes::note({ERecordNoteKind::UnknownChoice, name, "", value});
    return value;
}

// A choice by its literal, or any stored number.
s32 enumFromJson(const json& value, const c8* const* literals, const std::string& path)
{
    // A number is not compared with the literals, so a value that enumToJson had to leave as a
    // number compiles back to the same 32 bits.
    if (!value.is_string())
        return intFromJson(value, path);
    // Collected during the search so that the message can list every choice; for literals A and B
    // it reads: expected one of "A", "B" or a number.
    std::string known;
    for (s32 i = 0; literals[i]; ++i)
    {
        if (value.get<std::string>() == literals[i])
            return i;
        known += std::string(i ? ", \"" : "\"") + literals[i] + "\"";
    }
    throw CQsdocError(path, "expected one of " + known + " or a number");
}

// Failures inside the visitors are kept and raised once the action's own code has
// returned, so that no exception passes through it.
class CVisitorBase : public IQSRecordVisitor
{
public:
    //! Raises the first failure met while visiting.
    void raise() const
    {
        // Throws a copy and keeps the failure. For the inner visitor of an array element the throw
        // lands in the outer visitor's guard, which then holds it for the outer raise().
        if (Failure)
            throw *Failure;
    }

protected:
    //! Forgets a failure met while visiting; true when there was one.
    bool forgetFailure()
    {
        // Clearing the failure also brings guard back to work, since guard skips everything while
        // one is held.
        const bool failed = Failure.has_value();
        Failure.reset();
        return failed;
    }

    // Runs work unless a failure is already held, and holds a CQsdocError instead of letting it
    // out; other exception types pass through. Guards nest when a chunk's fields are visited from
    // within visitChunks. The inner guard then returns normally after a failure, so the
    // surrounding code carries on and has to check for itself.
    template <typename F> void guard(F&& work)
    {
        if (Failure)
            return;
        try
        {
            work();
        }
        catch (const CQsdocError& error)
        {
            Failure = error;
        }
    }

private:
    // Empty as long as nothing has failed. Once set, guarded visits do nothing until
    // forgetFailure().
    std::optional<CQsdocError> Failure;
};

// A target that is not the current node names a node by its id.
void noteTarget(const c8* name, s32 id, u8 current)
{
    // With current 0 and id 12 a note for node 12 is made; with any other flag byte the id goes
    // into the JSON without a note.
    if (!current)
        CRecordNotes::note({ERecordNoteKind::Node, name, "", id});
}

// Reads the described fields from bytes into JSON. The object only serves as scratch
// storage for the values that decide conditional fields.
class CDumpVisitor : public CVisitorBase
{
public:
    //! With itemsOther, chunk lists are dumped as items in file order (see
    //! dumpChunkedRecord); without, as members in the described order.
    CDumpVisitor(CJsonByteReader& in, json& out, const ChunkItemDump* itemsOther = nullptr)
        : In(&in), Out(&out), ItemsOther(itemsOther)
    {
    }

    // The word gets no JSON member and compile writes 0 for it, so any other value has to fail
    // here or it would be lost on the way back.
    void visitReserved() override
    {
        guard(
            [&]
            {
                if (In->readInt32() != 0)
                    In->fail("a reserved word is not 0");
            });
    }
    void visitReservedByte() override
    {
        guard(
            [&]
            {
                if (In->readUInt8() != 0)
                    In->fail("a reserved byte is not 0");
            });
    }
    // The number goes into the scratch object as well as the JSON, because the description may
    // test it to decide which fields follow.
    void visitInt32(const c8* name, s32& value) override
    {
        guard([&] { (*Out)[name] = value = In->readInt32(); });
    }
    // The floats go straight to JSON and the scratch value stays as it was, so a description must
    // not make other fields depend on it. The same holds for the other types read through
    // floatsToJson, and for textures, targets and action lists.
    void visitBox3(const c8* name, core::aabbox3df& value) override
    {
        guard([&] { (*Out)[name] = floatsToJson(*In, 6); });
    }
    void visitColorf(const c8* name, video::SColorf& value) override
    {
        guard([&] { (*Out)[name] = floatsToJson(*In, 4); });
    }
    void visitEnum(const c8* name, s32& value, const c8* const* literals) override
    {
        guard(
            [&]
            {
                value = In->readInt32();
                (*Out)[name] = enumToJson(name, value, literals);
            });
    }
    // Differs from visitEnum only in width: the byte is widened without a sign, so the value is 0
    // to 255.
    void visitEnum8(const c8* name, s32& value, const c8* const* literals) override
    {
        guard(
            [&]
            {
                value = In->readUInt8();
                (*Out)[name] = enumToJson(name, value, literals);
            });
    }
    void visitNodeId(const c8* name, s32& id) override
    {
        visitInt32(name, id);
        CRecordNotes::note({ERecordNoteKind::Node, name, "", id});
    }
    void visitColor(const c8* name, video::SColor& value) override
    {
        guard(
            [&]
            {
                // The cast only reinterprets the bits: 0xFF000000 is read as -16777216 and becomes
                // 0xFF000000 again.
                value.color = u32(In->readInt32());
                (*Out)[name] = colorToJson(value.color);
            });
    }
    void visitUInt8(const c8* name, u8& value) override
    {
        guard([&] { (*Out)[name] = value = In->readUInt8(); });
    }
    void visitBool8(const c8* name, bool& value) override
    {
        guard(
            [&]
            {
                // The raw byte is kept beside the bool because a stored 2 counts as true for the
                // scratch object but must reach the JSON as 2 to compile back to the same byte.
                const u8 stored = In->readUInt8();
                value = stored != 0;
                (*Out)[name] = boolToJson(stored);
            });
    }
    void visitFloat32(const c8* name, f32& value) override
    {
        guard([&] { (*Out)[name] = floatToJson(value = In->readFloat32()); });
    }
    void visitString(const c8* name, core::stringc& value) override
    {
        guard(
            [&]
            {
                // The JSON is built from text and not from value, because the copy made through
                // c_str() ends at the first zero byte. For the bytes a, b, 0, c the scratch object
                // gets "ab" while the JSON keeps all four.
                const std::string text = In->readString();
                value = text.c_str();
                (*Out)[name] = stringToJson(text);
            });
    }
    void visitVector3(const c8* name, core::vector3df& value) override
    {
        guard([&] { (*Out)[name] = floatsToJson(*In, 3); });
    }
    void visitFileName(const c8* name, core::stringc& value) override
    {
        visitString(name, value);
        CRecordNotes::note({ERecordNoteKind::File, name, value.c_str()});
    }
    void visitSceneName(const c8* name, core::stringc& value) override
    {
        visitString(name, value);
        CRecordNotes::note({ERecordNoteKind::Scene, name, value.c_str()});
    }
    void visitMeshName(const c8* name, core::stringc& value) override
    {
        visitString(name, value);
        CRecordNotes::note({ERecordNoteKind::Mesh, name, value.c_str()});
    }
    // Only the stored name is read and noted; the texture pointer is neither set nor used.
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
        guard(
            [&]
            {
                const std::string text = In->readString();
                (*Out)[name] = stringToJson(text);
                CRecordNotes::note({ERecordNoteKind::Texture, name, text});
            });
    }
    // Five bytes: the 32-bit id, then the flag byte. The order of the two reads is the stored
    // order and must match writeTarget.
    void visitTarget(const c8* name, SQSActionTarget& target) override
    {
        guard(
            [&]
            {
                const s32 id = In->readInt32();
                const u8 current = In->readUInt8();
                (*Out)[name] = json{{"id", id}, {"current", boolToJson(current)}};
                noteTarget(name, id, current);
            });
    }
    // The same five bytes with the flag ahead of the id. The JSON members follow that order too,
    // but compile finds them by name, so their order in the JSON does not matter.
    void visitTargetFlagFirst(const c8* name, SQSActionTarget& target) override
    {
        guard(
            [&]
            {
                const u8 current = In->readUInt8();
                const s32 id = In->readInt32();
                (*Out)[name] = json{{"current", boolToJson(current)}, {"id", id}};
                noteTarget(name, id, current);
            });
    }
    void visitActionList(const c8* name, CQSOptionalActionList& list) override
    {
        guard([&] { (*Out)[name] = dumpOptionalActionList(*In); });
    }

    void visitFlagBits(const c8* name, u8& flags, const c8* const* bitNames) override
    {
        guard(
            [&]
            {
                // Bit n takes the n-th name, with the lowest bit first. With the names a and b, a
                // stored 2 gives a false and b true.
                flags = In->readUInt8();
                u32 named = 0;
                json bits = json::object();
                for (; bitNames[named]; ++named)
                    bits[bitNames[named]] = (flags & (1u << named)) != 0;
                // Whatever remains above the named bits could not be shown in the JSON, so it
                // fails. With two names a stored 4 leaves 4 >> 2 = 1 and is refused.
                if (flags >> named)
                    In->fail("flag bits without a name are set");
                (*Out)[name] = bits;
            });
    }
    void visitMatrix(const c8* name, core::matrix4& value) override
    {
        guard([&] { (*Out)[name] = floatsToJson(*In, 16); });
    }
    void visitVector3List(const c8* name, core::array<core::vector3df>& values) override
    {
        guard(
            [&]
            {
                const s32 count = In->readInt32();
                // A vector takes 12 bytes. With 30 bytes left a count of 2 passes (24) and 3 fails
                // (36). The sign is tested first because a negative count would turn into a huge
                // size_t.
                if (count < 0 || size_t(count) * 12 > In->remaining())
                    In->fail("the vector count does not fit the record");
                json list = json::array();
                for (s32 i = 0; i < count; ++i)
                    list.push_back(floatsToJson(*In, 3));
                (*Out)[name] = list;
            });
    }
    //! Takes the chunks in the described order only; anything else keeps the body raw.
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        // Without ItemsOther the strict form is used, which fails on any chunk out of place. The
        // chunks' fields come back to this same visitor through nested guards.
        guard([&] { ItemsOther ? dumpChunkItems(chunks) : dumpChunks(chunks); });
    }
    void visitArray(const c8* name, ITarnoFieldArray& array) override
    {
        guard(
            [&]
            {
                const s32 count = In->readInt32();
                // Dividing the remaining bytes avoids an overflow that multiplying the count could
                // cause. With 20 bytes left and an element size of 8, 20 / 8 = 2, so a count of 3
                // fails. The array must report a size above zero.
                if (count < 0 || static_cast<size_t>(count) >
                                     In->remaining() / static_cast<size_t>(array.getElementSize()))
                    In->fail("an element count does not fit the body");
                json elements = json::array();
                // Removes any elements the scratch object started with, so that index i below is
                // the element just added.
                array.clear();
                for (s32 i = 0; i < count; ++i)
                {
                    json element = json::object();
                    // The inner visitor shares the reader, so the position moves on for the next
                    // element, but it fills its own object. It gets no ItemsOther, so chunks
                    // inside an element take the strict form.
                    CDumpVisitor inner(*In, element);
                    array.add();
                    array.visitElement(i, inner);
                    // Raised inside the outer guard, which ends the loop at the first bad element
                    // instead of reading on from a wrong position.
                    inner.raise();
                    elements.push_back(element);
                }
                (*Out)[name] = elements;
            });
    }

private:
    // Makes one entry for each stored chunk, in stored order and with repeats kept. The loop
    // relies on body(end) leaving In at the next chunk's header.
    void dumpChunkItems(const std::vector<STarnoRecordChunk>& chunks)
    {
        json list = json::array();
        while (!In->atEnd())
        {
            size_t end = 0;
            const u16 tag = In->readChunkHeader(end);
            CJsonByteReader body = In->body(end);
            // What other reads when the chunk's bytes are not its fields.
            CJsonByteReader unread = body;
            // If two descriptions share a tag, the first one is taken.
            const STarnoRecordChunk* chunk = nullptr;
            for (const STarnoRecordChunk& candidate : chunks)
                if (candidate.Tag == tag && !chunk)
                    chunk = &candidate;
            json item;
            // A failed attempt may leave item partly filled; the callback's result replaces it as
            // a whole.
            if (!chunk || !dumpChunkItem(*chunk, body, item))
                item = (*ItemsOther)(tag, unread);
            list.push_back(item);
        }
        (*Out)["items"] = list;
    }

    //! False when the chunk's bytes are not its fields.
    bool dumpChunkItem(const STarnoRecordChunk& chunk, CJsonByteReader& body, json& item)
    {
        // The name is what compileChunkItems later uses to find the description again.
        item = json{{"chunk", chunk.Name}};
        // The chunk's Fields visit this same visitor, so In and Out are pointed at the chunk while
        // it runs. A bad field is held by its guard and Fields returns normally, so the two lines
        // that restore them are reached.
        CJsonByteReader* outerIn = In;
        json* outerOut = Out;
        In = &body;
        Out = &item;
        chunk.Fields();
        In = outerIn;
        Out = outerOut;
        // The failure belongs to this chunk only. Left in place, it would turn every later guarded
        // visit into a no-op and the remaining chunks would lose their fields.
        if (forgetFailure())
            return false;
        // Bytes after the last field are kept and written back behind the fields by
        // compileChunkItem. If the fields take 8 of 10 bytes, "extra" holds the last 2.
        if (!body.atEnd())
            item["extra"] = bytesToJson(body.readRest());
        return true;
    }

    // Goes through the descriptions, not the bytes, so a chunk counts as present only when it is
    // next in the file. With A and B both optional and the file holding B then A, A is recorded as
    // null, B is read, and the leftover A fails at the end.
    void dumpChunks(const std::vector<STarnoRecordChunk>& chunks)
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            const bool there = !In->atEnd() && peekTag() == chunk.Tag;
            // A null Present marks a chunk that must be there. Otherwise the flag is set before
            // Fields runs, so the scratch object already tells whether the chunk exists.
            if (chunk.Present)
                *chunk.Present = there;
            if (!there)
            {
                // For an optional chunk the member is written as null, which compileChunk takes as
                // absent.
                if (!chunk.Present)
                    In->fail("a chunk that is always there is missing");
                (*Out)[chunk.Name] = nullptr;
                continue;
            }
            size_t end = 0;
            In->readChunkHeader(end);
            CJsonByteReader body = In->body(end);
            json fields = json::object();
            CJsonByteReader* outerIn = In;
            json* outerOut = Out;
            In = &body;
            Out = &fields;
            chunk.Fields();
            const bool rest = !body.atEnd();
            // In and Out are restored before body.fail can throw, because they point at locals of
            // this loop. Unlike dumpChunkItem, this form has no member for surplus bytes and
            // refuses them.
            In = outerIn;
            Out = outerOut;
            if (rest)
                body.fail("the chunk holds more than its fields");
            (*Out)[chunk.Name] = fields;
        }
        if (!In->atEnd())
            In->fail("a chunk that is not described follows");
    }

    // Reads from a copy of the reader, so In stays in front of the header that readChunkHeader
    // takes next. The caller checks atEnd first.
    irr::u16 peekTag() const
    {
        CJsonByteReader probe = *In;
        return probe.readUInt16();
    }

    // A pointer and not a reference, because it is moved to a chunk's own bytes while the chunk's
    // fields are visited; Out is moved along with it.
    CJsonByteReader* In;
    json* Out;
    // Not owned; it must outlive the visitor. Null selects the strict chunk form.
    const ChunkItemDump* ItemsOther;
};

// Writes the described fields from JSON. A missing field takes the scratch object's
// default.
class CCompileVisitor : public CVisitorBase
{
public:
    //! With itemsOther, chunk lists are compiled from items (see compileChunkedRecord).
    CCompileVisitor(const json& in, CTarnoSerializer& out, const std::string& path,
                    const ChunkItemCompile* itemsOther = nullptr)
        : In(&in), Out(out), Path(path), ItemsOther(itemsOther)
    {
    }

    // A reserved word has no name to look up in the JSON, so 0 is written directly without a
    // guard.
    void visitReserved() override { Out.writeInt32(0); }
    void visitReservedByte() override { Out.writeUInt8(0); }
    void visitInt32(const c8* name, s32& value) override
    {
        guard(
            [&]
            {
                // value holds the default until the JSON replaces it. Storing the result there
                // also lets the description test it when it decides on later fields.
                if (given(name))
                    value = intFromJson((*In)[name], child(Path, name));
                Out.writeInt32(value);
            });
    }
    void visitBox3(const c8* name, core::aabbox3df& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    writeFloats((*In)[name], 6, Out, child(Path, name));
                else
                    Out.writeBox3(value);
            });
    }
    void visitColorf(const c8* name, video::SColorf& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    writeFloats((*In)[name], 4, Out, child(Path, name));
                else
                    Out.writeColorf(value);
            });
    }
    void visitEnum(const c8* name, s32& value, const c8* const* literals) override
    {
        guard(
            [&]
            {
                if (given(name))
                    value = enumFromJson((*In)[name], literals, child(Path, name));
                Out.writeInt32(value);
            });
    }
    void visitEnum8(const c8* name, s32& value, const c8* const* literals) override
    {
        guard(
            [&]
            {
                if (given(name))
                    value = enumFromJson((*In)[name], literals, child(Path, name));
                // enumFromJson lets any 32-bit number through, and the cast below would cut 300
                // down to 44 without a word.
                if (value < 0 || value > 255)
                    throw CQsdocError(child(Path, name), "a one-byte choice is 0 to 255");
                Out.writeUInt8(static_cast<u8>(value));
            });
    }
    void visitNodeId(const c8* name, s32& id) override { visitInt32(name, id); }
    void visitColor(const c8* name, video::SColor& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    value.color = colorFromJson((*In)[name], child(Path, name));
                Out.writeInt32(s32(value.color));
            });
    }
    void visitUInt8(const c8* name, u8& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    value = byteFromJson((*In)[name], child(Path, name));
                Out.writeUInt8(value);
            });
    }
    void visitBool8(const c8* name, bool& value) override
    {
        guard(
            [&]
            {
                // Kept as a byte so that a number such as 2 in the JSON is written as 2, while the
                // scratch object just gets true.
                u8 stored = value ? 1 : 0;
                if (given(name))
                    stored = boolFromJson((*In)[name], child(Path, name));
                value = stored != 0;
                Out.writeUInt8(stored);
            });
    }
    void visitFloat32(const c8* name, f32& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    value = floatFromJson((*In)[name], child(Path, name));
                Out.writeFloat32(value);
            });
    }
    void visitString(const c8* name, core::stringc& value) override
    {
        guard(
            [&]
            {
                // Length and bytes are written from text, which keeps zero bytes that value would
                // be cut at. "abc" is written as the 32-bit length 3 and three bytes, with no
                // terminator.
                std::string text = value.c_str();
                if (given(name))
                    text = stringFromJson((*In)[name], child(Path, name));
                value = text.c_str();
                Out.writeInt32(static_cast<s32>(text.size()));
                Out.writeBytes(text.data(), static_cast<u32>(text.size()));
            });
    }
    void visitVector3(const c8* name, core::vector3df& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    writeFloats((*In)[name], 3, Out, child(Path, name));
                else
                    Out.writeVector3(value);
            });
    }
    void visitFileName(const c8* name, core::stringc& value) override { visitString(name, value); }
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
        // The texture pointer is not asked for a name, so a missing member writes an empty string,
        // that is, a length of 0.
        core::stringc textureName;
        visitString(name, textureName);
    }
    void visitTarget(const c8* name, SQSActionTarget& target) override
    {
        guard([&] { writeTarget(name, target, false); });
    }
    void visitTargetFlagFirst(const c8* name, SQSActionTarget& target) override
    {
        guard([&] { writeTarget(name, target, true); });
    }
    void visitActionList(const c8* name, CQSOptionalActionList& list) override
    {
        guard(
            [&]
            {
                if (given(name))
                    compileOptionalActionList((*In)[name], Out, child(Path, name));
                else
                    Out.writeInt32(0);
            });
    }
    //! Left out, the array is empty.
    void visitArray(const c8* name, ITarnoFieldArray& array) override
    {
        guard(
            [&]
            {
                const std::string path = child(Path, name);
                // This is a copy that lives through the whole loop, so the inner visitors can
                // safely point at its elements.
                const json elements = given(name) ? (*In)[name] : json::array();
                if (!elements.is_array())
                    throw CQsdocError(path, "expected an array of objects");
                Out.writeInt32(static_cast<s32>(elements.size()));
                array.clear();
                for (size_t i = 0; i < elements.size(); ++i)
                {
                    const std::string at = child(path, std::to_string(i));
                    if (!elements[i].is_object())
                        throw CQsdocError(at, "expected an object");
                    // Carries the element's index in its path, so a message names the exact
                    // element, and starts with an empty Visited so that each element is checked on
                    // its own.
                    CCompileVisitor inner(elements[i], Out, at);
                    array.add();
                    array.visitElement(static_cast<s32>(i), inner);
                    // Must come before checkMembers. Fields after a failure are skipped and not
                    // marked as visited, so the check would report them as unknown in place of the
                    // real error.
                    inner.raise();
                    inner.checkMembers("an element of " + std::string(name));
                }
            });
    }

    void visitFlagBits(const c8* name, u8& flags, const c8* const* bitNames) override
    {
        guard(
            [&]
            {
                if (given(name))
                {
                    const std::string path = child(Path, name);
                    const json& bits = (*In)[name];
                    if (!bits.is_object())
                        throw CQsdocError(path, "expected an object of flags");
                    u32 named = 0;
                    // Flags missing from the object keep the scratch object's bits. With a default
                    // of 1 and only the second flag given as true, the mask is 2 and the result 3;
                    // a false clears a bit that the default had set.
                    for (; bitNames[named]; ++named)
                        if (bits.contains(bitNames[named]))
                        {
                            const u8 mask = static_cast<u8>(1u << named);
                            const bool set = boolFromJson(bits[bitNames[named]],
                                                          child(path, bitNames[named])) != 0;
                            flags = set ? (flags | mask) : (flags & ~mask);
                        }
                    // named is by now the full number of names, so any member outside the table is
                    // caught here instead of being ignored.
                    for (auto member = bits.begin(); member != bits.end(); ++member)
                    {
                        bool known = false;
                        for (u32 i = 0; i < named; ++i)
                            known = known || member.key() == bitNames[i];
                        if (!known)
                            throw CQsdocError(child(path, member.key()), "is not a flag");
                    }
                }
                Out.writeUInt8(flags);
            });
    }
    void visitMatrix(const c8* name, core::matrix4& value) override
    {
        guard(
            [&]
            {
                if (given(name))
                    writeFloats((*In)[name], 16, Out, child(Path, name));
                else
                    for (u32 i = 0; i < 16; ++i)
                        Out.writeFloat32(value[i]);
            });
    }
    void visitVector3List(const c8* name, core::array<core::vector3df>& values) override
    {
        guard(
            [&]
            {
                // Without a member the scratch object's own vectors are written, in the same
                // layout of a count followed by the vectors.
                if (!given(name))
                {
                    Out.writeInt32(static_cast<s32>(values.size()));
                    for (u32 i = 0; i < values.size(); ++i)
                        Out.writeVector3(values[i]);
                    return;
                }
                const std::string path = child(Path, name);
                const json& list = (*In)[name];
                if (!list.is_array())
                    throw CQsdocError(path, "expected an array of [x, y, z]");
                Out.writeInt32(static_cast<s32>(list.size()));
                for (size_t i = 0; i < list.size(); ++i)
                    writeFloats(list[i], 3, Out, child(path, std::to_string(i)));
            });
    }
    //! A chunk is there when its member is an object, absent when it is missing or null
    //! (a chunk that is always there may be left out for its defaults).
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        guard(
            [&]
            {
                if (ItemsOther)
                    compileChunkItems(chunks);
                else
                    for (const STarnoRecordChunk& chunk : chunks)
                        compileChunk(chunk);
            });
    }

    //! Throws for a member that is no field of the record (a misspelt or old name would
    //! otherwise silently give the default). Members around the body are allowed.
    void checkMembers(const std::string& what) const
    {
        // Visited holds only the names the description asked for, so this must run after it. A
        // conditional field whose condition was not met counts as unknown as well, and giving it
        // is an error.
        static const std::set<std::string> Envelope = {"chunk", "typeId", "$type"};
        for (auto member = In->begin(); member != In->end(); ++member)
            if (!Visited.count(member.key()) && !Envelope.count(member.key()))
                throw CQsdocError(child(Path, member.key()), "is not a field of " + what);
    }

    //! Members that the caller takes itself.
    void takenElsewhere(const std::vector<std::string>& names)
    {
        // Has to be called before checkMembers, which would otherwise reject these names.
        Visited.insert(names.begin(), names.end());
    }

private:
    void compileChunkItems(const std::vector<STarnoRecordChunk>& chunks)
    {
        const std::string path = child(Path, "items");
        // The list is required here: a missing "items" is an error, unlike a missing array field,
        // which compiles as empty.
        if (!given("items") || !(*In)["items"].is_array())
            throw CQsdocError(path, "expected an array of chunks");
        const json& list = (*In)["items"];
        for (size_t i = 0; i < list.size(); ++i)
        {
            const json& item = list[i];
            const std::string at = child(path, std::to_string(i));
            // Stays null for an entry that is no object or whose "chunk" is missing, not a string
            // or not a described name; such entries go to the callback.
            const STarnoRecordChunk* chunk = nullptr;
            if (item.is_object() && item.contains("chunk") && item["chunk"].is_string())
                for (const STarnoRecordChunk& candidate : chunks)
                    if (item["chunk"].get<std::string>() == candidate.Name && !chunk)
                        chunk = &candidate;
            if (chunk)
                compileChunkItem(*chunk, item, at);
            else
                (*ItemsOther)(item, at, Out);
        }
    }

    void compileChunkItem(const STarnoRecordChunk& chunk, const json& item, const std::string& path)
    {
        // The chunk's Fields visit this same compiler, so In, Path and Visited are exchanged for
        // the chunk's own. A separate Visited keeps a name used in one chunk from being accepted
        // in another.
        const json* outerIn = In;
        const std::string outerPath = Path;
        std::set<std::string> outerVisited;
        outerVisited.swap(Visited);
        In = &item;
        Path = path;
        Visited.insert("chunk");
        Out.beginChunk(chunk.Tag);
        chunk.Fields();
        // Written before endChunk so that the surplus bytes lie inside the chunk, behind its
        // fields, where dumpChunkItem found them.
        if (given("extra"))
        {
            const std::vector<u8> bytes = bytesFromJson(item["extra"], child(path, "extra"));
            Out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
        }
        Out.endChunk();
        // Raised ahead of checkMembers for the same reason as in visitArray. A throw leaves In,
        // Path and Visited on this chunk, which works because the guard then blocks further
        // guarded visits and the callers raise before they check members.
        raise();
        checkMembers(std::string("chunk ") + chunk.Name);
        In = outerIn;
        Path = outerPath;
        Visited.swap(outerVisited);
    }

    void compileChunk(const STarnoRecordChunk& chunk)
    {
        const json* fields = given(chunk.Name) ? &(*In)[chunk.Name] : nullptr;
        const std::string path = child(Path, chunk.Name);
        if (fields && !fields->is_null() && !fields->is_object())
            throw CQsdocError(path, "expected an object of the chunk's fields, or null");
        // The JSON decides over the scratch object's default: an object sets the flag, while null
        // or a missing member clears it. This must precede isThere().
        if (chunk.Present)
            *chunk.Present = fields && fields->is_object();
        if (!chunk.isThere())
            return;
        static const json Empty = json::object();
        // The fields visit this compiler; point it at the chunk's object meanwhile.
        const json* outerIn = In;
        const std::string outerPath = Path;
        std::set<std::string> outerVisited;
        outerVisited.swap(Visited);
        // Empty is used when a chunk that is always there was left out, so its fields all take
        // their defaults. It is static, so In never points at a dead object.
        In = fields && fields->is_object() ? fields : &Empty;
        Path = path;
        Out.beginChunk(chunk.Tag);
        chunk.Fields();
        Out.endChunk();
        checkMembers(std::string("chunk ") + chunk.Name);
        In = outerIn;
        Path = outerPath;
        Visited.swap(outerVisited);
    }

    // Marks the name as known even when the member is missing, so each field has to ask through
    // here. It must also return true before (*In)[name] is used, because the const operator[] of
    // the JSON library does not allow a missing key.
    bool given(const c8* name)
    {
        Visited.insert(name);
        return In->contains(name);
    }

    void writeTarget(const c8* name, SQSActionTarget& target, bool flagFirst)
    {
        // Either member may be left out: {"id": 5} changes the id and keeps the scratch object's
        // flag. The target itself is not updated.
        s32 id = target.NodeId;
        u8 current = target.UseCurrentNode ? 1 : 0;
        if (given(name))
        {
            const std::string path = child(Path, name);
            const json& value = (*In)[name];
            if (!value.is_object())
                throw CQsdocError(path, "expected an object with \"id\" and \"current\"");
            if (value.contains("id"))
                id = intFromJson(value["id"], child(path, "id"));
            if (value.contains("current"))
                current = boolFromJson(value["current"], child(path, "current"));
        }
        // The flag is written exactly once, before or after the id, matching the two read orders
        // of the dump visitor.
        if (flagFirst)
            Out.writeUInt8(current);
        Out.writeInt32(id);
        if (!flagFirst)
            Out.writeUInt8(current);
    }

    // Moved to a chunk's object while that chunk is compiled; the JSON it points to must outlive
    // the visitor.
    const json* In;
    CTarnoSerializer& Out;
    std::string Path;
    // Names asked for so far in the current object, given or not; checkMembers compares the
    // object's members with it.
    std::set<std::string> Visited;
    const ChunkItemCompile* ItemsOther;
};

// Irrlicht's reference-counted objects are released with drop(), not delete. The pointer takes
// over the reference that the factory returns.
struct SDrop
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};
using ScratchPtr = std::unique_ptr<IReferenceCounted, SDrop>;

// The scratch object's field description, or null when there is none.
ITarnoSerializationSupport* describing(const ScratchPtr& scratch)
{
    // A null scratch object also gives null here, so callers need just one test for both cases.
    return dynamic_cast<ITarnoSerializationSupport*>(scratch.get());
}

} // namespace

// The two functions hold copies of what and makeScratch, so the codec can outlive the arguments.
// Each run makes a new scratch object, so values of one record never become defaults of the next.
SJsonBodyCodec describedCodec(const std::string& what, ScratchFactory makeScratch)
{
    auto dump = [what, makeScratch](CJsonByteReader& in, json& out)
    {
        ScratchPtr scratch(makeScratch());
        ITarnoSerializationSupport* record = describing(scratch);
        // Relies on fail() not returning, since record is used right below.
        if (!record)
            in.fail(what + " has no class");
        CDumpVisitor visitor(in, out);
        if (!record->describeFields(visitor))
            in.fail(what + " does not describe its fields");
        visitor.raise();
    };
    auto compile =
        [what, makeScratch](const json& in, CTarnoSerializer& out, const std::string& path)
    {
        if (!in.is_object())
            throw CQsdocError(path, "expected an object");
        ScratchPtr scratch(makeScratch());
        ITarnoSerializationSupport* record = describing(scratch);
        CCompileVisitor visitor(in, out, path);
        // A missing class and a missing description end in the same message, because neither gives
        // any fields to compile.
        if (!record || !record->describeFields(visitor))
            throw CQsdocError(path, what + " has no readable form; give \"data\"");
        // On a throw, out may already hold part of the record, since fields are written as they
        // are visited.
        visitor.raise();
        visitor.checkMembers(what);
    };
    return SJsonBodyCodec{dump, compile};
}

// The caller's describe function takes the place of a scratch object made here. The visitor only
// borrows other, which is fine because it does not outlast this call.
void dumpChunkedRecord(const RecordDescription& describe, CJsonByteReader& in, json& out,
                       const ChunkItemDump& other)
{
    CDumpVisitor visitor(in, out, &other);
    describe(visitor);
    visitor.raise();
}

void compileChunkedRecord(const RecordDescription& describe, const json& in, CTarnoSerializer& out,
                          const std::string& path, const std::string& what,
                          const std::vector<std::string>& takenElsewhere,
                          const ChunkItemCompile& other)
{
    if (!in.is_object())
        throw CQsdocError(path, "expected an object");
    CCompileVisitor visitor(in, out, path, &other);
    describe(visitor);
    visitor.raise();
    // Names handled by the caller are added after raise() and before the check, so they pass while
    // a misspelt member still fails.
    visitor.takenElsewhere(takenElsewhere);
    visitor.checkMembers(what);
}

} // namespace qsdoc
