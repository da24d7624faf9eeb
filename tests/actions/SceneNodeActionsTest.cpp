/*
 * Exercises scene node actions against a real scene tree on a device with the null video driver,
 * so nothing needs a window. The fixture builds a fresh device, scene manager and two empty nodes
 * per test. A test fills in an action, usually sends it through a write and read of its record,
 * executes the copy with some node as the current one, and compares the tree with expected values.
 * Changes that take time show up only when a test sets the engine clock and draws a frame.
 * Actions, lists and behaviours are reference counted, so the tests drop what they create.
 */
#include "actions/CQSActionChangeSceneNodePosition.h"
#include "actions/CQSActionChangeSceneNodeRotation.h"
#include "actions/CQSActionChangeSceneNodeScale.h"
#include "actions/CQSActionChangeSceneNodeTexture.h"
#include "actions/CQSActionCloneSceneNode.h"
#include "actions/CQSActionDeleteSceneNode.h"
#include "actions/CQSActionDoInTheFuture.h"
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "actions/CQSActionSetActiveCamera.h"
#include "actions/CQSActionSetCameraTarget.h"
#include "actions/CQSActionSetSceneNodeAnimation.h"
#include "behaviours/CTarnoAnimatorTimer.h"
#include "engine/CTarnoAnimationRanges.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarno2DOverlayNode.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "player/CVantorServices.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "tests/support/CMockControlInterface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

// Both ids are above 10 and differ from the ids the tests give to further nodes (42, 50, 51, 60,
// 61, 70), so a lookup by id has one possible answer.
const s32 TargetId = 40;
const s32 OtherId = 41;

class SceneNodeActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
        // A fixed start time lets tests write deadlines as plain numbers: a 500 ms delay queued
        // now is due at 1500.
        Device->getTimer()->setTime(1000);
        Services = new vantor::CVantorServices(Device, nullptr);
        Smgr = scene::CTarnoSceneManager::from(scene::createTarnoSceneManager(Device));
        Node = Smgr->addEmptySceneNode(nullptr, TargetId);
        Node->setPosition(vector3df(1, 2, 3));
        Node->setRotation(vector3df(0, 90, 0));
        Node->setScale(vector3df(2, 2, 2));
        // Brings the absolute transformation in line with the position, rotation and scale just
        // set. Otherwise that would wait for the first drawn frame, and several tests execute
        // actions without drawing one.
        Node->updateAbsolutePosition();
        Other = Smgr->addEmptySceneNode(nullptr, OtherId);
        Other->setPosition(vector3df(10, 0, 0));
    }
    void TearDown() override
    {
        // The scene manager goes before the device it was created with. Node and Other belong to
        // the scene tree and go with it, so they get no drop of their own.
        Smgr->drop();
        Services->drop();
        Device->drop();
    }

    //! The action's record written and read into a new action from the factory.
    IQSAction* roundTrip(IQSAction& action)
    {
        // Only the body is written, not the type. The type is handed to the factory separately
        // below, which is how the copy ends up as the same class. The caller owns the returned
        // copy and must drop it.
        CTarnoSerializer writer;
        action.writeBody(writer);
        std::vector<u8> bytes = writer.data();
        // The false leaves the memory with the vector, so bytes has to outlive the file. It does,
        // because the file is dropped before this method returns.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "body", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        IQSAction* copy = CQSActionFactory::create(action.getType(), SQSActionCreation{});
        copy->readBody(reader);
        // Reading has to stop exactly at the end of what was written. A field that is written but
        // not read, or read under a different condition, shows up here even if the test never
        // looks at that field.
        EXPECT_EQ(file->getPos(), file->getSize());
        file->drop();
        return copy;
    }

    void expectNear(const vector3df& actual, const vector3df& expected)
    {
        // Rotated vectors and interpolated values carry float rounding, so each axis may be off by
        // 0.0001.
        EXPECT_NEAR(actual.X, expected.X, 1e-4f);
        EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
        EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
    }

    IrrlichtDevice* Device = nullptr;
    vantor::CVantorServices* Services = nullptr;
    scene::CTarnoSceneManager* Smgr = nullptr;
    // Borrowed pointers into the tree. They dangle once a test deletes the node, so after a
    // deletion tests look it up by id instead.
    scene::ISceneNode* Node = nullptr;
    scene::ISceneNode* Other = nullptr;
};

} // namespace

