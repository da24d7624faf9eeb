/*
 * Steps movement behaviours on scene nodes at hand-picked times and compares the resulting
 * positions, rotations, camera targets and log entries with expected values. The base fixture
 * makes a device and one plain node for each test. The derived fixture adds a path that the
 * path-following tests look up by name. Later tests take one set of configured behaviours through
 * records, attributes, clones and restarts, and compare record bytes or node transforms. Test code
 * drops its own reference to what it creates with new or through the factory, while nodes in the
 * scene live until the device is dropped.
 */
#include "../actions/TestActions.h"
#include "../nodes/NodeTestScene.h"

#include "behaviours/CTarnoAnimatorFlyCircle.h"
#include "behaviours/CTarnoAnimatorFlyStraight.h"
#include "behaviours/CTarnoAnimatorFollowPath.h"
#include "behaviours/CTarnoAnimatorRotation.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "nodes/CTarnoPathSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// A stock scene manager: its engine time is 0, so every behaviour starts at time 0 and the
// tests give the times.
class MovementBehaviours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null driver opens no window and draws nothing, yet still supplies the scene manager,
        // file system and parameters the tests use.
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
        Node = Smgr->addEmptySceneNode();
    }
    void TearDown() override { Device->drop(); }

    //! Gives the behaviour to a node and steps it at each time.
    static void run(ISceneNode* node, ISceneNodeAnimator* behaviour, std::vector<u32> times)
    {
        // Calls the behaviour directly without attaching it, so one instance can drive several
        // nodes in turn. Tests that expect a behaviour to leave its node use addAnimator and
        // OnAnimate instead.
        for (u32 time : times)
            behaviour->animateNode(node, time);
    }

    // The record body serves as a fingerprint: two behaviours count as equal when their bytes
    // match. The behaviour must also implement ITarnoSerializationSupport, because the result of
    // the cast is used unchecked.
    static std::vector<u8> bodyOf(ISceneNodeAnimator* behaviour)
    {
        CTarnoSerializer writer;
        dynamic_cast<ITarnoSerializationSupport*>(behaviour)->writeBody(writer);
        return writer.data();
    }

    void readBody(ITarnoSerializationSupport& record, std::vector<u8> bytes)
    {
        // The false argument leaves the memory with the vector, so the file must be dropped before
        // bytes goes out of scope, as happens below.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "body", false);
        {
            // The inner block ends the reader's life before the file it reads from is dropped.
            CTarnoDeserializer reader(file, Device, nullptr);
            record.readBody(reader);
            // Reading too few bytes fails here too, so a field written but not read back is
            // noticed even when the values look right.
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
    }

    //! An open path named "way" through the points, or a closed one.
    CTarnoPathSceneNode* addPath(std::vector<core::vector3df> points, bool closed = false)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 3, core::vector3df(0, 0, 0),
                                    nullptr};
        auto* path =
            static_cast<CTarnoPathSceneNode*>(CTarnoNodeFactory::create(ETNT_PATH, creation));
        // Gives up the creation reference. The root node, passed as parent, keeps the path alive,
        // so the pointer stays usable for the rest of the test.
        path->drop();
        path->setName("way");
        const long unread = readNodeBody(Device, *path,
                                         [&](CTarnoSerializer& writer)
                                         {
                                             // The body is written in the order the path node
                                             // reads it, with the point count just before the
                                             // points. A change to that order in the node has to
                                             // be repeated here.
                                             writer.writeBox3(core::aabbox3df(-5, -5, -5, 5, 5, 5));
                                             writer.writeFloat32(0.5f);
                                             writer.writeBool8(closed);
                                             writer.writeInt32(0);
                                             writer.writeInt32(static_cast<s32>(points.size()));
                                             for (const core::vector3df& point : points)
                                                 writer.writeVector3(point);
                                         });
        // The helper returns how many bytes were left over; anything but 0 means the layout above
        // and the node's reader disagree.
        EXPECT_EQ(unread, 0);
        return path;
    }

    //! A list of one logging test action.
    static IQSActionHandler* loggingList(std::vector<std::string>* log)
    {
        auto* list = new CQSActionHandler();
        auto* action = new CTestActionA(log, "ran");
        list->addAction(action);
        // The list holds its own reference after addAction. The list itself is returned with the
        // creation reference, so each caller drops it once it has been handed on.
        action->drop();
        return list;
    }

    STestActionTypes Types;
    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    ISceneNode* Node = nullptr;
};

