/*
 * Converts action lists to JSON and back. An action that can describe its fields is walked by a
 * visitor, which writes them into an object or reads them from one under the same names; other
 * actions are stored as their binary record in hex. Nested lists and arrays recurse through the
 * same functions, so both visitors have to agree on the shape of each value. Reading is lenient:
 * unusable entries are logged and skipped, and unusable fields leave the action's current values
 * in place.
 */
#include "actions/CQSActionJson.h"

#include "actions/CQSActionHandler.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/IQSAction.h"
#include "actions/IQSRecordVisitor.h"
#include "actions/SQSActionTarget.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace irr;
using nlohmann::json;

namespace
{

// These keys share the entry's object with the field names, so a described field must not be
// called "type".
const char* const TypeKey = "type";
const char* const BodyKey = "body";

void logError(IrrlichtDevice* device, const std::string& message)
{
    // Without a device or a logger the message is lost, so callers need no check of their own.
    if (device && device->getLogger())
        device->getLogger()->log(("Action list JSON: " + message).c_str(), ELL_ERROR);
}

std::string toHex(const std::vector<u8>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (u8 byte : bytes)
    {
        // High half first: byte 31 gives digits 1 and 15, so "1f".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The reverse of toHex, but it also takes capital digits. An empty text is valid and gives no
// bytes. On failure the bytes decoded so far stay in the vector, so the result must be ignored.
bool fromHex(const std::string& text, std::vector<u8>& bytes)
{
    // Two digits make one byte, so an odd length cannot be complete.
    if (text.size() % 2)
        return false;
    auto digit = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "1f" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<u8>(high * 16 + low));
    }
    return true;
}

// Puts each described field into a JSON object under its name.
class CJsonWriter : public IQSRecordVisitor
{
public:
    // Keeps a pointer to the object, which therefore has to outlive the writer.
    explicit CJsonWriter(json& object) : Object(&object) {}

    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const c8* name, s32& value) override { (*Object)[name] = value; }
    void visitBox3(const c8* name, core::aabbox3df& value) override
    {
        (*Object)[name] = {value.MinEdge.X, value.MinEdge.Y, value.MinEdge.Z,
                           value.MaxEdge.X, value.MaxEdge.Y, value.MaxEdge.Z};
    }
    void visitColorf(const c8* name, video::SColorf& value) override
    {
        (*Object)[name] = {value.r, value.g, value.b, value.a};
    }
    // Stores the number and ignores the list of names, so rewording a name does not change the
    // JSON.
    void visitEnum(const c8* name, s32& value, const c8* const*) override
    {
        (*Object)[name] = value;
    }
    void visitNodeId(const c8* name, s32& id) override { (*Object)[name] = id; }
    void visitBool8(const c8* name, bool& value) override { (*Object)[name] = value; }
    void visitFloat32(const c8* name, f32& value) override { (*Object)[name] = value; }
    void visitString(const c8* name, core::stringc& value) override
    {
        (*Object)[name] = value.c_str();
    }
    void visitVector3(const c8* name, core::vector3df& value) override
    {
        (*Object)[name] = {value.X, value.Y, value.Z};
    }
    void visitFileName(const c8* name, core::stringc& value) override
    {
        (*Object)[name] = value.c_str();
    }
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
        (*Object)[name] = texture ? texture->getName().getPath().c_str() : "";
    }
    // Gives an object such as {"id": 12, "current": false}, whose two keys CJsonReader looks up.
    void visitTarget(const c8* name, SQSActionTarget& target) override
    {
        (*Object)[name] = {{"id", target.NodeId}, {"current", target.UseCurrentNode}};
    }
    void visitTargetFlagFirst(const c8* name, SQSActionTarget& target) override
    {
        // The order of id and flag matters in a record but not in a JSON object, so both variants
        // share one form.
        visitTarget(name, target);
    }
    void visitActionList(const c8* name, CQSOptionalActionList& list) override
    {
        (*Object)[name] = CQSActionJson::toJson(list);
    }
    void visitFlagBits(const c8* name, u8& flags, const c8* const*) override
    {
        (*Object)[name] = flags;
    }
    // Sixteen numbers in the matrix's storage order, which the reader hands back to setM
    // unchanged.
    void visitMatrix(const c8* name, core::matrix4& value) override
    {
        (*Object)[name] = std::vector<f32>(value.pointer(), value.pointer() + 16);
    }
    void visitVector3List(const c8* name, core::array<core::vector3df>& values) override
    {
        json list = json::array();
        for (u32 i = 0; i < values.size(); ++i)
            list.push_back({values[i].X, values[i].Y, values[i].Z});
        (*Object)[name] = list;
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            // An absent chunk is written as null, which the reader can tell from a chunk that is
            // there but has no fields.
            if (!chunk.isThere())
            {
                (*Object)[chunk.Name] = nullptr;
                continue;
            }
            // The fields visit this writer; point it at the chunk's object meanwhile.
            json inner = json::object();
            // A chunk's fields may contain chunks themselves; this local restores the right object
            // at each depth.
            json* outer = Object;
            Object = &inner;
            chunk.Fields();
            Object = outer;
            (*Object)[chunk.Name] = inner;
        }
    }
    void visitArray(const c8* name, ITarnoFieldArray& array) override
    {
        json elements = json::array();
        for (s32 i = 0; i < array.getCount(); ++i)
        {
            json element = json::object();
            // Each element gets its own writer and object, so equal field names in different
            // elements do not collide.
            CJsonWriter inner(element);
            array.visitElement(i, inner);
            elements.push_back(element);
        }
        (*Object)[name] = elements;
    }

