/*
 * Tests how the scene manager hands user events to registered receivers: in registration order,
 * each receiver once, until one consumes the event. Every receiver logs its name when an event
 * reaches it, so comparing the log after a post shows both who was asked and in what order.
 * Reference counts are checked alongside, since the registry holds one reference to a receiver for
 * as long as it is registered.
 */
#include "engine/CTarnoSceneManager.h"

#include "engine/TarnoSceneManagers.h"
#include "tests/engine/CTestBehaviour.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

//! Unregisters another receiver when it sees an event.
class CUnregisteringBehaviour : public CTestBehaviour
{
public:
    // Stores both pointers without grabbing them, so the manager and the victim must outlive the
    // dispatch.
    CUnregisteringBehaviour(const char* name, std::vector<std::string>* log,
                            CTarnoSceneManager* smgr, ISceneNodeAnimator* victim)
        : CTestBehaviour(name, log), Smgr(smgr), Victim(victim)
    {
    }
    bool OnEvent(const SEvent& event) override
    {
        // Happens before this receiver logs the event, and so before a victim registered later
        // would get its turn.
        Smgr->unregisterEventReceiver(Victim);
        return CTestBehaviour::OnEvent(event);
    }
    CTarnoSceneManager* Smgr;
    ISceneNodeAnimator* Victim;
};

class EventRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
        Smgr = CTarnoSceneManager::from(createTarnoSceneManager(Device));
        Smgr->addCameraSceneNode();
        // Each receiver starts with one reference, owned by the fixture. A count of 2 in a test
        // thus means that the registry holds it too.
        for (const char* name : {"a", "b", "c"})
            Receivers.push_back(new CTestBehaviour(name, &Log));
    }
    void TearDown() override
    {
        // The manager goes first and releases the receivers it still has registered, while the
        // fixture's references keep them alive.
        Smgr->drop();
        for (CTestBehaviour* receiver : Receivers)
            receiver->drop();
        Device->drop();
    }
    bool post()
    {
        // Each post starts an empty log, so a test compares only the latest event.
        Log.clear();
        SEvent event;
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = KEY_SPACE;
        event.KeyInput.PressedDown = true;
        event.KeyInput.Char = L' ';
        event.KeyInput.Shift = event.KeyInput.Control = false;
        return Smgr->postEventFromUser(event);
    }

    IrrlichtDevice* Device = nullptr;
    CTarnoSceneManager* Smgr = nullptr;
    std::vector<CTestBehaviour*> Receivers;
    std::vector<std::string> Log;
};

} // namespace

TEST_F(EventRegistryTest, OffersEventsInRegistrationOrderUntilOneConsumes)
{
    CTestBehaviour* a = Receivers[0];
    CTestBehaviour* b = Receivers[1];
    CTestBehaviour* c = Receivers[2];
    Smgr->registerEventReceiver(b);
    Smgr->registerEventReceiver(a);
    Smgr->registerEventReceiver(b); // already there: no second entry, no second grab
    Smgr->registerEventReceiver(c);
    EXPECT_EQ(Smgr->getEventReceiverCount(), 3u);
    EXPECT_EQ(b->getReferenceCount(), 2);

    EXPECT_FALSE(post());
    EXPECT_EQ(Log, (std::vector<std::string>{"b:event", "a:event", "c:event"}));

    // Once a consumes the event, c, which is registered after it, is no longer asked and the post
    // returns true.
    a->Consume = true;
    EXPECT_TRUE(post());
    EXPECT_EQ(Log, (std::vector<std::string>{"b:event", "a:event"}));

    Smgr->unregisterEventReceiver(a);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_FALSE(post());
    EXPECT_EQ(Log, (std::vector<std::string>{"b:event", "c:event"}));
}

TEST_F(EventRegistryTest, AReceiverUnregisteredDuringDispatchIsSkipped)
{
    CUnregisteringBehaviour* first = new CUnregisteringBehaviour("first", &Log, Smgr, Receivers[1]);
    Smgr->registerEventReceiver(first);
    Smgr->registerEventReceiver(Receivers[1]);
    Smgr->registerEventReceiver(Receivers[2]);
    // From here on the registry's reference is the only one that keeps this receiver alive.
    first->drop();

    post();
    // The second receiver was registered when the dispatch began but is gone before its turn. The
    // third must still be reached, neither skipped nor called twice because of the gap.
    EXPECT_EQ(Log, (std::vector<std::string>{"first:event", "c:event"}));
    EXPECT_EQ(Smgr->getEventReceiverCount(), 2u);
}

TEST_F(EventRegistryTest, ClearingTheSceneEmptiesTheRegistry)
{
    Smgr->registerEventReceiver(Receivers[0]);
    Smgr->clear();
    EXPECT_EQ(Smgr->getEventReceiverCount(), 0u);
    EXPECT_EQ(Receivers[0]->getReferenceCount(), 1);
    post();
    EXPECT_TRUE(Log.empty());
}

TEST_F(EventRegistryTest, ManyLeavingKeepsTheOthersInOrderAndOnce)
{
    // Enough receivers that the gaps left by those leaving are closed up meanwhile.
    std::vector<CTestBehaviour*> many;
    for (int i = 0; i < 60; ++i)
    {
        many.push_back(new CTestBehaviour(std::to_string(i).c_str(), &Log));
        Smgr->registerEventReceiver(many.back());
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i)
    {
        // Keeps 3, 13, 23, 33, 43 and 53. With receiver 0 registered again below, that makes the 7
        // entries expected at the end.
        if (i % 10 == 3)
            expected.push_back(std::to_string(i) + ":event");
        else
            Smgr->unregisterEventReceiver(many[i]);
    }
    Smgr->registerEventReceiver(many[3]); // still there: stays where it was
    Smgr->registerEventReceiver(many[0]); // back again: now the last
    expected.push_back("0:event");

    post();
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(Smgr->getEventReceiverCount(), 7u);
    EXPECT_EQ(many[3]->getReferenceCount(), 2);
    EXPECT_EQ(many[1]->getReferenceCount(), 1);
    // Releases the registry's references, so that each receiver is back to the single one dropped
    // in the loop.
    Smgr->clear();
    for (CTestBehaviour* receiver : many)
    {
        EXPECT_EQ(receiver->getReferenceCount(), 1);
        receiver->drop();
    }
}