// Allows a difference of 0.001 on each axis, which absorbs float rounding from sines, slerps and
// many small steps.
void expectNear(const core::vector3df& actual, const core::vector3df& expected, const char* what)
{
    EXPECT_TRUE(actual.equals(expected, 0.001f))
        << what << ": (" << actual.X << ", " << actual.Y << ", " << actual.Z << ") instead of ("
        << expected.X << ", " << expected.Y << ", " << expected.Z << ")";
}

// Fixed steps of 10 ms up to each time, as a --fixed-step run gives them.
std::vector<u32> stepsTo(u32 endMs)
{
    std::vector<u32> times;
    for (u32 t = 0; t < endMs; t += 10)
        times.push_back(t);
    // The end time is added separately so that it is reached exactly and once: 0 gives {0}, 25
    // gives {0, 10, 20, 25}, and 1000 gives 101 entries ending in 990, 1000.
    times.push_back(endMs);
    return times;
}

TEST_F(MovementBehaviours, PositionsAndRotationsAfterFixedStepsFollowTheFormulas)
{
    // A circle of radius 10 that turns a quarter each second.
    auto circle = [](core::vector3df centre, core::vector3df axis)
    {
        // Captures by value, since the returned function runs after centre and axis have gone out
        // of scope.
        return [=](ISceneManager* smgr)
        {
            auto* circle = new CTarnoAnimatorFlyCircle(smgr, nullptr);
            circle->Center = centre;
            circle->Direction = axis;
            // Speed is in radians per millisecond, so 1000 ms gives a quarter turn. Radius keeps
            // its constructor value, and the expected positions below hold only if that is 10.
            circle->Speed = core::HALF_PI / 1000.f;
            return circle;
        };
    };
    struct SCase
    {
        const char* What;
        std::function<ISceneNodeAnimator*(ISceneManager*)> Make;
        u32 EndMs;
        core::vector3df Position;
        core::vector3df Rotation;
    };
    // The expected values follow from the elapsed time. Rotation is degrees per 10 ms, so 1 over
    // 1000 ms gives 100. A looping line at 1250 of 1000 ms is at 250 ms, a quarter of 10, hence
    // 2.5. A circle about Y starts at centre minus 10 on X and passes plus 10 on Z a quarter
    // later. Its axis (0, 2, 0) is not of unit length, yet the distance stays 10.
    const std::vector<SCase> cases = {
        {"rotation (0, 1, 0) for a second",
         [](ISceneManager* smgr)
         {
             auto* rotation = new CTarnoAnimatorRotation(smgr, nullptr);
             rotation->Rotation = {0, 1, 0};
             return rotation;
         },
         1000,
         {},
         {0, 100, 0}},
        {"straight line half way",
         [](ISceneManager* smgr)
         {
             auto* straight = new CTarnoAnimatorFlyStraight(smgr, nullptr);
             straight->End = {10, 0, 0};
             straight->TimeForWay = 1000;
             straight->Loop = false;
             return straight;
         },
         500,
         {5, 0, 0},
         {}},
        {"straight line past its end, not looping",
         [](ISceneManager* smgr)
         {
             auto* straight = new CTarnoAnimatorFlyStraight(smgr, nullptr);
             straight->End = {10, 0, 0};
             straight->TimeForWay = 1000;
             straight->Loop = false;
             return straight;
         },
         1500,
         {10, 0, 0},
         {}},
        {"straight line past its end, looping",
         [](ISceneManager* smgr)
         {
             auto* straight = new CTarnoAnimatorFlyStraight(smgr, nullptr);
             straight->Start = {0, 2, 0};
             straight->End = {0, 2, 10};
             // Loop is not set here, so this case also relies on looping being the constructor's
             // default.
             straight->TimeForWay = 1000;
             return straight;
         },
         1250,
         {0, 2, 2.5f},
         {}},
        {"circle about Y at its start", circle({1, 2, 3}, {0, 2, 0}), 0, {-9, 2, 3}, {}},
        {"circle about Y after a quarter turn", circle({1, 2, 3}, {0, 2, 0}), 1000, {1, 2, 13}, {}},
        {"circle about Y after half a turn", circle({1, 2, 3}, {0, 2, 0}), 2000, {11, 2, 3}, {}},
        {"circle about X after a quarter turn",
         circle({0, 0, 0}, {1, 0, 0}),
         1000,
         {0, 0, -10},
         {}},
        {"circle about no axis stays at its centre",
         circle({4, 5, 6}, {0, 0, 0}),
         1000,
         {4, 5, 6},
         {}},
    };
    for (const SCase& c : cases)
    {
        // A new node per case keeps the position or rotation of one case from leaking into the
        // next, as many behaviours change only one of the two.
        ISceneNode* node = Smgr->addEmptySceneNode();
        ISceneNodeAnimator* behaviour = c.Make(Smgr);
        run(node, behaviour, stepsTo(c.EndMs));
        expectNear(node->getPosition(), c.Position, c.What);
        expectNear(node->getRotation(), c.Rotation, c.What);
        behaviour->drop();
    }
}