private:
    json* Object;
};

// Takes each described field from a JSON object; missing or mistyped values are left alone.
class CJsonReader : public IQSRecordVisitor
{
public:
    // Points at the object without copying it, so the JSON has to outlive the reader. A value that
    // is not an object acts like one without fields.
    CJsonReader(const json& object, IrrlichtDevice* device) : Object(&object), Device(device) {}

    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const c8* name, s32& value) override
    {
        // A number with a fraction part, even 2.0, is not an integer to the library and is
        // ignored; 2 is taken.
        if (const json* field = find(name, &json::is_number_integer))
            value = field->get<s32>();
    }
    void visitBox3(const c8* name, core::aabbox3df& value) override
    {
        f32 numbers[6];
        if (floats(name, numbers, 6))
            value = core::aabbox3df(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                    numbers[5]);
    }
    void visitColorf(const c8* name, video::SColorf& value) override
    {
        f32 numbers[4];
        if (floats(name, numbers, 4))
            value = video::SColorf(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    void visitEnum(const c8* name, s32& value, const c8* const*) override
    {
        visitInt32(name, value);
    }
    void visitNodeId(const c8* name, s32& id) override { visitInt32(name, id); }
    void visitBool8(const c8* name, bool& value) override
    {
        // A number such as 1 does not count as true; the field has to be a JSON boolean.
        if (const json* field = find(name, &json::is_boolean))
            value = field->get<bool>();
    }
    void visitFloat32(const c8* name, f32& value) override
    {
        // Integers pass this test as well, so both 2 and 2.0 are read.
        if (const json* field = find(name, &json::is_number))
            value = field->get<f32>();
    }
    void visitString(const c8* name, core::stringc& value) override
    {
        if (const json* field = find(name, &json::is_string))
            value = field->get<std::string>().c_str();
    }
    void visitVector3(const c8* name, core::vector3df& value) override
    {
        f32 numbers[3];
        if (floats(name, numbers, 3))
            value.set(numbers[0], numbers[1], numbers[2]);
    }
    void visitFileName(const c8* name, core::stringc& value) override { visitString(name, value); }
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
        const json* field = find(name, &json::is_string);
        if (!field)
            return;
        const std::string textureName = field->get<std::string>();
        video::ITexture* found = nullptr;
        // The driver keeps ownership of what getTexture returns, which is why the result is
        // grabbed below. An empty name, a missing device or driver, or a failed load leaves null,
        // and the field is then cleared.
        if (!textureName.empty() && Device && Device->getVideoDriver())
            found = Device->getVideoDriver()->getTexture(textureName.c_str());
        // Grab before drop: the loaded texture may be the one the field already holds.
        if (found)
            found->grab();
        if (texture)
            texture->drop();
        texture = found;
    }
    void visitTarget(const c8* name, SQSActionTarget& target) override
    {
        const json* field = find(name, &json::is_object);
        if (!field)
            return;
        // The two members are read one by one, so an entry with just "id" leaves the current-node
        // flag as it was.
        CJsonReader inner(*field, Device);
        inner.visitInt32("id", target.NodeId);
        inner.visitBool8("current", target.UseCurrentNode);
    }
    void visitTargetFlagFirst(const c8* name, SQSActionTarget& target) override
    {
        visitTarget(name, target);
    }
    void visitActionList(const c8* name, CQSOptionalActionList& list) override
    {
        // A missing key leaves the list alone, while an explicit null clears it. The test is also
        // needed because a const JSON object must not be indexed with a key it lacks.
        if (Object->contains(name))
            CQSActionJson::fromJson((*Object)[name], list, Device);
    }
    void visitFlagBits(const c8* name, u8& flags, const c8* const*) override
    {
        if (const json* field = find(name, &json::is_number_integer))
            flags = field->get<u8>();
    }
    void visitMatrix(const c8* name, core::matrix4& value) override
    {
        f32 numbers[16];
        if (!floats(name, numbers, 16))
            return;
        value.setM(numbers);
    }
    void visitVector3List(const c8* name, core::array<core::vector3df>& values) override
    {
        const json* field = find(name, &json::is_array);
        if (!field)
            return;
        // Vectors are collected here first, so one bad element leaves the caller's whole list
        // unchanged.
        core::array<core::vector3df> read;
        for (const json& element : *field)
        {
            // floats looks values up by name, so the bare element is wrapped as field "v". The
            // wrapper is a named variable because the reader keeps a pointer to it.
            const json wrapped = {{"v", element}};
            CJsonReader inner(wrapped, Device);
            core::vector3df vector;
            // Fills X, Y and Z through the address of X, relying on the three floats lying next to
            // each other.
            if (!inner.floats("v", &vector.X, 3))
                return;
            read.push_back(vector);
        }
        values = read;
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            const json* field = Object->contains(chunk.Name) ? &(*Object)[chunk.Name] : nullptr;
            // Set before isThere is asked, so the JSON decides about an optional chunk: an object
            // turns it on, null or another type turns it off, and a missing key keeps its state.
            if (chunk.Present && field)
                *chunk.Present = field->is_object();
            if (!chunk.isThere() || !field || !field->is_object())
                continue;
            // The fields visit this reader; point it at the chunk's object meanwhile.
            const json* outer = Object;
            // Moved back after the fields are read; otherwise the next chunk would be searched for
            // inside this one.
            Object = field;
            chunk.Fields();
            Object = outer;
        }
    }
    void visitArray(const c8* name, ITarnoFieldArray& array) override
    {
        const json* field = find(name, &json::is_array);
        if (!field)
            return;
        // Static, so that the reader's pointer to it stays valid; it stands in for elements that
        // are not objects.
        static const json NoFields = json::object();
        // Replaces the old elements, but only once the field is known to be an array; a missing
        // field keeps them.
        array.clear();
        for (const json& element : *field)
        {
            // Added even for an element that is not an object, so positions and count match the
            // JSON: [{}, 5] gives two elements.
            array.add();
            CJsonReader inner(element.is_object() ? element : NoFields, Device);
            array.visitElement(array.getCount() - 1, inner);
        }
    }

