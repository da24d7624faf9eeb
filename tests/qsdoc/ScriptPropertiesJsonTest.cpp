/*
 * Translates action lists between their record bytes and JSON in both directions, with the focus
 * on the typed properties of extension script actions. The bytes come from a CQSActionHandler that
 * writes its body, or from chunks written by hand. They are dumped to JSON, and compiling that
 * JSON again has to give the same bytes.
 */
#include "actions/CQSActionExtensionScript.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionReloadScene.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/QsdocActionLists.h"

#include <gtest/gtest.h>

using namespace irr;
using qsdoc::json;
using scene::SExtensionScriptProperty;

namespace
{

json dump(const std::vector<u8>& bytes)
{
    CJsonByteReader in(bytes, 0, bytes.size());
    json list = qsdoc::dumpActionList(in);
    // The dump has to use up the whole input. Bytes left over would otherwise be lost without
    // notice in the round trip.
    EXPECT_TRUE(in.atEnd());
    return list;
}

std::vector<u8> compile(const json& list)
{
    CTarnoSerializer out;
    qsdoc::compileActionList(list, out, "/list");
    return out.data();
}

TEST(ScriptPropertiesJson, ExtensionScriptActionsShowTheirPropertiesByType)
{
    auto* action = new CQSActionExtensionScript();
    action->ClassName = "Door";
    SExtensionScriptProperty property;
    property.Type = SExtensionScriptProperty::EESPT_FLOAT;
    property.Name = "speed";
    property.FloatValue = 1.5f;
    action->Properties.add(property);
    // The same local is reset before each further property, so that a value set for one type does
    // not stay behind in the next.
    property = SExtensionScriptProperty();
    property.Type = SExtensionScriptProperty::EESPT_SCENE_NODE;
    property.Name = "frame";
    property.IntValue = 12;
    action->Properties.add(property);
    property = SExtensionScriptProperty();
    property.Type = SExtensionScriptProperty::EESPT_ACTION_LIST;
    property.Name = "opened";
    auto* opened = new CQSActionHandler();
    auto* reload = new CQSActionReloadScene();
    reload->Scene = "Hall";
    opened->addAction(reload);
    // The list holds its own reference to the action. This drop gives up the one from new, and the
    // same pattern follows for opened, action and plain.
    reload->drop();
    property.ActionList.set(opened);
    opened->drop();
    action->Properties.add(property);
    CQSActionHandler list;
    list.addAction(action);
    action->drop();
    CTarnoSerializer writer;
    list.writeBody(writer);

    const json dumped = dump(writer.data());
    // 1.5 has an exact binary form, so the float survives the way through JSON and can be compared
    // directly.
    const json expected = json::parse(R"([
        {"typeId": 24, "ScriptClass": "Door", "Properties": [
            {"type": 1, "name": "speed", "value": 1.5},
            {"type": 8, "name": "frame", "value": 12},
            {"type": 9, "name": "opened", "value": [{"typeId": 20, "Scene": "Hall"}]}]}
    ])");
    EXPECT_EQ(dumped, expected) << dumped.dump(2);
    // Equal JSON alone could hide a field that the dump leaves out. Equal bytes show that nothing
    // was lost.
    EXPECT_EQ(compile(dumped), writer.data());

    // Written by hand: missing properties are none, a property without value takes 0.
    CQSActionHandler handWritten;
    auto* plain = new CQSActionExtensionScript();
    plain->ClassName = "Lamp";
    property = SExtensionScriptProperty();
    property.Name = "on";
    property.Type = SExtensionScriptProperty::EESPT_BOOL;
    plain->Properties.add(property);
    handWritten.addAction(plain);
    plain->drop();
    CTarnoSerializer expectedBytes;
    handWritten.writeBody(expectedBytes);
    // The JSON has no "value" for "on", yet must give the bytes of a bool property whose value was
    // left at its default.
    EXPECT_EQ(
        compile(json::parse(
            R"([{"typeId": 24, "ScriptClass": "Lamp", "Properties": [{"type": 3, "name": "on"}]}])")),
        expectedBytes.data());
}

TEST(ScriptPropertiesJson, ANegativePropertyCountStaysBytes)
{
    // The chunks are written by hand to get -1 in the place of the property count. The 24 is the
    // same type id that the JSON of the first test shows.
    CTarnoSerializer writer;
    writer.beginChunk(29);
    writer.beginChunk(30);
    writer.writeInt32(24);
    writer.writeString("Door");
    writer.writeInt32(0);
    writer.writeInt32(-1);
    writer.endChunk();
    writer.endChunk();

    const json dumped = dump(writer.data());
    ASSERT_EQ(dumped.size(), 1u);
    // An action that cannot be read as properties is dumped under "data" instead, and its bytes
    // come back unchanged when compiled.
    EXPECT_TRUE(dumped[0].contains("data")) << dumped.dump();
    EXPECT_EQ(compile(dumped), writer.data());
}

} // namespace