TEST_F(SceneNodeActionsTest, PositionModesMoveTheTarget)
{
    // One row is one execution. RelativeToCurrent selects the node passed to execute, here the
    // root, as the reference in place of Other.
    struct SCase
    {
        s32 Mode;
        vector3df Vector;
        bool RelativeToCurrent;
        vector3df Expected;
    };
    // The node is turned 90 degrees about Y: its X axis points to -Z.
    const SCase cases[] = {
        {0, {5, 6, 7}, false, {5, 6, 7}},
        {1, {1, 1, 1}, false, {2, 3, 4}},
        {2, {0, 1, 0}, false, {10, 1, 0}},
        {2, {0, 1, 0}, true, {0, 1, 0}}, // relative to the current node (the root)
        {3, {0, 3, 4}, false, {1, 2, -2}},
        {3, {0, 0, 0}, false, {1, 2, 3}},
        {5, {1, 0, 0}, false, {1, 2, 3}}, // no impact yet
        {6, {1, 0, 0}, false, {1, 2, 3}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        // Modes 1 and 3 build on the current position, so the result of the previous row must not
        // carry over.
        Node->setPosition(vector3df(1, 2, 3));
        CQSActionChangeSceneNodePosition action;
        action.Mode = c.Mode;
        action.Target.NodeId = TargetId;
        action.Vector = c.Vector;
        action.RelativeTo.NodeId = OtherId;
        action.RelativeTo.UseCurrentNode = c.RelativeToCurrent;
        IQSAction* copy = roundTrip(action);
        copy->execute(Smgr->getRootSceneNode(), Smgr);
        copy->drop();
        expectNear(Node->getPosition(), c.Expected);
    }

    // The impact mode takes its base point from this scene parameter. With it set, (4,4,4) plus
    // (0,1,0) gives (4,5,4), while the same mode left the node alone in the table above.
    Smgr->getParameters()->setAttribute("BulletPositionImpact", vector3df(4, 4, 4));
    CQSActionChangeSceneNodePosition impact;
    impact.Mode = CQSActionChangeSceneNodePosition::EM_RELATIVE_TO_IMPACT;
    impact.Target.NodeId = TargetId;
    impact.Vector = vector3df(0, 1, 0);
    impact.execute(Smgr->getRootSceneNode(), Smgr);
    expectNear(Node->getPosition(), vector3df(4, 5, 4));
}

TEST_F(SceneNodeActionsTest, RandomPositionsStayInTheBoxAndRepeatWithTheSeed)
{
    CQSActionChangeSceneNodePosition action;
    action.Mode = CQSActionChangeSceneNodePosition::EM_RANDOM_IN_AREA;
    action.Target.UseCurrentNode = true;
    // The two corners are deliberately not sorted: X runs from 10 down to 0 and Y from 0 up to 20.
    // Z is 5 in both, so the box is flat there.
    action.Vector = vector3df(10, 0, 5);
    action.MaxPosition = vector3df(0, 20, 5);
    IQSAction* copy = roundTrip(action); // the second vector is stored in this mode only
    std::vector<vector3df> first;
    for (int run = 0; run < 2; ++run)
    {
        // Restarting the device's randomizer with the same seed before each run makes the second
        // run repeat the first, position by position.
        Device->getRandomizer()->reset(7);
        for (int i = 0; i < 50; ++i)
        {
            copy->execute(Node, Smgr);
            const vector3df p = Node->getPosition();
            // The upper bounds are 0.999 of each side, 9.99 for the side of 10 and 19.98 for the
            // side of 20, so the far face is never reached.
            EXPECT_TRUE(p.X >= 0 && p.X <= 9.99f && p.Y >= 0 && p.Y <= 19.98f) << p.X << p.Y;
            // An exact comparison works because a side of length zero adds nothing to the corner.
            EXPECT_EQ(p.Z, 5.f);
            if (run == 0)
                first.push_back(p);
            else
                EXPECT_EQ(p, first[i]);
        }
    }
    copy->drop();
}

TEST_F(SceneNodeActionsTest, RotationAndScaleModes)
{
    // Rotation and scale share one table; Scale picks which action the row builds.
    struct SCase
    {
        bool Scale;
        s32 Mode;
        vector3df Vector;
        vector3df Expected;
    };
    // Mode 1 differs between the two: rotation adds, (0,90,0) plus (10,0,0) giving (10,90,0),
    // while scale multiplies per axis, (2,2,2) by (1,2,3) giving (2,4,6). Mode 2 brings the
    // rotation to zero for this vector, but is not a scale mode that changes anything, so the
    // scale stays (2,2,2).
    const SCase cases[] = {
        {false, 0, {10, 20, 30}, {10, 20, 30}}, {false, 1, {10, 0, 0}, {10, 90, 0}},
        {false, 2, {10, 0, 0}, {0, 0, 0}},      {true, 0, {1, 2, 3}, {1, 2, 3}},
        {true, 1, {1, 2, 3}, {2, 4, 6}},        {true, 2, {1, 2, 3}, {2, 2, 2}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.Scale ? "scale " : "rotation ") << c.Mode);
        // Both values are restored for every row because mode 1 works on what the node already
        // has.
        Node->setRotation(vector3df(0, 90, 0));
        Node->setScale(vector3df(2, 2, 2));
        IQSAction* action = nullptr;
        if (c.Scale)
        {
            auto* scale = new CQSActionChangeSceneNodeScale;
            scale->Mode = c.Mode, scale->Target.NodeId = TargetId, scale->Vector = c.Vector;
            action = scale;
        }
        else
        {
            auto* rotation = new CQSActionChangeSceneNodeRotation;
            rotation->Mode = c.Mode, rotation->Target.NodeId = TargetId;
            rotation->Vector = c.Vector;
            action = rotation;
        }
        IQSAction* copy = roundTrip(*action);
        // Other is the current node here, so a change seen on Node proves that the target was
        // found by its id.
        copy->execute(Other, Smgr);
        expectNear(c.Scale ? Node->getScale() : Node->getRotation(), c.Expected);
        copy->drop();
        action->drop();
    }
}

