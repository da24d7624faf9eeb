/*
 * Exercises the scene manager's deletion queue on a null device, with the timer set by hand before
 * each frame. A node is queued by its own behaviour, by a delete animator or directly, and the
 * tests then draw frames at chosen times to see when it leaves the scene. The callback and the
 * behaviours write to one shared log, so its contents show who was told and in which order. A node
 * goes only in a frame whose time is past its due time, or when the manager itself is destroyed.
 */
#include "engine/CTarnoSceneManager.h"

#include "engine/ISceneNodeDeletionQueueClearCallback.h"
#include "engine/TarnoSceneManagers.h"
#include "tests/engine/CTestBehaviour.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

class CLoggingCallback : public ISceneNodeDeletionQueueClearCallback
{
public:
    explicit CLoggingCallback(std::vector<std::string>* log) : Log(log) {}
    void OnDeleteSceneNode(ISceneManager* sceneManager, ISceneNode* node) override
    {
        // Notes whether the node still has its parent at this moment, which is how the tests prove
        // that the callback runs before the removal.
        Log->push_back(std::string("callback:") + node->getName() +
                       (node->getParent() ? ":attached" : ":detached"));
    }
    std::vector<std::string>* Log;
};

class DeletionQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
        // A known start makes due times exact: a node queued now with a delay of 100 is due at
        // 1100.
        Device->getTimer()->setTime(1000);
        Smgr = CTarnoSceneManager::from(createTarnoSceneManager(Device));
        Smgr->setDeletionCallback(&Callback);
    }
    void TearDown() override
    {
        // Null when a test has already destroyed the manager itself. The manager goes before the
        // device it was created from.
        if (Smgr)
            Smgr->drop();
        Device->drop();
    }

    //! A node with one behaviour that queues it on the next frame.
    ISceneNode* addQueuedNode(const char* name, u32 delay)
    {
        ISceneNode* node = Smgr->addEmptySceneNode();
        node->setName(name);
        CTestBehaviour* behaviour = new CTestBehaviour(name, &Log);
        behaviour->QueueOnAnimate = true;
        behaviour->QueueDelay = delay;
        node->addAnimator(behaviour);
        behaviour->drop();
        return node;
    }

    bool isInScene(const char* name) { return Smgr->getSceneNodeFromName(name) != nullptr; }

    void drawAt(u32 time)
    {
        Device->getTimer()->setTime(time);
        Smgr->drawAll();
    }

    IrrlichtDevice* Device = nullptr;
    CTarnoSceneManager* Smgr = nullptr;
    std::vector<std::string> Log;
    // The manager is given the address of this member and may call it while being destroyed, so
    // TearDown has to drop the manager while the fixture still exists.
    CLoggingCallback Callback{&Log};
};

} // namespace

TEST_F(DeletionQueueTest, RemovesOnlyInAFrameLaterThanTheDueTime)
{
    struct SCase
    {
        u32 Delay;
        std::vector<u32> StillThereAt; // frame times after the queueing frame at 1000
        u32 GoneAt;
    };
    // The due time itself is still too early. With delay 0 the node is due at 1000, survives a
    // second frame at 1000 and goes at 1001; with delay 500 it is due at 1500 and goes at 1501.
    const SCase cases[] = {{0, {1000}, 1001}, {500, {1200, 1500}, 1501}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Delay);
        addQueuedNode("node", c.Delay);
        // Also turns the clock back for the second case, so both count from 1000.
        drawAt(1000); // queued from its own behaviour during this frame
        EXPECT_TRUE(isInScene("node"));
        EXPECT_EQ(Smgr->getDeletionQueueSize(), 1u);
        for (u32 time : c.StillThereAt)
        {
            drawAt(time);
            EXPECT_TRUE(isInScene("node")) << time;
        }
        drawAt(c.GoneAt);
        EXPECT_FALSE(isInScene("node"));
        EXPECT_EQ(Smgr->getDeletionQueueSize(), 0u);
    }
}

TEST_F(DeletionQueueTest, TellsSelectorCallbackAndBehavioursBeforeRemoving)
{
    ISceneNode* node = addQueuedNode("node", 0);
    ITriangleSelector* selector = Smgr->createTriangleSelectorFromBoundingBox(node);
    node->setTriangleSelector(selector);
    IMetaTriangleSelector* world = Smgr->createMetaTriangleSelector();
    world->addTriangleSelector(selector);
    selector->drop();
    Smgr->setWorldCollisionSelector(world);
    // Keeps the node alive after its removal, so that its parent and reference count can still be
    // read.
    node->grab();

    drawAt(1000);
    drawAt(1001);

    // The callback comes first and sees the node attached; the behaviour hears of the deletion
    // after it.
    EXPECT_EQ(Log, (std::vector<std::string>{"callback:node:attached", "node:deleted"}));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1); // only our grab is left
    EXPECT_EQ(world->getSelectorCount(), 0u);
    node->drop();
    world->drop();
}

