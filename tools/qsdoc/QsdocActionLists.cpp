#include "tools/qsdoc/QsdocActionLists.h"

#include "actions/CQSActionFactory.h"
#include "actions/EQSActionTypes.h"
#include "actions/IQSAction.h"
#include "actions/IQSRecordVisitor.h"
#include "actions/SQSActionTarget.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

using namespace irr;

namespace qsdoc
{

namespace
{

const char* const TypeIdKey = "typeId";
const s32 ActionTypeCount = EQSAT_PLAY_MOVIE + 1;

// Failures inside the visitors are kept and raised once the action's own code has
// returned, so that no exception passes through it.
class CVisitorBase : public IQSRecordVisitor
{
public:
    //! Raises the first failure met while visiting.
    void raise() const
    {
        if (Failure)
            throw *Failure;
    }

protected:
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
    std::optional<CQsdocError> Failure;
};

// Reads the described fields from bytes into JSON. The action only serves as scratch
// storage for the values that decide conditional fields.
class CDumpVisitor : public CVisitorBase
{
public:
    CDumpVisitor(CJsonByteReader& in, json& out) : In(in), Out(out) {}

    void visitReserved() override
    {
        guard(
            [&]
            {
                if (In.readInt32() != 0)
                    In.fail("a reserved word is not 0");
            });
    }
    void visitInt32(const c8* name, s32& value) override
    {
        guard([&] { Out[name] = value = In.readInt32(); });
    }
    void visitBool8(const c8* name, bool& value) override
    {
        guard(
            [&]
            {
                const u8 stored = In.readUInt8();
                value = stored != 0;
                Out[name] = boolToJson(stored);
            });
    }
    void visitFloat32(const c8* name, f32& value) override
    {
        guard([&] { Out[name] = floatToJson(value = In.readFloat32()); });
    }
    void visitString(const c8* name, core::stringc& value) override
    {
        guard(
            [&]
            {
                const std::string text = In.readString();
                value = text.c_str();
                Out[name] = stringToJson(text);
            });
    }
    void visitVector3(const c8* name, core::vector3df& value) override
    {
        guard([&] { Out[name] = floatsToJson(In, 3); });
    }
    void visitFileName(const c8* name, core::stringc& value) override { visitString(name, value); }
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
        guard([&] { Out[name] = stringToJson(In.readString()); });
    }
    void visitTarget(const c8* name, SQSActionTarget& target) override
    {
        guard(
            [&]
            {
                const s32 id = In.readInt32();
                const u8 current = In.readUInt8();
                Out[name] = json{{"id", id}, {"current", boolToJson(current)}};
            });
    }
    void visitTargetFlagFirst(const c8* name, SQSActionTarget& target) override
    {
        guard(
            [&]
            {
                const u8 current = In.readUInt8();
                const s32 id = In.readInt32();
                Out[name] = json{{"current", boolToJson(current)}, {"id", id}};
            });
    }
    void visitActionList(const c8* name, CQSOptionalActionList& list) override
    {
        guard([&] { Out[name] = dumpOptionalActionList(In); });
    }

private:
    CJsonByteReader& In;
    json& Out;
};

// Writes the described fields from JSON. A missing field takes the action's default.
class CCompileVisitor : public CVisitorBase
{
public:
    CCompileVisitor(const json& in, CTarnoSerializer& out, const std::string& path)
        : In(in), Out(out), Path(path)
    {
    }

    void visitReserved() override { Out.writeInt32(0); }
    void visitInt32(const c8* name, s32& value) override
    {
        guard(
            [&]
            {
                if (In.contains(name))
                    value = intFromJson(In[name], child(Path, name));
                Out.writeInt32(value);
            });
    }
    void visitBool8(const c8* name, bool& value) override
    {
        guard(
            [&]
            {
                u8 stored = value ? 1 : 0;
                if (In.contains(name))
                    stored = boolFromJson(In[name], child(Path, name));
                value = stored != 0;
                Out.writeUInt8(stored);
            });
    }
    void visitFloat32(const c8* name, f32& value) override
    {
        guard(
            [&]
            {
                if (In.contains(name))
                    value = floatFromJson(In[name], child(Path, name));
                Out.writeFloat32(value);
            });
    }
    void visitString(const c8* name, core::stringc& value) override
    {
        guard(
            [&]
            {
                std::string text = value.c_str();
                if (In.contains(name))
                    text = stringFromJson(In[name], child(Path, name));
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
                if (In.contains(name))
                    writeFloats(In[name], 3, Out, child(Path, name));
                else
                    Out.writeVector3(value);
            });
    }
    void visitFileName(const c8* name, core::stringc& value) override { visitString(name, value); }
    void visitTexture(const c8* name, video::ITexture*& texture) override
    {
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
                if (In.contains(name))
                    compileOptionalActionList(In[name], Out, child(Path, name));
                else
                    Out.writeInt32(0);
            });
    }

