/*
 * Checks that a behaviour which describes its own fields gets a readable JSON form through its
 * factory entry. The fixture registers a patrol behaviour with the factory for the length of a
 * test, and findBehaviourCodec then supplies a codec for its type. Bodies written by behaviour
 * objects are the reference for dumping, compiling, defaults and refusals. The last test uses a
 * built-in key press behaviour to check how choice values are shown.
 */
#include "../actions/TestActions.h"
#include "../behaviours/CTestPatrolBehaviour.h"

#include "behaviours/CTarnoAnimatorOnKeyPress.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// The patrol test behaviour installed as a factory row, and nothing else for qsdoc.
class DescribedRecordJson : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registration is static and outlives the fixture object, which is why TearDown has to
        // take it back.
        CTarnoBehaviourFactory::setExtraType(
            CTestPatrolBehaviour::Type, [](ISceneManager* smgr, gui::ICursorControl* cursor)
            { return static_cast<ISceneNodeAnimator*>(new CTestPatrolBehaviour(smgr, cursor)); });
    }
    void TearDown() override
    {
        CTarnoBehaviourFactory::setExtraType(CTestPatrolBehaviour::Type, nullptr);
    }

    // Looks the codec up by type on each call, so it depends on the registration made in SetUp.
    static std::vector<u8> compiled(const qsdoc::json& fields)
    {
        CTarnoSerializer writer;
        qsdoc::compileBody(qsdoc::findBehaviourCodec(CTestPatrolBehaviour::Type), fields, writer,
                           "/body");
        return writer.data();
    }

    static std::vector<u8> bodyOf(CTestPatrolBehaviour& patrol)
    {
        CTarnoSerializer writer;
        patrol.writeBody(writer);
        return writer.data();
    }

    // The patrol's OnRoundDone list contains a test action, whose fields are dumped and compiled
    // as well.
    STestActionTypes Types;
};

TEST_F(DescribedRecordJson, ANewBehaviourDumpsAsItsNamedFieldsAndCompilesBack)
{
    CTestPatrolBehaviour patrol(nullptr, nullptr);
    patrol.Rounds = 7;
    patrol.GuardedNodeId = 20;
    auto* list = new CQSActionHandler();
    auto* action = new CTestActionA();
    action->Value = 4;
    list->addAction(action);
    action->drop();
    patrol.OnRoundDone.set(list);
    list->drop();
    // Taken after the list is attached, so the reference bytes include the nested action.
    const std::vector<u8> bytes = bodyOf(patrol);

    const qsdoc::json fields =
        qsdoc::dumpBody(qsdoc::findBehaviourCodec(CTestPatrolBehaviour::Type), bytes);
    ASSERT_FALSE(fields.contains("data")) << fields.dump();
    EXPECT_EQ(fields["Rounds"], 7);
    EXPECT_EQ(fields["Guarded SceneNode"], 20);
    ASSERT_EQ(fields["OnRoundDone"].size(), 1u);
    EXPECT_EQ(fields["OnRoundDone"][0]["Value"], 4);
    EXPECT_EQ(compiled(fields), bytes);

    // A non-zero reserved word has no field form: the body stays bytes.
    std::vector<u8> odd = bytes;
    // One changed byte in an otherwise good body is enough to turn the whole body into data, not
    // just the field it lies in.
    odd[8] = 1;
    EXPECT_TRUE(qsdoc::dumpBody(qsdoc::findBehaviourCodec(CTestPatrolBehaviour::Type), odd)
                    .contains("data"));
}

TEST_F(DescribedRecordJson, LeftOutFieldsTakeTheDefaultsAndUnknownNamesAreRefused)
{
    CTestPatrolBehaviour defaults(nullptr, nullptr);
    // An empty object must equal the body of an untouched behaviour, so the defaults come out the
    // same on both ways.
    EXPECT_EQ(compiled(qsdoc::json::object()), bodyOf(defaults));

    defaults.Rounds = 5;
    // The "chunk" and "typeId" entries are accepted beside the fields and add nothing to the body,
    // although other unknown names are refused.
    EXPECT_EQ(compiled({{"chunk", "behaviour"}, {"typeId", 190}, {"Rounds", 5}}), bodyOf(defaults));

    try
    {
        // Field names are matched by case: "Rounds" is known, "rounds" is not, and the error has
        // to give its path.
        compiled({{"rounds", 5}});
        FAIL() << "a misspelt field compiled";
    }
    catch (const CQsdocError& error)
    {
        EXPECT_NE(std::string(error.what()).find("/body/rounds"), std::string::npos)
            << error.what();
    }
    // A known field with a value of the wrong kind, and below it a body that is not an object.
    EXPECT_THROW(compiled({{"Rounds", "many"}}), CQsdocError);
    EXPECT_THROW(compiled(qsdoc::json::array()), CQsdocError);
}

// A stored 0 or 1 is shown as its literal. The values 5 and -1 have none and stay numbers, so
// unusual stored values remain visible.
TEST(DescribedRecordJsonChoices, ChoicesShowTheirLiteralAndOtherStoredValuesTheirNumber)
{
    const qsdoc::SJsonBodyCodec* codec = qsdoc::findBehaviourCodec(ETBT_ON_KEY_PRESS);
    for (s32 stored : {0, 1, 5, -1})
    {
        CTarnoAnimatorOnKeyPress keys(nullptr, nullptr);
        keys.KeyEvent = stored;
        CTarnoSerializer body;
        keys.writeBody(body);
        const qsdoc::json fields = qsdoc::dumpBody(codec, body.data());
        const qsdoc::json expected = stored == 0   ? qsdoc::json("Key Pressed Down")
                                     : stored == 1 ? qsdoc::json("Key Left Up")
                                                   : qsdoc::json(stored);
        EXPECT_EQ(fields["KeyEvent"], expected) << fields.dump();
    }
    CTarnoSerializer refused;
    // A text that is not one of the literals is refused and not replaced by a default.
    EXPECT_THROW(codec->Compile({{"KeyEvent", "Key Held"}}, refused, "/b"), CQsdocError);
    CTarnoSerializer written;
    codec->Compile({{"KeyEvent", "Key Left Up"}}, written, "/b");
    // "Key Left Up" is choice 1, and KeyEvent comes first in the body, so the first byte is 1.
    EXPECT_EQ(written.data()[0], 1);
}

} // namespace
