/*
 * Tests a list of typed script properties along the ways its values travel: into script
 * assignments, through binary records, into named attributes, and through copies and visitors.
 * Small helpers build properties and action lists, and the fixture supplies the device whose file
 * system turns written bytes into a readable file. Action lists get the closest look, because they
 * are reference-counted objects inside a value type. The tests therefore check handles, node ids
 * inside nested actions, and whether a copy shares its list with the original.
 */
#include "actions/CExtensionScriptPropertyList.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionRestartBehaviors.h"
#include "actions/CQSFieldSnapshot.h"
#include "actions/CQSNodeIdReplacer.h"
#include "engine/IQSControlInterface.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using scene::SExtensionScriptProperty;

namespace
{

//! Hands out action-list handles the way the player does.
class CHandleControl : public IQSControlInterface
{
public:
    void switchToScene(const c8*) override {}
    void reloadScene(const c8*) override {}
    void setActiveCamera(scene::ICameraSceneNode*) override {}
    IQSVariable* getVariable(const c8*, bool) override { return nullptr; }
    void onVariableChanged(IQSVariable*) override {}
    IScriptEngine* getScriptEngine() override { return nullptr; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return nullptr; }
    void storeOrLoadVariable(IQSVariable*, bool) override {}
    void setBehaviorEventReceiver(scene::ISceneNodeAnimator*) override {}
    // A handle is the index of the list in Lists. A pointer seen before gets its old index back,
    // so generating the same code twice yields the same numbers; a new pointer is appended, giving
    // 0 for the first and 1 for the second. Null is compared and stored like other pointers.
    s32 registerActionHandler(IQSActionHandler* list) override
    {
        for (size_t i = 0; i < Lists.size(); ++i)
            if (Lists[i] == list)
                return s32(i);
        Lists.push_back(list);
        return s32(Lists.size()) - 1;
    }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }
    // Holds bare pointers without taking references; they serve for comparison and are not
    // dereferenced here.
    std::vector<IQSActionHandler*> Lists;
};

// Sets the type and name alone; the caller fills in whichever value field the type uses.
SExtensionScriptProperty property(s32 type, const char* name)
{
    SExtensionScriptProperty p;
    p.Type = type;
    p.Name = name;
    return p;
}

//! A list holding one restart action that targets the node id.
void setTargetList(SExtensionScriptProperty& p, s32 nodeId)
{
    // Both objects start with one reference held by this function. The action is dropped once the
    // list has it and the list once the property has it, so the property is left as the owner.
    auto* list = new CQSActionHandler();
    auto* action = new CQSActionRestartBehaviors();
    action->Target.NodeId = nodeId;
    list->addAction(action);
    action->drop();
    p.ActionList.set(list);
    list->drop();
}

// The cast is unchecked, so this suits just properties whose list is not null and begins with a
// restart action, as setTargetList builds them.
s32 targetOf(const SExtensionScriptProperty& p)
{
    return static_cast<CQSActionRestartBehaviors*>(p.ActionList.get()->getAction(0))->Target.NodeId;
}

class ExtensionScriptProperties : public ::testing::Test
{
protected:
    void SetUp() override { Device = createDevice(video::EDT_NULL); }
    void TearDown() override { Device->drop(); }

    //! The list written and read back.
    CExtensionScriptPropertyList roundTrip(const CExtensionScriptPropertyList& list)
    {
        CTarnoSerializer writer;
        list.write(writer);
        return readBytes(writer.data());
    }

    // Takes the bytes by value because the memory file reads straight from this buffer and, with
    // false as its last argument, does not free it. The parameter stays alive until the function
    // returns, after the file has been dropped.
    CExtensionScriptPropertyList readBytes(std::vector<u8> bytes)
    {
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "properties", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        CExtensionScriptPropertyList read;
        // The list starts with one entry so that a read which merely appends, or returns early on
        // a bad count, would show up as a wrong size.
        read.add(property(SExtensionScriptProperty::EESPT_INTEGER, "replaced"));
        read.read(reader);
        file->drop();
        return read;
    }

    IrrlichtDevice* Device = nullptr;
};