TEST_F(SceneNodeActionsTest, AnimatedTimesAreStoredOnlyWithTheFlag)
{
    CQSActionChangeSceneNodeRotation rotation;
    rotation.Flags = CQSActionChangeSceneNodeRotation::AnimatedFlag;
    rotation.TimeMs = 250;
    auto* copy = static_cast<CQSActionChangeSceneNodeRotation*>(roundTrip(rotation));
    EXPECT_EQ(copy->TimeMs, 250);
    copy->drop();
    // TimeMs still holds 250 in the source. Without the flag it is left out of the record, so the
    // copy shows 1000 and not 250.
    rotation.Flags = 0;
    copy = static_cast<CQSActionChangeSceneNodeRotation*>(roundTrip(rotation));
    EXPECT_EQ(copy->TimeMs, 1000);
    copy->drop();
}

TEST_F(SceneNodeActionsTest, DoInTheFutureActsAtOnceAndKeepsItsIds)
{
    CQSActionDoInTheFuture future;
    future.Mode = CQSActionDoInTheFuture::EM_MAKE_INVISIBLE;
    future.Target.NodeId = TargetId;
    IQSAction* copy = roundTrip(future);
    EXPECT_EQ(copy->getType(), EQSAT_DO_IN_THE_FUTURE);
    // No frame is drawn and the clock does not move before the check, so the node has to be hidden
    // within execute itself.
    copy->execute(Other, Smgr);
    EXPECT_FALSE(Node->isVisible());
    copy->replaceSceneNodeId(TargetId, 99);
    copy->drop();
    // This action ignores the replacement and keeps 40, whereas the plain hide action below takes
    // the new id 99. Cloning a node relies on such replacement, so the difference matters there.
    future.replaceSceneNodeId(TargetId, 99);
    EXPECT_EQ(future.Target.NodeId, TargetId);

    CQSActionMakeSceneNodeInvisible hide;
    hide.Target.NodeId = TargetId;
    hide.replaceSceneNodeId(TargetId, 99);
    EXPECT_EQ(hide.Target.NodeId, 99);
}