TEST_F(MovementBehaviours, AStraightLineArrivesOnceAndDoesWhatItsActionAsked)
{
    std::vector<std::string> log;
    ISceneNode* bullet = Smgr->addEmptySceneNode();
    auto* straight = new CTarnoAnimatorFlyStraight(Smgr, nullptr);
    straight->End = {0, 0, 30};
    straight->TimeForWay = 300;
    straight->Loop = false;
    IQSActionHandler* list = loggingList(&log);
    // The limit of 0 means no limit: arrival at 300 ms still runs the list.
    straight->setImpactActions(list, 0);
    list->drop();
    straight->setActionSceneManager(Smgr);
    straight->setRemoveWhenDone(true);
    bullet->addAnimator(straight);
    // From here the node holds the last reference. The behaviour is removed on arrival, so the
    // pointer must not be used after the steps below.
    straight->drop();

    // The steps at 400 and 500 come after arrival at 300 and would show up as further log entries
    // if the list ran again.
    for (u32 time : {100u, 200u, 300u, 400u, 500u})
        bullet->OnAnimate(time);
    EXPECT_EQ(log.size(), 1u) << "the impact list runs once, on arrival";
    EXPECT_TRUE(bullet->getAnimators().empty()) << "removed when done";
    // Arrival also publishes the impact point in the scene manager's parameters, where it can be
    // read after the behaviour has gone.
    expectNear(Smgr->getParameters()->getAttributeAsVector3d(
                   CTarnoAnimatorFlyStraight::ImpactPositionParameter),
               {0, 0, 30}, "impact position");
    Smgr->getParameters()->clear();
}

TEST_F(MovementBehaviours, ImpactActionsRunOnlyWithinTheirTimeLimit)
{
    std::vector<std::string> log;
    auto* straight = new CTarnoAnimatorFlyStraight(Smgr, nullptr);
    straight->TimeForWay = 300;
    straight->Loop = false;
    IQSActionHandler* list = loggingList(&log);
    // The way takes 300 ms and the limit is 250, so arrival is already too late. The first step
    // past the end, at 400, must not run the list, and neither may the one at 500.
    straight->setImpactActions(list, 250);
    list->drop();
    run(Node, straight, {100, 400, 500});
    EXPECT_TRUE(log.empty()) << "arrived after the limit";
    straight->drop();
}