TEST_F(ExtensionScriptProperties, AssignmentCodeGivesEachTypeItsScriptForm)
{
    CExtensionScriptPropertyList list;
    SExtensionScriptProperty p = property(SExtensionScriptProperty::EESPT_INTEGER, "count");
    p.IntValue = -3;
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_FLOAT, "speed");
    p.FloatValue = 1.5f;
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_STRING, "text");
    p.StringValue = "say \"hi\" to C:\\temp";
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_BOOL, "on");
    p.IntValue = 1;
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_COLOR, "tint");
    // Read as a signed number, 0xFF000010 is 4278190096 - 4294967296 = -16777200, the value
    // expected in the script.
    p.IntValue = s32(0xFF000010);
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_VECTOR, "where");
    p.VectorValue.set(1, 2.5f, -3);
    list.add(p);
    list.add(property(SExtensionScriptProperty::EESPT_TEXTURE, "skin"));
    p = property(SExtensionScriptProperty::EESPT_SCENE_NODE, "door");
    p.IntValue = 12;
    list.add(p);
    list.add(property(SExtensionScriptProperty::EESPT_ACTION_LIST, "none"));
    p = property(SExtensionScriptProperty::EESPT_ACTION_LIST, "open");
    setTargetList(p, 5);
    list.add(p);
    // Type 42 comes out in the plain integer form, so its IntValue 9 is written as it stands.
    p = property(42, "odd");
    p.IntValue = 9;
    list.add(p);

    CHandleControl control;
    // Each property becomes "prefix name = value; " in list order, with floats at six decimals.
    // The prefix is put directly before the name, so the caller supplies its dot.
    EXPECT_EQ(std::string(list.assignmentCode("o.", &control).c_str()),
              "o.count = -3; o.speed = 1.500000; o.text = \"say \\\"hi\\\" to C:\\temp\"; "
              "o.on = true; o.tint = -16777200; "
              "o.where = new vector3d(1.000000, 2.500000, -3.000000); o.skin = \"\"; "
              "o.door = qstGetSceneNodeFromId(12); o.none = 0; o.open = 1; o.odd = 9; ");
    // Handles stay the same for the same lists; without a player there are none.
    EXPECT_NE(std::string(list.assignmentCode("", &control).c_str()).find("none = 0; open = 1;"),
              std::string::npos);
    // Two generations with the same control registered the same two pointers, so there are two
    // entries and not four.
    EXPECT_EQ(control.Lists.size(), 2u);
    EXPECT_NE(std::string(list.assignmentCode("", nullptr).c_str()).find("none = -1; open = -1;"),
              std::string::npos);
}

TEST_F(ExtensionScriptProperties, RecordsReadBackAndBadCountsGiveEmptyLists)
{
    CExtensionScriptPropertyList list;
    SExtensionScriptProperty p = property(SExtensionScriptProperty::EESPT_STRING, "text");
    p.StringValue = "abc";
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_VECTOR, "where");
    p.VectorValue.set(1, 2, 3);
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_ACTION_LIST, "open");
    setTargetList(p, 5);
    list.add(p);
    // A property without a list sits between others on purpose: if its record were read with the
    // wrong length, the name and value of "speed" after it would come out wrong.
    list.add(property(SExtensionScriptProperty::EESPT_ACTION_LIST, "none"));
    p = property(SExtensionScriptProperty::EESPT_FLOAT, "speed");
    p.FloatValue = 0.25f;
    list.add(p);

    const CExtensionScriptPropertyList read = roundTrip(list);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0].StringValue, "abc");
    EXPECT_EQ(read[1].VectorValue, core::vector3df(1, 2, 3));
    EXPECT_EQ(targetOf(read[2]), 5);
    EXPECT_EQ(read[3].ActionList.get(), nullptr);
    EXPECT_EQ(read[4].Name, "speed");
    EXPECT_EQ(read[4].FloatValue, 0.25f);

    // Zero and negative counts must clear the entry that readBytes put in beforehand, not just add
    // nothing.
    for (s32 count : {0, -1, -2000000000})
    {
        CTarnoSerializer writer;
        writer.writeInt32(count);
        EXPECT_EQ(readBytes(writer.data()).size(), 0u) << count;
    }
    // A count beyond the data ends with the data.
    CTarnoSerializer writer;
    // The count promises two billion properties, but the data holds a single record of type, name
    // and value. Reading has to stop where the bytes end and keep that one property.
    writer.writeInt32(2000000000);
    writer.writeInt32(SExtensionScriptProperty::EESPT_INTEGER);
    writer.writeString("one");
    writer.writeInt32(1);
    EXPECT_EQ(readBytes(writer.data()).size(), 1u);
}

