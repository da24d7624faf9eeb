/*
 * Takes event-triggered behaviours from object to bytes, from bytes to JSON fields and back to
 * bytes. bodyOf lets an object write its own body, dumpBody turns those bytes into fields, and
 * compiled writes the fields out again for comparison with the first bytes. A "data" member marks
 * a body kept as raw bytes; that form would also survive the trip, so the tests check for its
 * absence before trusting equal bytes.
 */
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "actions/CQSActionQuitApplication.h"
#include "actions/CQSActionSwitchToScene.h"
#include "behaviours/CTarnoAnimatorOnClick.h"
#include "behaviours/CTarnoAnimatorOnMouseMove.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

std::vector<u8> bodyOf(ITarnoSerializationSupport& object)
{
    CTarnoSerializer writer;
    object.writeBody(writer);
    return writer.data();
}

// Errors from compileBody reach the caller as exceptions, which the test below relies on for its
// null action.
std::vector<u8> compiled(s32 behaviourType, const qsdoc::json& fields)
{
    CTarnoSerializer writer;
    qsdoc::compileBody(qsdoc::findBehaviourCodec(behaviourType), fields, writer, "/body");
    return writer.data();
}

TEST(EventBodiesJson, TriggerBodiesAndTheirActionsDumpAsFieldsAndCompileBack)
{
    CTarnoAnimatorOnClick click(nullptr, nullptr);
    click.NoClickWhenOccluded = false;
    auto* list = new CQSActionHandler();
    auto* hide = new CQSActionMakeSceneNodeInvisible;
    hide->Mode = 0;
    hide->Target.NodeId = 12;
    auto* next = new CQSActionSwitchToScene;
    next->Scene = "Level 2";
    auto* quit = new CQSActionQuitApplication;
    // The list takes its own reference in addAction, so the one from new is dropped here and the
    // list alone keeps the action alive.
    for (IQSAction* action : std::initializer_list<IQSAction*>{hide, next, quit})
    {
        list->addAction(action);
        action->drop();
    }
    click.Action.set(list);
    list->drop();

    // The codec is looked up by the same number, 107, for dumping and compiling; the two
    // directions must agree on the layout.
    const std::vector<u8> bytes = bodyOf(click);
    const qsdoc::json fields = qsdoc::dumpBody(qsdoc::findBehaviourCodec(107), bytes);
    ASSERT_FALSE(fields.contains("data")) << fields.dump();
    EXPECT_EQ(fields["NoClickWhenOccluded"], false);
    const qsdoc::json& actions = fields["Action"];
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0]["typeId"], 0);
    EXPECT_EQ(actions[0]["Visibility change type"], 0);
    EXPECT_EQ(actions[1]["Scene"], "Level 2");
    EXPECT_EQ(actions[2]["typeId"], 14);
    EXPECT_EQ(compiled(107, fields), bytes);

    // Written by hand: a list may be null; an action of a type without a form takes "data".
    qsdoc::json edited = fields;
    edited["Action"][1] = {{"typeId", 7}, {"data", {{"base64", "AQIDBA=="}}}};
    edited["Action"][2] = nullptr;
    EXPECT_THROW(compiled(107, edited), std::exception) << "an action must be an object";
    // With the null entry gone, two actions remain: the untouched first one and the hand-written
    // type 7, whose "data" must come back from the dump unchanged.
    edited["Action"].erase(2);
    const std::vector<u8> handWritten = compiled(107, edited);
    EXPECT_EQ(qsdoc::dumpBody(qsdoc::findBehaviourCodec(107), handWritten), edited);
}

TEST(EventBodiesJson, EveryTriggerTypeHasAReadableFormThatKeepsItsBytes)
{
    for (s32 type : {107, 108, 110, 111, 112, 116})
    {
        SCOPED_TRACE(type);
        ISceneNodeAnimator* behaviour = CTarnoBehaviourFactory::create(type, nullptr, nullptr);
        ASSERT_NE(behaviour, nullptr);
        // The factory returns the animator interface, while writeBody belongs to the serialization
        // interface, hence the cast. The bytes are a copy, so the behaviour can be dropped right
        // after.
        std::vector<u8> bytes = bodyOf(*dynamic_cast<ITarnoSerializationSupport*>(behaviour));
        behaviour->drop();
        const qsdoc::json fields = qsdoc::dumpBody(qsdoc::findBehaviourCodec(type), bytes);
        EXPECT_FALSE(fields.contains("data")) << fields.dump();
        EXPECT_EQ(compiled(type, fields), bytes);

        // A presence flag other than 0 or 1 has no field form: the body stays raw bytes.
        bytes[bytes.size() - 4] = 2;
        // The byte changed is the first of the body's last four, which hold the flag because a
        // newly created behaviour has no actions written after it.
        EXPECT_TRUE(qsdoc::dumpBody(qsdoc::findBehaviourCodec(type), bytes).contains("data"));
    }
}

} // namespace