private:
    // True when the field is an array of exactly count numbers, given in numbers.
    bool floats(const c8* name, f32* numbers, size_t count) const
    {
        const json* field = find(name, &json::is_array);
        if (!field || field->size() != count)
            return false;
        // Checks the whole array before the first write, so numbers is untouched when the result
        // is false.
        for (const json& element : *field)
            if (!element.is_number())
                return false;
        for (size_t i = 0; i < count; ++i)
            numbers[i] = (*field)[i].get<f32>();
        return true;
    }

    // Returns the field if it exists and passes the given type test, else null. The pointer leads
    // into the JSON itself and is valid as long as that is unchanged.
    const json* find(const c8* name, bool (json::*isType)() const noexcept) const
    {
        auto found = Object->find(name);
        if (found == Object->end() || !((*found).*isType)())
            return nullptr;
        return &*found;
    }

    const json* Object;
    IrrlichtDevice* Device;
};

json actionToJson(IQSAction& action)
{
    json object = {{TypeKey, action.getType()}};
    CJsonWriter writer(object);
    // A true result means that the visitor has received the fields, so no body is needed.
    if (action.describeFields(writer))
        return object;
    CTarnoSerializer body;
    action.writeBody(body);
    object[BodyKey] = toHex(body.data());
    return object;
}