TEST_F(SceneNodeActionsTest, DeleteQueuesTheTargetUntilALaterFrame)
{
    CQSActionDeleteSceneNode action;
    action.Target.UseCurrentNode = true;
    // Queued at 1000, the node is due at 1500. Frames at 1000 and 1500 still find it and the frame
    // at 1501 does not, so the clock has to pass the due time, not just reach it.
    action.DelayMs = 500;
    IQSAction* copy = roundTrip(action);
    copy->execute(Node, Smgr);
    copy->drop();
    // Still in the tree while the list that queued it may run on.
    EXPECT_EQ(Smgr->getSceneNodeFromId(TargetId), Node);
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 1u);
    for (u32 time : {1000u, 1500u})
    {
        Device->getTimer()->setTime(time);
        Smgr->drawAll();
        EXPECT_NE(Smgr->getSceneNodeFromId(TargetId), nullptr) << time;
    }
    Device->getTimer()->setTime(1501);
    Smgr->drawAll();
    EXPECT_EQ(Smgr->getSceneNodeFromId(TargetId), nullptr);
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 0u);
}

namespace
{

//! Draws frames at the given engine times.
void drawAt(IrrlichtDevice* device, scene::ISceneManager* smgr, std::initializer_list<u32> times)
{
    // Behaviours and the deletion queue advance inside drawAll, so setting the clock alone changes
    // nothing in the tree. The order of the times matters, since behaviours work from the times of
    // the frames they see.
    for (u32 time : times)
    {
        device->getTimer()->setTime(time);
        smgr->drawAll();
    }
}

} // namespace

TEST_F(SceneNodeActionsTest, AnimatedChangesRunAsBehavioursOverTheirTime)
{
    // A stopped timer changes only through setTime, so a frame lands exactly on the time a row
    // expects.
    Device->getTimer()->stop();
    scene::ICameraSceneNode* camera =
        Smgr->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 10), 50, false);
    struct SCase
    {
        const char* Name;
        s32 Time;
        vector3df Halfway; // position, rotation or camera target at 1500 ms
        vector3df End;     // at 2100 ms
        bool BehaviourStays;
    };
    // The move from X 1 to 5 is at 3 halfway, and the turn to 90 degrees is at 45. The camera
    // target moves relative to the camera's position, not to its old target: the camera at (0,0,0)
    // plus (0,10,10) gives (0,10,10). With no time, the move is complete by the first check, while
    // the turn stays at zero and its behaviour remains on the node.
    const SCase cases[] = {
        {"move", 1000, {3, 2, 3}, {5, 2, 3}, false},
        {"move no time", 0, {5, 2, 3}, {5, 2, 3}, false},
        {"turn", 1000, {0, 45, 0}, {0, 90, 0}, false},
        {"turn no time", 0, {0, 0, 0}, {0, 0, 0}, true},
        {"target", 1000, {0, 5, 10}, {0, 10, 10}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string name = c.Name;
        Device->getTimer()->setTime(1000);
        Node->setPosition(vector3df(1, 2, 3));
        Node->setRotation(vector3df(0, 0, 0));
        camera->setTarget(vector3df(0, 0, 10));
        IQSAction* action = nullptr;
        scene::ISceneNode* changed = Node;
        // A prefix test, so "move" and "move no time" build the same action and differ only in
        // their time.
        if (name.rfind("move", 0) == 0)
        {
            auto* move = new CQSActionChangeSceneNodePosition;
            move->Mode = CQSActionChangeSceneNodePosition::EM_MOVE_BY;
            move->Target.NodeId = TargetId, move->Vector = vector3df(4, 0, 0);
            move->Flags = CQSActionChangeSceneNodePosition::AnimatedFlag, move->TimeMs = c.Time;
            action = move;
        }
        else if (name.rfind("turn", 0) == 0)
        {
            auto* turn = new CQSActionChangeSceneNodeRotation;
            turn->Target.NodeId = TargetId, turn->Vector = vector3df(0, 90, 0);
            turn->Flags = CQSActionChangeSceneNodeRotation::AnimatedFlag, turn->TimeMs = c.Time;
            action = turn;
        }
        else
        {
            auto* target = new CQSActionSetCameraTarget;
            target->Mode = CQSActionSetCameraTarget::EM_MOVE_BY;
            target->Camera.UseCurrentNode = true, target->Vector = vector3df(0, 10, 10);
            target->Flags = CQSActionSetCameraTarget::AnimatedFlag, target->TimeMs = c.Time;
            action = target;
            changed = camera;
        }
        IQSAction* copy = roundTrip(*action);
        action->drop();
        // The changed node is also the current node. The camera action depends on this, as it
        // targets the current node and not an id.
        copy->execute(changed, Smgr);
        copy->drop();
        auto value = [&]
        {
            if (changed == camera)
                return camera->getTarget();
            return name.rfind("move", 0) == 0 ? Node->getPosition() : Node->getRotation();
        };
        // The frame at 1000 gives the behaviour its starting point; the one at 1500 is halfway
        // through a time of 1000 ms.
        drawAt(Device, Smgr, {1000, 1500});
        expectNear(value(), c.Halfway);
        // The extra frame at 2100 comes after the end at 2000, so a finished behaviour has had the
        // chance to leave the node before the count below.
        drawAt(Device, Smgr, {2000, 2100});
        expectNear(value(), c.End);
        EXPECT_EQ(changed->getAnimators().size(), c.BehaviourStays ? 1u : 0u);
        // Clears the behaviour that "turn no time" leaves behind, which would otherwise act on the
        // node in the next row and spoil its count.
        changed->removeAnimators();
    }
}