TEST_F(MovementBehaviours, AStraightLineOfNoTimeIsAtItsEndAtOnce)
{
    auto* straight = new CTarnoAnimatorFlyStraight(Smgr, nullptr);
    straight->End = {1, 2, 3};
    // A share of the way such as 10 / 0 has no value, so a duration of zero needs a result of its
    // own: the end point, even though looping is left at its default.
    straight->TimeForWay = 0;
    run(Node, straight, {0, 10});
    expectNear(Node->getPosition(), {1, 2, 3}, "zero time, looping");
    straight->drop();
}

TEST_F(MovementBehaviours, MovingTheTargetInsteadMovesOnlyACamerasTarget)
{
    ICameraSceneNode* camera = Smgr->addCameraSceneNode(nullptr, {0, 0, -5}, {0, 0, 0});
    auto* straight = new CTarnoAnimatorFlyStraight(Smgr, nullptr);
    straight->End = {10, 0, 0};
    straight->TimeForWay = 100;
    // Without this, 200 ms on a 100 ms way would wrap round to the start and the expected target
    // of 10 would not be reached.
    straight->Loop = false;
    straight->setMoveTargetInstead(true);
    run(camera, straight, {200});
    // The same behaviour on a node that is no camera has no target to move, and it must not fall
    // back to moving the node.
    run(Node, straight, {200});
    expectNear(camera->getTarget(), {10, 0, 0}, "camera target");
    expectNear(camera->getPosition(), {0, 0, -5}, "camera position");
    expectNear(Node->getPosition(), {0, 0, 0}, "plain node");
    straight->drop();
}

TEST_F(MovementBehaviours, RotatingToATargetSlerpsThenSetsItAndLeaves)
{
    auto* rotation = new CTarnoAnimatorRotation(Smgr, nullptr);
    Node->addAnimator(rotation);
    rotation->drop();
    // Takes the target, the starting rotation and the duration. Half of a 90 degree turn about a
    // single axis is 45, so the slerp can be checked with plain angles.
    rotation->setRotationTarget({0, 90, 0}, {0, 0, 0}, 1000);
    Node->OnAnimate(500);
    expectNear(Node->getRotation(), {0, 45, 0}, "half way");
    // One millisecond past the end, the exact target is set and the behaviour removes itself. That
    // frees it, since the test dropped its own reference earlier.
    Node->OnAnimate(1001);
    expectNear(Node->getRotation(), {0, 90, 0}, "past the end");
    EXPECT_TRUE(Node->getAnimators().empty());
}

// Follow path: the node reaches the path's own points at the times the settings give.
class FollowPath : public MovementBehaviours
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as addPath needs both the device and the scene
        // manager.
        MovementBehaviours::SetUp();
        Path = addPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    }

    // Returns a behaviour that knows its path only by name, so the path node must be in the scene
    // when the behaviour is stepped. The caller drops it.
    CTarnoAnimatorFollowPath* follow(s32 mode)
    {
        auto* follow = new CTarnoAnimatorFollowPath(Smgr, nullptr);
        follow->PathToFollow = "way";
        follow->TimeNeeded = 1000;
        follow->WhenEndReached = mode;
        return follow;
    }

    //! The position after binding at time 0 and stepping to each time.
    core::vector3df positionAfter(CTarnoAnimatorFollowPath* follow, std::vector<u32> times)
    {
        // The extra step at 0 lets the behaviour find its path and start its clock before the
        // times that matter. Calling this again on the same behaviour takes its time back to 0.
        times.insert(times.begin(), 0);
        run(Node, follow, times);
        return Node->getPosition();
    }

    // Expected points come from the path node itself, so these tests check how time maps to a path
    // parameter and not the shape of the curve.
    core::vector3df pathAt(f32 t) const { return Path->getPointOnPath(t, false); }

    CTarnoPathSceneNode* Path = nullptr;
};