TEST_F(DeletionQueueTest, QueueingTwiceKeepsTheEarlierDueTime)
{
    ISceneNode* node = Smgr->addEmptySceneNode();
    node->setName("node");
    Smgr->addToDeletionQueue(node, 500);
    // The first call makes the node due at 1500, this one at 1100. The single entry takes the
    // earlier time, so the frame at 1101 removes it and the callback runs once.
    Smgr->addToDeletionQueue(node, 100);
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 1u);
    drawAt(1101);
    EXPECT_FALSE(isInScene("node"));
    EXPECT_EQ(Log, (std::vector<std::string>{"callback:node:attached"}));
}

TEST_F(DeletionQueueTest, ANodeLeftWaitingCanStillBeHurried)
{
    // The first node goes; the second, still waiting, moves up in the queue.
    for (const char* name : {"first", "second"})
        Smgr->addEmptySceneNode()->setName(name);
    Smgr->addToDeletionQueue(Smgr->getSceneNodeFromName("first"), 0);
    Smgr->addToDeletionQueue(Smgr->getSceneNodeFromName("second"), 5000);
    drawAt(1001);
    EXPECT_FALSE(isInScene("first"));
    // The entry was due at 6000. Queued again at time 1001 with no delay it becomes due at 1001,
    // so the frame at 1002 takes it; the size of 1 shows that the old entry was found and not
    // doubled.
    Smgr->addToDeletionQueue(Smgr->getSceneNodeFromName("second"), 0);
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 1u);
    drawAt(1002);
    EXPECT_FALSE(isInScene("second"));
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 0u);
}

TEST_F(DeletionQueueTest, DestroyingTheManagerProcessesEverything)
{
    ISceneNode* node = Smgr->addEmptySceneNode();
    node->setName("late");
    // Due at 101000, a time no frame reaches, so only the manager's destruction can trigger the
    // callback.
    Smgr->addToDeletionQueue(node, 100000);
    Smgr->drop();
    // Stops TearDown from dropping the manager a second time.
    Smgr = nullptr;
    EXPECT_EQ(Log, (std::vector<std::string>{"callback:late:attached"}));
}

TEST_F(DeletionQueueTest, DeleteAnimatorsQueueWithTheExtendedManager)
{
    ISceneNode* node = Smgr->addEmptySceneNode();
    node->setName("node");
    ISceneNodeAnimator* animator = Smgr->createDeleteAnimator(100);
    node->addAnimator(animator);
    animator->drop();
    // The animator's time is up at 1100, but it acts only once the time is past that, hence
    // nothing is queued yet.
    drawAt(1100);
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 0u);
    drawAt(1101); // queued now, removed in a later frame
    EXPECT_TRUE(isInScene("node"));
    EXPECT_EQ(Smgr->getDeletionQueueSize(), 1u);
    drawAt(1102);
    EXPECT_FALSE(isInScene("node"));
}

TEST_F(DeletionQueueTest, DescendantsLeaveTheWorldSelectorAndTellTheirBehaviours)
{
    ISceneNode* parent = Smgr->addEmptySceneNode();
    parent->setName("parent");
    ISceneNode* child = Smgr->addEmptySceneNode(parent);
    CTestBehaviour* behaviour = new CTestBehaviour("child", &Log);
    child->addAnimator(behaviour);
    behaviour->drop();
    ITriangleSelector* selector = Smgr->createTriangleSelectorFromBoundingBox(child);
    child->setTriangleSelector(selector);
    IMetaTriangleSelector* world = Smgr->createMetaTriangleSelector();
    world->addTriangleSelector(selector);
    selector->drop();
    Smgr->setWorldCollisionSelector(world);

    // Only the parent is queued. The callback therefore names the parent alone, while the child's
    // behaviour is still told and the child's selector still leaves the world selector.
    Smgr->addToDeletionQueue(parent, 0);
    drawAt(1001);

    EXPECT_EQ(Log, (std::vector<std::string>{"callback:parent:attached", "child:deleted"}));
    EXPECT_EQ(world->getSelectorCount(), 0u);
    world->drop();
}
