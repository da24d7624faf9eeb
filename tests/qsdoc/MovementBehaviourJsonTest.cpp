#include "../actions/TestActions.h"

#include "behaviours/CTarnoAnimatorFlyCircle.h"
#include "behaviours/CTarnoAnimatorFlyStraight.h"
#include "behaviours/CTarnoAnimatorFollowPath.h"
#include "behaviours/CTarnoAnimatorRotation.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

std::vector<u8> bodyOf(ITarnoSerializationSupport& record)
{
    CTarnoSerializer writer;
    record.writeBody(writer);
    return writer.data();
}

TEST(MovementBehaviourJson, EachMovementDumpsAsNamedFieldsAndCompilesBack)
{
    STestActionTypes types;
    CTarnoAnimatorRotation rotation(nullptr, nullptr);
    rotation.Rotation = {1, 2, 3};
    CTarnoAnimatorFlyStraight straight(nullptr, nullptr);
    straight.End = {5, 1, 1};
    straight.Loop = false;
    CTarnoAnimatorFlyCircle circle(nullptr, nullptr);
    circle.Radius = 4;
    CTarnoAnimatorFollowPath follow(nullptr, nullptr);
    follow.PathToFollow = "way";
    follow.WhenEndReached = CTarnoAnimatorFollowPath::EWER_START_AGAIN_AND_DO_ACTION;
    follow.TimeDisplacement = 120;
    auto* list = new CQSActionHandler();
    auto* action = new CTestActionA();
    action->Value = 6;
    list->addAction(action);
    action->drop();
    follow.Action.set(list);
    list->drop();

    const std::pair<ETarnoBehaviourType, ITarnoSerializationSupport*> behaviours[] = {
        {ETBT_ROTATION, &rotation},
        {ETBT_FLY_STRAIGHT, &straight},
        {ETBT_FLY_CIRCLE, &circle},
        {ETBT_FOLLOW_PATH, &follow},
    };
    for (const auto& [type, behaviour] : behaviours)
    {
        SCOPED_TRACE(type);
        const std::vector<u8> bytes = bodyOf(*behaviour);
        const qsdoc::SJsonBodyCodec* codec = qsdoc::findBehaviourCodec(type);
        const qsdoc::json fields = qsdoc::dumpBody(codec, bytes);
        ASSERT_FALSE(fields.contains("data")) << fields.dump();
        CTarnoSerializer compiled;
        qsdoc::compileBody(codec, fields, compiled, "/body");
        EXPECT_EQ(compiled.data(), bytes) << fields.dump();
    }

    const qsdoc::json fields =
        qsdoc::dumpBody(qsdoc::findBehaviourCodec(ETBT_FOLLOW_PATH), bodyOf(follow));
    EXPECT_EQ(fields["WhenEndReached"], "Start Again and do Action");
    EXPECT_EQ(fields["TimeDisplacement"], 120);
    EXPECT_EQ(fields["Action"][0]["Value"], 6);
    CTarnoSerializer refused;
    EXPECT_THROW(qsdoc::compileBody(qsdoc::findBehaviourCodec(ETBT_FOLLOW_PATH),
                                    {{"WhenEndReached", 300}}, refused, "/body"),
                 CQsdocError)
        << "the end mode is one byte";
}

} // namespace