TEST_F(SceneNodeActionsTest, TextureGoesOnMaterialsOrOnTheOverlayImage)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::ITexture* stone = driver->addTexture(core::dimension2du(4, 4), "stone");
    scene::SMesh* mesh = new scene::SMesh;
    // Two mesh buffers give the mesh node two materials, so a change to one can be told apart from
    // a change to all.
    for (int i = 0; i < 2; ++i)
    {
        scene::SMeshBuffer* buffer = new scene::SMeshBuffer;
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    scene::IMeshSceneNode* meshNode = Smgr->addMeshSceneNode(mesh, nullptr, 50);
    mesh->drop();
    // The parent given to the constructor keeps the overlay alive, so the pointer stays usable
    // after the drop.
    auto* overlay = new CTarno2DOverlayNode(Smgr->getRootSceneNode(), Smgr, 51, nullptr, nullptr);
    overlay->drop();

    struct SCase
    {
        s32 NodeId;
        s32 Mode;
        s32 Index;
        bool First, Second; // which mesh materials carry the texture afterwards
        bool Overlay;
    };
    // Mode 0 sets every material and mode 1 only the one at the index. With two materials, index 2
    // and index -1 are both out of range and change nothing. The overlay takes the texture as its
    // image even with index 5, so the index has no say there.
    const SCase cases[] = {
        {50, 0, 0, true, true, false},   {50, 1, 1, false, true, false},
        {50, 1, 2, false, false, false}, {50, 1, -1, false, false, false},
        {51, 1, 5, false, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.NodeId << " " << c.Mode << " " << c.Index);
        for (u32 i = 0; i < 2; ++i)
            meshNode->getMaterial(i).setTexture(0, nullptr);
        // Also releases the overlay's hold on the texture, so the count taken below starts from
        // the same state in every row.
        overlay->setImage(nullptr);
        CQSActionChangeSceneNodeTexture action;
        action.Mode = c.Mode, action.Target.NodeId = c.NodeId, action.MaterialIndex = c.Index;
        action.setTexture(stone);
        // Copies share the texture and hold it.
        const s32 held = stone->getReferenceCount();
        IQSAction* copy = action.clone();
        EXPECT_EQ(stone->getReferenceCount(), held + 1);
        copy->execute(Node, Smgr);
        copy->drop();
        // The copy has given its reference back by now. Materials point to a texture without
        // holding it, so only the overlay's image adds one.
        EXPECT_EQ(stone->getReferenceCount(), held + (c.Overlay ? 1 : 0));
        EXPECT_EQ(meshNode->getMaterial(0).getTexture(0) == stone, c.First);
        EXPECT_EQ(meshNode->getMaterial(1).getTexture(0) == stone, c.Second);
        EXPECT_EQ(overlay->getImage() == stone, c.Overlay);
    }
    // The material index is stored in its mode only.
    CQSActionChangeSceneNodeTexture indexed;
    indexed.Mode = CQSActionChangeSceneNodeTexture::EM_MATERIAL_WITH_INDEX;
    indexed.MaterialIndex = 3;
    auto* copy = static_cast<CQSActionChangeSceneNodeTexture*>(roundTrip(indexed));
    EXPECT_EQ(copy->MaterialIndex, 3);
    copy->drop();
    overlay->setImage(nullptr);
}

