/*
 * Sends movement behaviours, and the shoot action, from object to bytes to named JSON fields and
 * back. Objects are set up with values away from their defaults, bodyOf writes them, and the codec
 * found for the type both dumps and compiles, so equal bytes show that the two directions agree.
 * Further checks on single fields guard the names and choice texts, which a round trip cannot do:
 * a wrong name used in both directions would still give the same bytes.
 */
#include "../actions/TestActions.h"

#include "behaviours/CTarnoAnimator3rdPersonCamera.h"
#include "behaviours/CTarnoAnimatorCameraModelViewer.h"
#include "behaviours/CTarnoAnimatorFlyCircle.h"
#include "behaviours/CTarnoAnimatorFlyStraight.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionShoot.h"
#include "behaviours/CTarnoAnimatorFollowPath.h"
#include "behaviours/CTarnoAnimatorGameAI.h"
#include "behaviours/CTarnoAnimatorKeyboardControlled.h"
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

// The behaviours are locals without a scene manager, since writing a body needs only their fields.
// They are changed first, then written in one loop, then written again for the checks on single
// fields.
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
    // This choice runs actions at the end of the path, so the list set below goes with it; its
    // text form is checked further down.
    follow.WhenEndReached = CTarnoAnimatorFollowPath::EWER_START_AGAIN_AND_DO_ACTION;
    follow.TimeDisplacement = 120;
    auto* list = new CQSActionHandler();
    auto* action = new CTestActionA();
    action->Value = 6;
    list->addAction(action);
    // addAction and set take references of their own, so the test drops its reference after each
    // hand-over and the behaviour ends up holding the list.
    action->drop();
    follow.Action.set(list);
    list->drop();

    CTarnoAnimatorKeyboardControlled keyboard(nullptr, nullptr);
    keyboard.RunAnimation = "run";
    keyboard.UseAcceleration = true;
    CTarnoAnimatorCameraModelViewer viewer(nullptr, nullptr);
    viewer.AllowZooming = true;
    viewer.MinZoom = 30.f;
    CTarnoAnimator3rdPersonCamera third(nullptr, nullptr);
    third.ObjectToFollow = 4;
    third.FollowMode = CTarnoAnimator3rdPersonCamera::EFM_FROM_BEHIND_FIXED_ROTATION;

    CTarnoAnimatorGameAI walker(nullptr, nullptr);
    walker.Mode = CTarnoAnimatorGameAI::EM_WALK_ALONG_PATH;
    walker.PathToFollow = 3;
    walker.Tags = "orc";

    // Pairs each object with the type its codec is registered under. The pointers refer to the
    // locals above and own nothing.
    const std::pair<ETarnoBehaviourType, ITarnoSerializationSupport*> behaviours[] = {
        {ETBT_ROTATION, &rotation},
        {ETBT_FLY_STRAIGHT, &straight},
        {ETBT_FLY_CIRCLE, &circle},
        {ETBT_FOLLOW_PATH, &follow},
        {ETBT_KEYBOARD_CONTROLLED, &keyboard},
        {ETBT_CAMERA_MODEL_VIEWER, &viewer},
        {ETBT_3RD_PERSON_CAMERA, &third},
        {ETBT_GAME_AI, &walker},
    };
    for (const auto& [type, behaviour] : behaviours)
    {
        // Names the type in a failure message, as the assertions in the loop look alike for all
        // entries.
        SCOPED_TRACE(type);
        const std::vector<u8> bytes = bodyOf(*behaviour);
        const qsdoc::SJsonBodyCodec* codec = qsdoc::findBehaviourCodec(type);
        const qsdoc::json fields = qsdoc::dumpBody(codec, bytes);
        // Raw bytes under "data" would pass the comparison below without any field being
        // understood.
        ASSERT_FALSE(fields.contains("data")) << fields.dump();
        CTarnoSerializer compiled;
        qsdoc::compileBody(codec, fields, compiled, "/body");
        EXPECT_EQ(compiled.data(), bytes) << fields.dump();
    }

    // From here on the texts and numbers an author sees are pinned down, one by one.
    const qsdoc::json fields =
        qsdoc::dumpBody(qsdoc::findBehaviourCodec(ETBT_FOLLOW_PATH), bodyOf(follow));
    EXPECT_EQ(fields["WhenEndReached"], "Start Again and do Action");
    EXPECT_EQ(fields["TimeDisplacement"], 120);
    // The action's own field appears inside the behaviour's "Action" array, so the nested list was
    // decoded too and not kept as bytes.
    EXPECT_EQ(fields["Action"][0]["Value"], 6);
    EXPECT_EQ(qsdoc::dumpBody(qsdoc::findBehaviourCodec(ETBT_3RD_PERSON_CAMERA),
                              bodyOf(third))["FollowMode"],
              "Follow from behind, fixed rotation");
    // 30 is exact as a float, so plain equality is enough.
    EXPECT_EQ(qsdoc::dumpBody(qsdoc::findBehaviourCodec(ETBT_CAMERA_MODEL_VIEWER),
                              bodyOf(viewer))["MinZoom"],
              30.f);
    EXPECT_EQ(qsdoc::dumpBody(qsdoc::findBehaviourCodec(ETBT_GAME_AI), bodyOf(walker))["Mode"],
              "Walk along a Path");
    CTarnoSerializer refused;
    // 300 does not fit into one byte, whose highest value is 255; cutting it down would store 300
    // - 256 = 44, a different mode, without a word.
    EXPECT_THROW(qsdoc::compileBody(qsdoc::findBehaviourCodec(ETBT_FOLLOW_PATH),
                                    {{"WhenEndReached", 300}}, refused, "/body"),
                 CQsdocError)
        << "the end mode is one byte";
}