TEST_F(FollowPath, TheNodeIsAtThePathsPointForTheElapsedShareOfTheTime)
{
    using E = CTarnoAnimatorFollowPath;
    struct SCase
    {
        s32 Mode;
        s32 DisplacementMs;
        u32 TimeMs;
        f32 Parameter;
    };
    // The parameter is time plus displacement over 1000 ms. In the modes that start again only the
    // remainder counts: 1750 gives 0.75, 250 with a displacement of 500 also gives 0.75, and 2500
    // gives 0.5. The other modes hold at 1 once the end is passed. The two action modes are run
    // without giving them a list, which must do no harm.
    const SCase cases[] = {
        {E::EWER_START_AGAIN, 0, 250, 0.25f},
        {E::EWER_START_AGAIN, 0, 1750, 0.75f},
        {E::EWER_START_AGAIN, 500, 250, 0.75f},
        {E::EWER_STOP, 0, 1750, 1.f},
        {E::EWER_SWITCH_TO_CAMERA, 0, 3000, 1.f},
        {E::EWER_STOP_AND_DO_ACTION, 0, 1500, 1.f},
        {E::EWER_START_AGAIN_AND_DO_ACTION, 0, 2500, 0.5f},
    };
    for (const SCase& c : cases)
    {
        CTarnoAnimatorFollowPath* f = follow(c.Mode);
        f->TimeDisplacement = c.DisplacementMs;
        expectNear(positionAfter(f, {c.TimeMs}), pathAt(c.Parameter),
                   (std::to_string(c.Mode) + " at " + std::to_string(c.TimeMs)).c_str());
        f->drop();
    }
}

TEST_F(FollowPath, LapActionsRunOncePerLapAndStopActionsOnce)
{
    for (s32 mode : {CTarnoAnimatorFollowPath::EWER_START_AGAIN_AND_DO_ACTION,
                     CTarnoAnimatorFollowPath::EWER_STOP_AND_DO_ACTION})
    {
        std::vector<std::string> log;
        CTarnoAnimatorFollowPath* f = follow(mode);
        IQSActionHandler* list = loggingList(&log);
        f->Action.set(list);
        list->drop();
        // 3500 ms at 1000 ms a lap passes the end at 1000, 2000 and 3000, hence three runs when
        // starting again. In the stopping mode only the first passage counts.
        positionAfter(f, stepsTo(3500));
        EXPECT_EQ(log.size(), mode == CTarnoAnimatorFollowPath::EWER_STOP_AND_DO_ACTION ? 1u : 3u)
            << "mode " << mode;
        f->drop();
    }
}

TEST_F(FollowPath, AClosedPathGoesRoundWhateverTheEndMode)
{
    CTarnoPathSceneNode* ring = addPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, true);
    // addPath names every path "way", which the fixture's own path already uses. Renaming makes
    // the lookup unambiguous.
    ring->setName("ring");
    CTarnoAnimatorFollowPath* f = follow(CTarnoAnimatorFollowPath::EWER_STOP);
    f->PathToFollow = "ring";
    // On a closed path the stop mode does not hold the node at the end: 1250 ms wraps to 250, a
    // quarter of the second lap.
    expectNear(positionAfter(f, {1250}), ring->getPointOnPath(0.25f, false), "second lap");
    f->drop();
}

TEST_F(FollowPath, WithoutAPathNodeOfThatNameNothingMoves)
{
    // A node can carry the right name and still be no path, so finding the name is not enough; the
    // type has to match as well.
    Smgr->addEmptySceneNode()->setName("not a path");
    for (const char* name : {"", "not a path", "nowhere"})
    {
        CTarnoAnimatorFollowPath* f = follow(0);
        f->PathToFollow = name;
        // Starting away from the origin makes it visible if the node were reset to zero rather
        // than left alone.
        Node->setPosition({7, 7, 7});
        expectNear(positionAfter(f, {250, 500}), {7, 7, 7}, name);
        f->drop();
    }
}

