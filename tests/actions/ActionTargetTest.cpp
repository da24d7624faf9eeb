/*
 * Checks how an action target resolves to a scene node and how it is written to and read from an
 * attribute list. Each test gets a null-driver device whose scene holds an unnamed node with id 3
 * and a node named "door" with id 12. The first test calls resolve directly. The others pass
 * targets through one shared attribute object under the name "Target", clearing it before each
 * use, and compare both fields afterwards.
 */
#include "actions/SQSActionTarget.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

class ActionTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
        Current = Smgr->addEmptySceneNode(nullptr, 3);
        Door = Smgr->addEmptySceneNode(nullptr, 12);
        Door->setName("door");
        Attributes = Device->getFileSystem()->createEmptyAttributes();
    }
    void TearDown() override
    {
        // The attribute object came from a create call and is released here; the two nodes belong
        // to the scene manager and go with the device.
        Attributes->drop();
        Device->drop();
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
    scene::ISceneNode* Current = nullptr;
    scene::ISceneNode* Door = nullptr;
    io::IAttributes* Attributes = nullptr;
};

TEST_F(ActionTarget, ResolvesCurrentNodeOrStoredId)
{
    // The stored id 12 would lead to Door, so getting Current back shows that the flag outranks
    // the id.
    const SQSActionTarget current{12, true};
    const SQSActionTarget none{-1, false};
    const SQSActionTarget door{12, false};
    const SQSActionTarget missing{99, false};
    EXPECT_EQ(current.resolve(Current, Smgr), Current);
    EXPECT_EQ(none.resolve(Current, Smgr), nullptr);
    EXPECT_EQ(door.resolve(Current, Smgr), Door);
    EXPECT_EQ(missing.resolve(Current, Smgr), nullptr);
    EXPECT_EQ(door.resolve(Current, nullptr), nullptr);
}

TEST_F(ActionTarget, AttributeTextSelectsTheTarget)
{
    struct SCase
    {
        const char* Value;
        SQSActionTarget Before;
        SQSActionTarget After;
    };
    const SCase cases[] = {
        {"12", {-1, true}, {12, false}},                       // an id of 10 or more
        {"57", {12, false}, {57, false}},                      // even without such a node
        {"9", {12, false}, {-1, false}},                       // ids below 10 are not ids
        {"door", {12, false}, {12, false}},                    // the designated node's name
        {"door", {5, false}, {-1, false}},                     // a name, but not of that id
        {"[the current scene node]", {12, false}, {-1, true}}, // the current node
        {"<select>", {12, true}, {-1, false}},
        {"", {12, false}, {-1, false}},
    };
    for (const SCase& c : cases)
    {
        SQSActionTarget target = c.Before;
        // addString appends an entry, so without this the value of an earlier case would still be
        // found under the same name.
        Attributes->clear();
        Attributes->addString("Target", c.Value);
        target.deserializeAttribute(Attributes, "Target", Smgr);
        EXPECT_EQ(target.NodeId, c.After.NodeId) << '"' << c.Value << '"';
        EXPECT_EQ(target.UseCurrentNode, c.After.UseCurrentNode) << '"' << c.Value << '"';
    }

    // With no "Target" entry present, both fields must keep their values, even this mix of an id
    // and a set flag.
    SQSActionTarget untouched{12, true};
    Attributes->clear();
    untouched.deserializeAttribute(Attributes, "Target", Smgr);
    EXPECT_EQ(untouched.NodeId, 12);
    EXPECT_TRUE(untouched.UseCurrentNode);
}

TEST_F(ActionTarget, AttributeRoundTripKeepsTheTarget)
{
    // Id 57 has no node in this scene, so it must survive without a name to stand for it.
    const SQSActionTarget targets[] = {{12, false}, {-1, true}, {-1, false}, {57, false}};
    for (const SQSActionTarget& original : targets)
    {
        Attributes->clear();
        original.serializeAttribute(Attributes, "Target", Smgr);
        // Editing tools write the attributes and read them back into the same action.
        SQSActionTarget copy = original;
        copy.deserializeAttribute(Attributes, "Target", Smgr);
        EXPECT_EQ(copy.NodeId, original.NodeId);
        EXPECT_EQ(copy.UseCurrentNode, original.UseCurrentNode);
    }
    Attributes->clear();
    SQSActionTarget{12, false}.serializeAttribute(Attributes, "Target", Smgr);
    // Id 12 is written as the name of its node, not as the number.
    EXPECT_STREQ(Attributes->getAttributeAsEnumeration("Target"), "door");
}

} // namespace