TEST_F(ExtensionScriptProperties, CopiesOwnTheirListsAndNodeIdsAreReplaced)
{
    CExtensionScriptPropertyList list;
    SExtensionScriptProperty p = property(SExtensionScriptProperty::EESPT_ACTION_LIST, "open");
    setTargetList(p, 5);
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_SCENE_NODE, "door");
    p.IntValue = 5;
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_INTEGER, "count");
    p.IntValue = 5;
    list.add(p);

    // Replacing the id in the copy must reach the restart action inside its list while the
    // original keeps 5. That works only if copying a property clones its action list instead of
    // sharing the pointer.
    CExtensionScriptPropertyList copy = list;
    copy.replaceSceneNodeId(5, 6);
    EXPECT_EQ(targetOf(copy[0]), 6);
    EXPECT_EQ(copy[1].IntValue, 6);
    EXPECT_EQ(copy[2].IntValue, 5); // plain numbers are not node ids
    EXPECT_EQ(targetOf(list[0]), 5);
    EXPECT_EQ(list[1].IntValue, 5);
    EXPECT_NE(copy[0].ActionList.get(), list[0].ActionList.get());
}

TEST_F(ExtensionScriptProperties, DescribedOwnersReplaceIdsAndCopyThroughTheVisitors)
{
    CExtensionScriptPropertyList list;
    SExtensionScriptProperty p = property(SExtensionScriptProperty::EESPT_ACTION_LIST, "open");
    setTargetList(p, 5);
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_SCENE_NODE, "door");
    p.IntValue = 5;
    list.add(p);

    // The snapshot first takes in the source list, then its restorer fills the empty copy, and
    // only then does the replacer run. The source must still hold 5 at the end, both in the nested
    // action and in the node property.
    CQSFieldSnapshot snapshot;
    snapshot.visitArray("Properties", list);
    CExtensionScriptPropertyList copy;
    snapshot.restorer().visitArray("Properties", copy);
    CQSNodeIdReplacer replacer(5, 6);
    replacer.visitArray("Properties", copy);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(targetOf(copy[0]), 6);
    EXPECT_EQ(copy[1].IntValue, 6);
    EXPECT_EQ(targetOf(list[0]), 5);
    EXPECT_EQ(list[1].IntValue, 5);
}

TEST_F(ExtensionScriptProperties, AttributesAreNamedAfterTheProperties)
{
    CExtensionScriptPropertyList list;
    SExtensionScriptProperty p = property(SExtensionScriptProperty::EESPT_BOOL, "on");
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_COLOR, "tint");
    p.IntValue = s32(0xFF102030);
    list.add(p);
    p = property(SExtensionScriptProperty::EESPT_FLOAT, "speed");
    list.add(p);
    io::IAttributes* attributes =
        Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
    list.serializeAttributes(attributes, Device->getSceneManager());
    EXPECT_EQ(attributes->getAttributeType("on"), io::EAT_BOOL);
    EXPECT_EQ(attributes->getAttributeAsColor("tint").color, 0xFF102030u);
    // Values are changed by attribute name and read back into the property of that name; "tint" is
    // left as serialized.
    attributes->setAttribute("on", true);
    attributes->setAttribute("speed", 4.5f);
    list.deserializeAttributes(attributes, Device->getSceneManager());
    attributes->drop();
    EXPECT_EQ(list[0].IntValue, 1);
    EXPECT_EQ(list[2].FloatValue, 4.5f);
}

} // namespace