TEST_F(SceneNodeActionsTest, AnimationNamesPickRangesTheWholeMeshOrNone)
{
    scene::ISkinnedMesh* mesh = Smgr->createSkinnedMesh();
    scene::ISkinnedMesh::SJoint* joint = mesh->addJoint();
    for (f32 frame : {0.f, 50.f})
    {
        scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(joint);
        key->frame = frame;
    }
    mesh->setAnimationSpeed(25.f);
    mesh->finalize();
    // The fractional frames check rounding: 10.7 and 20.2 become 10 and 20, so the fraction is cut
    // off.
    scene::CTarnoAnimationRanges::add(mesh, {"Walk", 10.7f, 20.2f, 5.f});
    scene::IAnimatedMeshSceneNode* node = Smgr->addAnimatedMeshSceneNode(mesh, nullptr, 60);
    const s32 frames = s32(mesh->getFrameCount());

    struct SCase
    {
        const char* Name;
        s32 Begin, End;
        f32 Speed;
    };
    // The rows run in order on one node and build on each other. "Run" expects 0, 0 and 25 because
    // that is what "none" left behind. Names match regardless of case, as "wALK" finds "Walk".
    const SCase cases[] = {
        // The engine's node ends its loop at the last frame.
        {"wALK", 10, 20, 5.f},
        {"ALL", 0, frames - 1, 25.f},
        {"none", 0, 0, 25.f},
        {"Run", 0, 0, 25.f}, // unknown: unchanged
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CQSActionSetSceneNodeAnimation action;
        action.Target.NodeId = 60, action.AnimationName = c.Name, action.Loop = true;
        IQSAction* copy = roundTrip(action);
        // Starting from false shows whether the action got as far as applying its loop setting.
        // Only the unknown name "Run" leaves it false.
        node->setLoopMode(false);
        copy->execute(Node, Smgr);
        copy->drop();
        EXPECT_EQ(node->getStartFrame(), c.Begin);
        EXPECT_EQ(node->getEndFrame(), c.End);
        EXPECT_FLOAT_EQ(node->getAnimationSpeed(), c.Speed);
        EXPECT_EQ(node->getLoopMode(), std::string(c.Name) != "Run");
    }
    // Our animated node counts frames per millisecond.
    auto* ours =
        new scene::CTarnoAnimatedMeshSceneNode(mesh, Smgr->getRootSceneNode(), Smgr, 61, Device);
    ours->drop();
    CQSActionSetSceneNodeAnimation walk;
    walk.Target.NodeId = 61, walk.AnimationName = "Walk";
    walk.execute(Node, Smgr);
    EXPECT_EQ(ours->getStartFrame(), 10);
    // The range stores 5 frames per second, and 5 / 1000 gives 0.005 per millisecond.
    EXPECT_FLOAT_EQ(ours->getAnimationSpeed(), 0.005f);
    // Ranges are registered under the mesh, so the entry is taken out while the pointer is still
    // valid.
    scene::CTarnoAnimationRanges::remove(mesh);
    mesh->drop();

    // A node without a skinned mesh is left alone.
    CQSActionSetSceneNodeAnimation action;
    action.Target.NodeId = TargetId;
    action.execute(Node, Smgr);
}