TEST_F(FollowPath, AtTheEndTheActiveCameraSwitchesOnce)
{
    ICameraSceneNode* first = Smgr->addCameraSceneNode();
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 4, core::vector3df(5, 5, 5),
                                nullptr};
    ISceneNode* next = CTarnoNodeFactory::create(ETNT_CAMERA, creation);
    next->drop();
    next->setName("next");
    // Set explicitly, so the result does not depend on whether adding either camera changed the
    // active one.
    Smgr->setActiveCamera(first);
    CTarnoAnimatorFollowPath* f = follow(CTarnoAnimatorFollowPath::EWER_SWITCH_TO_CAMERA);
    f->Camera = "next";
    positionAfter(f, {500});
    EXPECT_EQ(Smgr->getActiveCamera(), first);
    positionAfter(f, {1500});
    EXPECT_EQ(Smgr->getActiveCamera(), next);
    Smgr->setActiveCamera(first);
    // Uses run and not positionAfter, because the latter would first step back to 0. Time goes on
    // from 1500 to 2000, still past the end, and the camera chosen by hand must stay active.
    run(Node, f, {2000});
    EXPECT_EQ(Smgr->getActiveCamera(), first) << "only the first time";
    f->drop();
}

TEST_F(FollowPath, AnInactiveCameraWaitsAtTheStartAndStartsOverWhenActive)
{
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 4, core::vector3df(5, 5, 5),
                                nullptr};
    ISceneNode* camera = CTarnoNodeFactory::create(ETNT_CAMERA, creation);
    camera->drop();
    ICameraSceneNode* other = Smgr->addCameraSceneNode();
    Smgr->setActiveCamera(other);
    CTarnoAnimatorFollowPath* f = follow(CTarnoAnimatorFollowPath::EWER_START_AGAIN);
    // The camera is stepped while another one is active. It is placed at the start of the path,
    // and the 300 ms that pass do not count.
    run(camera, f, {0, 300});
    expectNear(camera->getPosition(), pathAt(0), "inactive");
    Smgr->setActiveCamera(static_cast<ICameraSceneNode*>(camera));
    // The clock starts at the first step taken while active, so 1250 is 250 ms into the way, a
    // parameter of 0.25.
    run(camera, f, {1000, 1250});
    expectNear(camera->getPosition(), pathAt(0.25f), "a quarter after becoming active");
    Smgr->setActiveCamera(other);
    run(camera, f, {1500});
    Smgr->setActiveCamera(static_cast<ICameraSceneNode*>(camera));
    run(camera, f, {2000, 2500});
    expectNear(camera->getPosition(), pathAt(0.5f), "started over");
    f->drop();
}

TEST_F(FollowPath, LookingIntoTheDirectionTurnsTheNodeAlongThePath)
{
    addPath({{0, 0, 0}, {10, 0, 0}})->setName("line");
    CTarnoAnimatorFollowPath* f = follow(0);
    f->PathToFollow = "line";
    f->LookIntoMovementDirection = true;
    f->AdditionalRotation = {0, 0, 30};
    positionAfter(f, {500});
    // The roll turns the node about its own forward axis, then the heading turns it to +X.
    core::matrix4 rotation;
    // Compares turned axes and not Euler angles, since several angle triples can describe the same
    // orientation.
    rotation.setRotationDegrees(Node->getRotation());
    core::vector3df forward(0, 0, 1);
    core::vector3df up(0, 1, 0);
    rotation.rotateVect(forward);
    rotation.rotateVect(up);
    expectNear(forward, {1, 0, 0}, "forward along the path");
    // The roll of 30 degrees takes up to (-0.5, 0.866, 0), and the heading that turns +Z to +X
    // then takes -X to +Z, which leaves (0, 0.866, 0.5). Applying the two in the other order would
    // give a different up vector.
    expectNear(up, {0, 0.8660254f, 0.5f}, "rolled by the additional rotation");
    f->drop();
}