private:
    void writeTarget(const c8* name, SQSActionTarget& target, bool flagFirst)
    {
        s32 id = target.NodeId;
        u8 current = target.UseCurrentNode ? 1 : 0;
        if (In.contains(name))
        {
            const std::string path = child(Path, name);
            const json& value = In[name];
            if (!value.is_object())
                throw CQsdocError(path, "expected an object with \"id\" and \"current\"");
            if (value.contains("id"))
                id = intFromJson(value["id"], child(path, "id"));
            if (value.contains("current"))
                current = boolFromJson(value["current"], child(path, "current"));
        }
        if (flagFirst)
            Out.writeUInt8(current);
        Out.writeInt32(id);
        if (!flagFirst)
            Out.writeUInt8(current);
    }

    const json& In;
    CTarnoSerializer& Out;
    std::string Path;
};

struct SDropAction
{
    void operator()(IQSAction* action) const { action->drop(); }
};
using ActionPtr = std::unique_ptr<IQSAction, SDropAction>;

// A scratch action of the type with its defaults; null when the type has no class.
ActionPtr createScratchAction(s32 typeId)
{
    return ActionPtr(CQSActionFactory::create(typeId, SQSActionCreation{nullptr, nullptr}));
}

template <s32 TypeId> void dumpDescribed(CJsonByteReader& in, json& out)
{
    ActionPtr action = createScratchAction(TypeId);
    if (!action)
        in.fail("action type " + std::to_string(TypeId) + " has no class");
    CDumpVisitor visitor(in, out);
    if (!action->describeFields(visitor))
        in.fail("action type " + std::to_string(TypeId) + " does not describe its fields");
    visitor.raise();
}

template <s32 TypeId>
void compileDescribed(const json& in, CTarnoSerializer& out, const std::string& path)
{
    ActionPtr action = createScratchAction(TypeId);
    if (!action)
        throw CQsdocError(path, "action type " + std::to_string(TypeId) +
                                    " has no readable form; give \"data\"");
    CCompileVisitor visitor(in, out, path);
    if (!action->describeFields(visitor))
        throw CQsdocError(path, "action type " + std::to_string(TypeId) +
                                    " has no readable form; give \"data\"");
    visitor.raise();
}

template <s32... TypeIds>
std::array<SJsonBodyCodec, sizeof...(TypeIds)> makeCodecs(std::integer_sequence<s32, TypeIds...>)
{
    return {SJsonBodyCodec{&dumpDescribed<TypeIds>, &compileDescribed<TypeIds>}...};
}

const auto DescribedCodecs = makeCodecs(std::make_integer_sequence<s32, ActionTypeCount>());

json dumpAction(CJsonByteReader& in)
{
    size_t bodyEnd = 0;
    if (in.readChunkHeader(bodyEnd) != TAG_ACTION)
        in.fail("an action list holds a chunk other than an action");
    CJsonByteReader body = in.body(bodyEnd);
    const s32 typeId = body.readInt32();
    json entry = {{TypeIdKey, typeId}};
    entry.update(dumpBody(findActionCodec(typeId), body.readRest()));
    return entry;
}

} // namespace

json dumpActionList(CJsonByteReader& in)
{
    size_t bodyEnd = 0;
    if (in.readChunkHeader(bodyEnd) != TAG_ACTION_LIST)
        in.fail("expected an action list chunk");
    CJsonByteReader body = in.body(bodyEnd);
    json list = json::array();
    while (!body.atEnd())
        list.push_back(dumpAction(body));
    return list;
}

void compileActionList(const json& list, CTarnoSerializer& out, const std::string& path)
{
    if (!list.is_array())
        throw CQsdocError(path, "expected an array of actions");
    out.beginChunk(TAG_ACTION_LIST);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string entryPath = child(path, std::to_string(i));
        const json& entry = list[i];
        if (!entry.is_object())
            throw CQsdocError(entryPath, "expected an action object");
        const s32 typeId = intFromJson(field(entry, TypeIdKey, entryPath), entryPath);
        out.beginChunk(TAG_ACTION);
        out.writeInt32(typeId);
        compileBody(findActionCodec(typeId), entry, out, entryPath);
        out.endChunk();
    }
    out.endChunk();
}

json dumpOptionalActionList(CJsonByteReader& in)
{
    const s32 present = in.readInt32();
    if (present == 0)
        return nullptr;
    if (present != 1)
        in.fail("an action list presence flag other than 0 or 1");
    return dumpActionList(in);
}

void compileOptionalActionList(const json& value, CTarnoSerializer& out, const std::string& path)
{
    if (value.is_null())
    {
        out.writeInt32(0);
        return;
    }
    out.writeInt32(1);
    compileActionList(value, out, path);
}

const SJsonBodyCodec* findDescribedActionCodec(s32 typeId)
{
    if (typeId < 0 || typeId >= ActionTypeCount)
        return nullptr;
    return &DescribedCodecs[static_cast<size_t>(typeId)];
}

} // namespace qsdoc