// The shoot body varies in length: a flags value tells which optional groups follow. One action
// without such groups and one with several go through the same round trip.
TEST(ShootActionJson, TheOptionalGroupsDumpAsTheirFieldsAndCompileBack)
{
    // Left at its defaults, this one has no optional group to write, which the size check below
    // depends on.
    CQSActionShoot plain;
    CQSActionShoot full;
    full.ShootType = CQSActionShoot::EST_BULLET;
    full.ShootFromId = 4;
    full.ShootToCameraTarget = true;
    full.ShootPositionDisplacement = {0, 1, 0};
    auto* list = new CQSActionHandler();
    // A shoot action nested in the impact list of another makes the codec call itself for the
    // inner list.
    auto* nested = new CQSActionShoot();
    list->addAction(nested);
    nested->drop();
    full.ActionOnImpact.set(list);
    list->drop();
    // Dumping and compiling must read the flags alike, otherwise the bytes after them would shift
    // and the comparison fail.
    for (CQSActionShoot* shoot : {&plain, &full})
    {
        const std::vector<u8> bytes = bodyOf(*shoot);
        const qsdoc::SJsonBodyCodec* codec = qsdoc::findActionCodec(EQSAT_SHOOT);
        const qsdoc::json fields = qsdoc::dumpBody(codec, bytes);
        ASSERT_FALSE(fields.contains("data")) << fields.dump();
        CTarnoSerializer compiled;
        qsdoc::compileBody(codec, fields, compiled, "/body");
        EXPECT_EQ(compiled.data(), bytes) << fields.dump();
    }
    // Type, damage, speed, template, range, flags: nothing optional.
    EXPECT_EQ(bodyOf(plain).size(), 24u);
    const qsdoc::json fields = qsdoc::dumpBody(qsdoc::findActionCodec(EQSAT_SHOOT), bodyOf(full));
    EXPECT_EQ(fields["Bullet"], "Use a scene node clone as bullet");
    // 7 is 1 + 2 + 4, so the three lowest flag bits are set for the filled-in action.
    EXPECT_EQ(fields["flags"], 7);
}

} // namespace
