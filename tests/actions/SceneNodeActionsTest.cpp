#include "actions/CQSActionChangeSceneNodePosition.h"
#include "actions/CQSActionChangeSceneNodeRotation.h"
#include "actions/CQSActionChangeSceneNodeScale.h"
#include "actions/CQSActionDeleteSceneNode.h"
#include "actions/CQSActionDoInTheFuture.h"
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoSceneManagers.h"
#include "player/CVantorServices.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

const s32 TargetId = 40;
const s32 OtherId = 41;

class SceneNodeActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
        Device->getTimer()->setTime(1000);
        Services = new vantor::CVantorServices(Device, nullptr);
        Smgr = scene::CTarnoSceneManager::from(scene::createTarnoSceneManager(Device));
        Node = Smgr->addEmptySceneNode(nullptr, TargetId);
        Node->setPosition(vector3df(1, 2, 3));
        Node->setRotation(vector3df(0, 90, 0));
        Node->setScale(vector3df(2, 2, 2));
        Node->updateAbsolutePosition();
        Other = Smgr->addEmptySceneNode(nullptr, OtherId);
        Other->setPosition(vector3df(10, 0, 0));
    }
    void TearDown() override
    {
        Smgr->drop();
        Services->drop();
        Device->drop();
    }

    //! The action's record written and read into a new action from the factory.
    IQSAction* roundTrip(IQSAction& action)
    {
        CTarnoSerializer writer;
        action.writeBody(writer);
        std::vector<u8> bytes = writer.data();
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "body", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        IQSAction* copy = CQSActionFactory::create(action.getType(), SQSActionCreation{});
        copy->readBody(reader);
        EXPECT_EQ(file->getPos(), file->getSize());
        file->drop();
        return copy;
    }

    void expectNear(const vector3df& actual, const vector3df& expected)
    {
        EXPECT_NEAR(actual.X, expected.X, 1e-4f);
        EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
        EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
    }

    IrrlichtDevice* Device = nullptr;
    vantor::CVantorServices* Services = nullptr;
    scene::CTarnoSceneManager* Smgr = nullptr;
    scene::ISceneNode* Node = nullptr;
    scene::ISceneNode* Other = nullptr;
};

} // namespace

TEST_F(SceneNodeActionsTest, PositionModesMoveTheTarget)
{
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
    action.Vector = vector3df(10, 0, 5);
    action.MaxPosition = vector3df(0, 20, 5);
    IQSAction* copy = roundTrip(action); // the second vector is stored in this mode only
    std::vector<vector3df> first;
    for (int run = 0; run < 2; ++run)
    {
        Device->getRandomizer()->reset(7);
        for (int i = 0; i < 50; ++i)
        {
            copy->execute(Node, Smgr);
            const vector3df p = Node->getPosition();
            EXPECT_TRUE(p.X >= 0 && p.X <= 9.99f && p.Y >= 0 && p.Y <= 19.98f) << p.X << p.Y;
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
    struct SCase
    {
        bool Scale;
        s32 Mode;
        vector3df Vector;
        vector3df Expected;
    };
    const SCase cases[] = {
        {false, 0, {10, 20, 30}, {10, 20, 30}}, {false, 1, {10, 0, 0}, {10, 90, 0}},
        {false, 2, {10, 0, 0}, {0, 0, 0}},      {true, 0, {1, 2, 3}, {1, 2, 3}},
        {true, 1, {1, 2, 3}, {2, 4, 6}},        {true, 2, {1, 2, 3}, {2, 2, 2}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.Scale ? "scale " : "rotation ") << c.Mode);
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
    copy->execute(Other, Smgr);
    EXPECT_FALSE(Node->isVisible());
    copy->replaceSceneNodeId(TargetId, 99);
    copy->drop();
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