// Every movement behaviour with settings away from the defaults.
std::vector<ISceneNodeAnimator*> configuredMovements(ISceneManager* smgr,
                                                     std::vector<std::string>* log)
{
    auto* rotation = new CTarnoAnimatorRotation(smgr, nullptr);
    rotation->Rotation = {1, 2, 3};
    auto* straight = new CTarnoAnimatorFlyStraight(smgr, nullptr);
    straight->Start = {1, 1, 1};
    straight->End = {5, 1, 1};
    straight->TimeForWay = 700;
    straight->Loop = false;
    auto* circle = new CTarnoAnimatorFlyCircle(smgr, nullptr);
    circle->Center = {1, 2, 3};
    circle->Direction = {1, 0, 0};
    circle->Radius = 4;
    circle->Speed = 0.002f;
    auto* follow = new CTarnoAnimatorFollowPath(smgr, nullptr);
    // This name matches the path made by the FollowPath fixture, so stepping the behaviour moves a
    // node only in tests that use that fixture.
    follow->PathToFollow = "way";
    follow->TimeNeeded = 900;
    follow->LookIntoMovementDirection = true;
    follow->AdditionalRotation = {0, 10, 0};
    follow->WhenEndReached = CTarnoAnimatorFollowPath::EWER_STOP_AND_DO_ACTION;
    follow->Camera = "cam";
    follow->TimeDisplacement = 120;
    auto* list = new CQSActionHandler();
    auto* action = new CTestActionA(log, "ran");
    action->Value = 6;
    list->addAction(action);
    action->drop();
    follow->Action.set(list);
    list->drop();
    // The order matters: the record layout test takes the follow-path behaviour by index 3. The
    // caller owns one reference to each. The log must outlive any step that can run the action,
    // which keeps a pointer to it.
    return {rotation, straight, circle, follow};
}

TEST_F(FollowPath, RecordsAttributesAndClonesAgree)
{
    std::vector<std::string> log;
    for (ISceneNodeAnimator* behaviour : configuredMovements(Smgr, &log))
    {
        const s32 type = behaviour->getType();
        SCOPED_TRACE(type);
        const std::vector<u8> bytes = bodyOf(behaviour);

        // The type number alone must be enough for the factory to make a blank behaviour of the
        // same kind, which is then filled from the record.
        ISceneNodeAnimator* read = CTarnoBehaviourFactory::create(type, Smgr, nullptr);
        ASSERT_NE(read, nullptr);
        readBody(*dynamic_cast<ITarnoSerializationSupport*>(read), bytes);
        EXPECT_EQ(bodyOf(read), bytes);

        ISceneNodeAnimator* viaAttributes = CTarnoBehaviourFactory::create(type, Smgr, nullptr);
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        behaviour->serializeAttributes(attributes);
        viaAttributes->deserializeAttributes(attributes);
        // Goes from attributes back to record bytes, so a setting missing from either attribute
        // method shows up as a difference, given that its value is not the default.
        EXPECT_EQ(bodyOf(viaAttributes), bytes);
        attributes->drop();

        ISceneNodeAnimator* clone = behaviour->createClone(Node, Smgr);
        EXPECT_EQ(bodyOf(clone), bytes);

        for (ISceneNodeAnimator* made : {read, viaAttributes, clone, behaviour})
            made->drop();
    }
}

