/*
 * Tests the conversion of action lists to JSON and back. Actions with described fields appear
 * under their field names, nested lists included, while a raw action is kept as the hex text of
 * its binary body. Reading is tolerant: a bad entry is left out without losing its neighbours, and
 * a bad field keeps its default.
 */
#include "TestActions.h"

#include "actions/CQSActionJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace irr;
using nlohmann::json;

namespace
{

class ActionJson : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
    }
    void TearDown() override { Device->drop(); }

    STestActionTypes Types;
    IrrlichtDevice* Device = nullptr;
};

TEST_F(ActionJson, DescribedFieldsAndRawBodiesRoundTrip)
{
    CQSActionHandler list;
    auto* described = new CTestActionA();
    described->Target = {42, true};
    described->Value = 5;
    auto* nested = new CQSActionHandler();
    auto* inner = new CTestActionB();
    inner->Value = 8;
    nested->addAction(inner);
    inner->drop();
    described->Nested.set(nested);
    nested->drop();
    list.addAction(described);
    described->drop();
    auto* raw = new CTestRawAction();
    // 258 is 0x0102 and shows the byte order: the body starts with 02010000, then comes the text
    // length 02000000 and "hi" as 6869.
    raw->Value = 258;
    raw->Text = "hi";
    list.addAction(raw);
    raw->drop();

    const json dumped = CQSActionJson::toJson(list);
    const json expected = json::parse(R"([
        {"type": 3, "Target": {"id": 42, "current": true}, "Value": 5,
         "Nested": [{"type": 13, "Target": {"id": -1, "current": false}, "Value": 8,
                     "Nested": null}]},
        {"type": 7, "body": "02010000020000006869"}
    ])");
    EXPECT_EQ(dumped, expected) << dumped.dump(2);

    // Dumping the list that was read back and comparing it with the same expected JSON covers the
    // nested list as well.
    CQSActionHandler compiled;
    CQSActionJson::fromJson(dumped, compiled, Device);
    EXPECT_EQ(CQSActionJson::toJson(compiled), expected);
}

TEST_F(ActionJson, MalformedEntriesAreSkippedAndMissingFieldsKeepDefaults)
{
    // Only the last two entries survive. The others have an unknown type, no type, no object at
    // all, a body of two bytes where the value alone takes four, and a body that is not hex.
    const json entries = json::parse(R"([
        {"type": 26},
        {"Value": 1},
        "not an object",
        {"type": 7, "body": "0201"},
        {"type": 7, "body": "zz"},
        {"type": 3, "Value": "five", "Target": {"id": 12}},
        {"type": 13}
    ])");
    CQSActionHandler list;
    CQSActionJson::fromJson(entries, list, Device);
    ASSERT_EQ(list.getActionCount(), 2);
    EXPECT_EQ(list.getAction(0)->getType(), 3);
    // The text "five" is no number, so Value stays 0, while the id next to it is still taken.
    EXPECT_EQ(fieldsOf(list.getAction(0)).Value, 0);
    EXPECT_EQ(fieldsOf(list.getAction(0)).Target.NodeId, 12);
    EXPECT_FALSE(fieldsOf(list.getAction(0)).Target.UseCurrentNode);
    EXPECT_EQ(list.getAction(1)->getType(), 13);

    CQSActionJson::fromJson(json::object(), list, Device); // not an array: nothing added
    EXPECT_EQ(list.getActionCount(), 2);
}

} // namespace