TEST_F(SceneNodeActionsTest, CamerasBecomeActiveAndGetTargets)
{
    // A strict mock fails on any call that was not announced. Together with Times(1), this means
    // that of the four ids below only the camera's 70 may reach the control interface.
    testing::StrictMock<CMockControlInterface> control;
    Services->setControlInterface(&control);
    scene::ICameraSceneNode* camera =
        Smgr->addCameraSceneNode(nullptr, vector3df(0, 5, 0), vector3df(0, 0, 10), 70, false);
    EXPECT_CALL(control, setActiveCamera(camera)).Times(1);
    for (s32 id : {70, TargetId, -1, 99})
    {
        CQSActionSetActiveCamera action;
        action.CameraId = id;
        IQSAction* copy = roundTrip(action);
        copy->execute(Node, Smgr);
        copy->drop();
    }
    // The mock lives on this test's stack and the services outlive it until TearDown, so they must
    // let go of the pointer here.
    Services->setControlInterface(nullptr);

    struct SCase
    {
        s32 Mode;
        bool RelativeToCurrent;
        vector3df Expected;
    };
    // With the vector (1,2,3), mode 1 counts from the camera at (0,5,0) and gives (1,7,3). Mode 2
    // counts from the reference node: Other at (10,0,0) gives (11,2,3), and the current node at
    // (1,2,3) gives (2,4,6). Mode 3 leaves the old target as it was.
    const SCase cases[] = {
        {0, false, {1, 2, 3}}, {1, false, {1, 7, 3}},  {2, false, {11, 2, 3}},
        {2, true, {2, 4, 6}},  {3, false, {0, 0, 10}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        camera->setTarget(vector3df(0, 0, 10));
        CQSActionSetCameraTarget action;
        action.Mode = c.Mode, action.Camera.NodeId = 70, action.Vector = vector3df(1, 2, 3);
        action.RelativeTo.NodeId = OtherId, action.RelativeTo.UseCurrentNode = c.RelativeToCurrent;
        IQSAction* copy = roundTrip(action);
        copy->execute(Node, Smgr);
        copy->drop();
        expectNear(camera->getTarget(), c.Expected);
    }
    // The id names an empty node, not a camera. The action must skip it and leave its position
    // alone.
    CQSActionSetCameraTarget notACamera;
    notACamera.Camera.NodeId = TargetId;
    notACamera.execute(Node, Smgr);
    expectNear(Node->getPosition(), vector3df(1, 2, 3));
}

TEST_F(SceneNodeActionsTest, ClonesGetFreshIdsAndOnlyTheirBehavioursFollow)
{
    const s32 ChildId = 42;
    scene::ISceneNode* child = Smgr->addEmptySceneNode(Node, ChildId);
    // The node's timer hides the node and moves the child; the parent's names the node too.
    auto addTimer = [this](scene::ISceneNode* owner)
    {
        auto* timer = new scene::CTarnoAnimatorTimer(Smgr, nullptr);
        timer->IntervalMS = 1000000; // run by hand only
        CQSActionHandler* list = new CQSActionHandler;
        auto* hide = new CQSActionMakeSceneNodeInvisible;
        hide->Mode = CQSActionMakeSceneNodeInvisible::EM_MAKE_INVISIBLE;
        hide->Target.NodeId = TargetId;
        list->addAction(hide);
        hide->drop();
        auto* move = new CQSActionChangeSceneNodePosition;
        move->Mode = CQSActionChangeSceneNodePosition::EM_MOVE_BY;
        // The same number as ChildId, and the two have to stay equal for the id checks below to
        // hold.
        move->Target.NodeId = 42, move->Vector = vector3df(0, 1, 0);
        list->addAction(move);
        move->drop();
        timer->Action.set(list);
        list->drop();
        owner->addAnimator(timer);
        timer->drop();
    };
    addTimer(Node);
    addTimer(Other);
    // From here Other has Node as its first child, and the clone is expected to join it as the
    // last one.
    Node->setParent(Other);
    // The source is hidden so that the check for a visible clone below says something.
    Node->setVisible(false);
    // The world selector collects the collision shapes of nodes. It starts with the source's
    // selector, so a count of 2 after cloning shows that the clone registered one of its own.
    scene::IMetaTriangleSelector* world = Smgr->createMetaTriangleSelector();
    Smgr->setWorldCollisionSelector(world);
    scene::ITriangleSelector* selector = Smgr->createTriangleSelectorFromBoundingBox(Node);
    Node->setTriangleSelector(selector);
    world->addTriangleSelector(selector);
    selector->drop();

    CQSActionCloneSceneNode action;
    action.Target.UseCurrentNode = true;
    CQSActionHandler* cloneList = new CQSActionHandler;
    auto* moveClone = new CQSActionChangeSceneNodePosition;
    moveClone->Mode = CQSActionChangeSceneNodePosition::EM_MOVE_BY;
    // In this list the current node is the clone, not the source: the copied position (1,2,3) plus
    // (5,0,0) gives (6,2,3).
    moveClone->Target.UseCurrentNode = true, moveClone->Vector = vector3df(5, 0, 0);
    cloneList->addAction(moveClone);
    moveClone->drop();
    action.CloneActions.set(cloneList);
    cloneList->drop();
    IQSAction* copy = roundTrip(action);
    copy->execute(Node, Smgr);
    copy->drop();

    ASSERT_EQ(Other->getChildren().size(), 2u);
    scene::ISceneNode* clone = *Other->getChildren().getLast();
    ASSERT_EQ(clone->getChildren().size(), 1u);
    scene::ISceneNode* cloneChild = *clone->getChildren().begin();
    EXPECT_TRUE(clone->isVisible());
    expectNear(clone->getPosition(), vector3df(6, 2, 3));
    for (scene::ISceneNode* fresh : {clone, cloneChild})
    {
        EXPECT_GE(fresh->getID(), 10);
        // Looking the id up returns the first match in the tree, so getting this very node back
        // shows that no earlier node carries the same id.
        EXPECT_EQ(Smgr->getSceneNodeFromId(fresh->getID()), fresh);
    }
    EXPECT_NE(clone->getID(), TargetId);
    EXPECT_NE(cloneChild->getID(), ChildId);
    EXPECT_EQ(child->getID(), ChildId);
    ASSERT_NE(clone->getTriangleSelector(), nullptr);
    EXPECT_NE(clone->getTriangleSelector(), selector);
    EXPECT_EQ(world->getSelectorCount(), 2u);

    // Reads the ids that a node's timer list names, first that of the hide action, then that of
    // the move action.
    auto targets = [](scene::ISceneNode* owner)
    {
        auto* timer = static_cast<scene::CTarnoAnimatorTimer*>(
            scene::findBehaviourOfType(owner, scene::ETBT_TIMER));
        auto* hide = static_cast<CQSActionMakeSceneNodeInvisible*>(
            timer->findActionOfType(EQSAT_MAKE_SCENE_NODE_INVISIBLE));
        auto* move = static_cast<CQSActionChangeSceneNodePosition*>(
            timer->findActionOfType(EQSAT_CHANGE_SCENE_NODE_POSITION));
        return std::make_pair(hide->Target.NodeId, move->Target.NodeId);
    };
    EXPECT_EQ(targets(clone), std::make_pair(clone->getID(), cloneChild->getID()));
    EXPECT_EQ(targets(Node), std::make_pair(TargetId, ChildId));
    // Other's timer names the same two ids but lies outside the cloned subtree, so its ids must
    // not be rewritten.
    EXPECT_EQ(targets(Other), std::make_pair(TargetId, ChildId));

    // With the source deleted, the clone's list still finds its own nodes.
    CQSActionDeleteSceneNode remove;
    remove.Target.UseCurrentNode = true;
    remove.execute(Node, Smgr);
    // The jump to 5000 lets the deletion come due, yet stays far below the timers' interval of
    // 1000000 ms, so no list runs by itself.
    drawAt(Device, Smgr, {5000});
    EXPECT_EQ(Smgr->getSceneNodeFromId(TargetId), nullptr);
    EXPECT_EQ(world->getSelectorCount(), 1u);
    // The ids 40 and 42 are gone from the tree now. The list can hide the clone and raise its
    // child from (0,0,0) to (0,1,0) only because it names the fresh ids.
    static_cast<scene::CTarnoAnimatorTimer*>(scene::findBehaviourOfType(clone, scene::ETBT_TIMER))
        ->Action.run(clone, Smgr);
    EXPECT_FALSE(clone->isVisible());
    expectNear(cloneChild->getPosition(), vector3df(0, 1, 0));
    world->drop();
}

TEST_F(SceneNodeActionsTest, ANodeDeletingItselfFinishesItsList)
{
    CQSActionHandler list;
    auto* remove = new CQSActionDeleteSceneNode;
    remove->Target.UseCurrentNode = true;
    // The deletion comes first on purpose: the move after it still needs a living node.
    list.addAction(remove);
    remove->drop();
    auto* move = new CQSActionChangeSceneNodePosition;
    move->Mode = CQSActionChangeSceneNodePosition::EM_MOVE_BY;
    move->Target.UseCurrentNode = true, move->Vector = vector3df(1, 0, 0);
    list.addAction(move);
    move->drop();
    Device->getTimer()->stop();
    list.execute(Node, Smgr);
    // The second action ran on the queued node, taking X from 1 to 2. Deleting at once would have
    // left the list working on a freed node.
    expectNear(Node->getPosition(), vector3df(2, 2, 3));
    // A frame at the very time of queuing keeps the node; the one at 1020, past the action's
    // default delay, removes it.
    drawAt(Device, Smgr, {1000});
    EXPECT_EQ(Smgr->getSceneNodeFromId(TargetId), Node);
    drawAt(Device, Smgr, {1020});
    EXPECT_EQ(Smgr->getSceneNodeFromId(TargetId), nullptr);
}