TEST_F(FollowPath, TheFollowPathRecordKeepsItsOrderAndOneByteEndMode)
{
    std::vector<std::string> log;
    std::vector<ISceneNodeAnimator*> movements = configuredMovements(Smgr, &log);
    const std::vector<u8> bytes = bodyOf(movements[3]);
    // time, look, "way", only-when-active, additional rotation, mode byte, "cam", flags,
    // displacement
    const size_t modeAt = 4 + 1 + (4 + 3) + 1 + 12;
    // Flags take 4 bytes from offset 33 and the displacement 4 from offset 37, which ends at 41.
    // Being longer than 41 means that the action list follows.
    ASSERT_GT(bytes.size(), modeAt + 1 + 7 + 8);
    EXPECT_EQ(bytes[modeAt], 4);
    EXPECT_EQ(bytes[modeAt + 1 + 7], 1) << "flags: a displacement follows";
    // Integers are stored low byte first, so a displacement of 120 shows in the first of its four
    // bytes.
    EXPECT_EQ(bytes[modeAt + 1 + 7 + 4], 120);

    // A record without a displacement and in a mode without a list ends after the flags.
    auto* plain = new CTarnoAnimatorFollowPath(Smgr, nullptr);
    CTarnoSerializer old;
    old.writeInt32(800);
    old.writeBool8(false);
    old.writeString("way");
    old.writeBool8(true);
    old.writeVector3({0, 0, 0});
    old.writeUInt8(1);
    old.writeString("");
    old.writeInt32(0);
    // The end check inside readBody matters here: with flags of 0 and a mode without a list, the
    // reader must not look for a displacement or an action list.
    readBody(*plain, old.data());
    EXPECT_EQ(plain->TimeNeeded, 800);
    EXPECT_EQ(plain->WhenEndReached, CTarnoAnimatorFollowPath::EWER_STOP);
    EXPECT_EQ(plain->TimeDisplacement, 0);
    plain->drop();
    for (ISceneNodeAnimator* movement : movements)
        movement->drop();
}

TEST_F(FollowPath, RestartingLeavesThemAsTheyWereAndClonesMoveOnTheirOwn)
{
    std::vector<std::string> log;
    std::vector<ISceneNodeAnimator*> movements = configuredMovements(Smgr, &log);
    for (ISceneNodeAnimator* behaviour : movements)
    {
        SCOPED_TRACE(behaviour->getType());
        ISceneNode* original = Smgr->addEmptySceneNode();
        ISceneNode* restarted = Smgr->addEmptySceneNode();
        ISceneNode* cloned = Smgr->addEmptySceneNode();
        // The twin shares the original's settings but has its own node and clock. The original is
        // then the reference for what the restarted one should do.
        ISceneNodeAnimator* twin = behaviour->createClone(restarted, Smgr);
        ISceneNodeAnimator* clone = behaviour->createClone(cloned, Smgr);
        original->addAnimator(behaviour);
        restarted->addAnimator(twin);
        cloned->addAnimator(clone);
        twin->drop();
        clone->drop();

        for (u32 time : {0u, 200u, 400u})
        {
            original->OnAnimate(time);
            restarted->OnAnimate(time);
        }
        // Restarts the twin between the steps at 400 and 600. Its node must still match the
        // original at 800, so the restart may not shift the motion.
        CTarnoBehaviourServices::restartBehaviours(restarted);
        cloned->OnAnimate(0);
        for (u32 time : {600u, 800u})
        {
            original->OnAnimate(time);
            restarted->OnAnimate(time);
        }
        // The clone stops at 300 ms while the original is at 800. For the rotation that is (30,
        // 60, 90) against (80, 160, 240). Some behaviours change only the position and others only
        // the rotation, so a difference in either is enough.
        cloned->OnAnimate(300);
        expectNear(restarted->getPosition(), original->getPosition(), "restarted position");
        expectNear(restarted->getRotation(), original->getRotation(), "restarted rotation");
        EXPECT_FALSE(cloned->getPosition().equals(original->getPosition()) &&
                     cloned->getRotation().equals(original->getRotation()))
            << "the clone's node went its own way";
        behaviour->drop();
    }
}

} // namespace