// Reads a body given as hex; false when it is not hex or the action does not read it
// exactly (writing the action back must give the same bytes).
bool readBody(IQSAction& action, const std::string& hex, IrrlichtDevice* device)
{
    std::vector<u8> bytes;
    if (!fromHex(hex, bytes) || !device)
        return false;
    // The last argument leaves the memory with the vector, so bytes has to exist until the file is
    // dropped.
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        bytes.data(), static_cast<s32>(bytes.size()), "action body", false);
    {
        // The inner block ends the reader before its file is dropped.
        CTarnoDeserializer reader(file, device, nullptr);
        action.readBody(reader);
    }
    file->drop();
    CTarnoSerializer written;
    action.writeBody(written);
    return written.data() == bytes;
}

// Returns an action with one reference for the caller, or null after logging why the entry is
// skipped.
IQSAction* actionFromJson(const json& entry, IQSActionHandler& list, IrrlichtDevice* device)
{
    if (!entry.is_object() || !entry.contains(TypeKey) || !entry[TypeKey].is_number_integer())
    {
        logError(device, "an action entry without an integer \"type\" is skipped");
        return nullptr;
    }
    const s32 type = entry[TypeKey].get<s32>();
    // Created through the list, so the action gets that list's sound engine and device.
    IQSAction* action = list.createAction(type);
    if (!action)
    {
        logError(device, "action type " + std::to_string(type) + " is unknown and skipped");
        return nullptr;
    }
    CJsonReader reader(entry, device);
    // Fields missing from the entry keep the values the constructor gave them, and a "body" is
    // ignored for such actions.
    if (action->describeFields(reader))
        return action;
    if (entry.contains(BodyKey) && entry[BodyKey].is_string() &&
        readBody(*action, entry[BodyKey].get<std::string>(), device))
        return action;
    logError(device, "action type " + std::to_string(type) + " has no readable \"body\"");
    // The action may be half filled by the failed read, so it is discarded.
    action->drop();
    return nullptr;
}

} // namespace

json CQSActionJson::toJson(IQSActionHandler& list)
{
    json array = json::array();
    for (s32 i = 0; i < list.getActionCount(); ++i)
        array.push_back(actionToJson(*list.getAction(i)));
    return array;
}

json CQSActionJson::toJson(const CQSOptionalActionList& list)
{
    // An absent list becomes null and an empty one [], so the two stay distinct when read back.
    return list.get() ? toJson(*list.get()) : json();
}

// Appends to the list and does not clear it first. An entry that cannot be read is left out, and
// the ones after it are still read.
void CQSActionJson::fromJson(const json& array, IQSActionHandler& list, IrrlichtDevice* device)
{
    if (!array.is_array())
    {
        logError(device, "an action list must be an array");
        return;
    }
    for (const json& entry : array)
        if (IQSAction* action = actionFromJson(entry, list, device))
        {
            list.addAction(action);
            // The list holds its own reference by now, so the one from actionFromJson is released.
            action->drop();
        }
}

void CQSActionJson::fromJson(const json& value, CQSOptionalActionList& list, IrrlichtDevice* device)
{
    if (value.is_null())
    {
        list.set(nullptr);
        return;
    }
    // A fresh handler replaces the old list instead of adding to it. A value that is neither null
    // nor an array is logged and results in an empty list.
    CQSActionHandler* handler = new CQSActionHandler();
    fromJson(value, *handler, device);
    list.set(handler);
    // Releases the creating reference; from here on the handler lives through the optional list.
    handler->drop();
}
