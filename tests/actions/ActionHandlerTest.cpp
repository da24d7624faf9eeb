/*
 * Tests a reference-counted list of actions and its optional wrapper: running order, reference
 * counts, bounds, deep cloning and the replacement of node ids. The fixture supplies a null-driver
 * device with one empty scene node, which serve as the arguments of a run. Actions made by append
 * write to Log when they run, and the tests read order and number of runs from it. Since the list
 * then holds the only reference, a raw pointer kept by a test is good only while its action stays
 * in the list.
 */
#include "TestActions.h"
#include "tests/support/CRecordingSoundEngine.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

class ActionHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
        // The scene manager owns the node, so the fixture never drops it.
        Node = Smgr->addEmptySceneNode();
    }
    void TearDown() override { Device->drop(); }

    // Appends a new action to the list; the list holds the only reference.
    template <class TAction> TAction* append(IQSActionHandler& list, const char* name = "")
    {
        auto* action = new TAction(&Log, name);
        list.addAction(action);
        action->drop();
        return action;
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
    scene::ISceneNode* Node = nullptr;
    std::vector<std::string> Log;
};

TEST_F(ActionHandler, ExecuteRunsInOrderHoldingBothArgumentsAndReleasesThem)
{
    CQSActionHandler list;
    append<CTestActionA>(list, "first");
    append<CTestActionB>(list, "second");
    append<CTestActionA>(list, "third");
    const s32 nodeRefs = Node->getReferenceCount();
    const s32 smgrRefs = Smgr->getReferenceCount();
    // Each action logs its name and the two counts it sees while running. Counts of 2 and 1
    // beforehand must give "first 3 2", and the same numbers for the later actions show that no
    // reference piles up from one to the next.
    const std::string held =
        " " + std::to_string(nodeRefs + 1) + " " + std::to_string(smgrRefs + 1);

    list.execute(Node, Smgr);

    EXPECT_EQ(Log, (std::vector<std::string>{"first" + held, "second" + held, "third" + held}));
    EXPECT_EQ(Node->getReferenceCount(), nodeRefs);
    EXPECT_EQ(Smgr->getReferenceCount(), smgrRefs);
}

TEST_F(ActionHandler, ListOperationsKeepOrderReferencesAndBounds)
{
    CQSActionHandler list;
    // Adding null must change nothing, which the count of 4 below confirms.
    list.addAction(nullptr);
    CTestActionA* a = append<CTestActionA>(list);
    CTestActionB* b1 = append<CTestActionB>(list);
    CTestActionB* b2 = append<CTestActionB>(list);
    CTestActionA* c = append<CTestActionA>(list);
    ASSERT_EQ(list.getActionCount(), 4);
    EXPECT_EQ(list.getAction(-1), nullptr);
    EXPECT_EQ(list.getAction(4), nullptr);
    // Two actions have type 13 and the earlier one is returned; no action has type 4, hence null.
    EXPECT_EQ(list.findActionOfType(13), b1);
    EXPECT_EQ(list.findActionOfType(3), a);
    EXPECT_EQ(list.findActionOfType(4), nullptr);

    c->grab(); // watch c survive its removal
    // Valid indices are 0 to 3, so 4 and -1 remove nothing, and neither does null.
    list.removeActionAt(4);
    list.removeActionAt(-1);
    list.removeAction(nullptr);
    EXPECT_EQ(list.getActionCount(), 4);
    // Without b1 the list is a, b2, c, so index 2 now means c and not b2.
    list.removeAction(b1);
    list.removeActionAt(2);
    ASSERT_EQ(list.getActionCount(), 2);
    EXPECT_EQ(list.getAction(0), a);
    EXPECT_EQ(list.getAction(1), b2);
    // The one reference left is the test's own, so the list released its share on removal.
    EXPECT_EQ(c->getReferenceCount(), 1);
    c->drop();
}

TEST_F(ActionHandler, CloneCopiesActionsAndNestedListsDeeplyWithoutTheDevice)
{
    auto* sound = new CRecordingSoundEngine();
    auto* list = new CQSActionHandler(sound, Device);
    CTestActionA* outer = append<CTestActionA>(*list);
    outer->Target.NodeId = 42;
    outer->Value = 7;
    auto* nested = new CQSActionHandler();
    append<CTestActionB>(*nested)->Value = 9;
    outer->Nested.set(nested);
    nested->drop();

    outer->grab(); // a copy must not inherit this extra count
    auto* copy = static_cast<CQSActionHandler*>(list->clone());
    // The originals go before the checks, so the copy has to stand on its own. From here outer and
    // nested are only compared as addresses, never read.
    list->drop();
    outer->drop();

    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getSoundEngine(), sound);
    // One reference is the test's and one the copy's; the original gave up its own when it was
    // destroyed.
    EXPECT_EQ(sound->getReferenceCount(), 2);
    EXPECT_EQ(copy->getDevice(), nullptr);
    ASSERT_EQ(copy->getActionCount(), 1);
    auto* outerCopy = static_cast<CTestActionA*>(copy->getAction(0));
    EXPECT_NE(outerCopy, outer);
    EXPECT_EQ(outerCopy->getReferenceCount(), 1);
    EXPECT_EQ(outerCopy->Target.NodeId, 42);
    EXPECT_EQ(outerCopy->Value, 7);
    ASSERT_NE(outerCopy->Nested.get(), nullptr);
    EXPECT_NE(outerCopy->Nested.get(), nested);
    ASSERT_EQ(outerCopy->Nested.get()->getActionCount(), 1);
    EXPECT_EQ(static_cast<CTestActionB*>(outerCopy->Nested.get()->getAction(0))->Value, 9);

    copy->drop();
    EXPECT_EQ(sound->getReferenceCount(), 1);
    sound->drop();
}

TEST_F(ActionHandler, ReplaceSceneNodeIdReachesEveryActionButOnlyMatchingIds)
{
    CQSActionHandler list;
    CTestActionA* match = append<CTestActionA>(list);
    match->Target.NodeId = 15;
    CTestActionB* other = append<CTestActionB>(list);
    // The id 16 sits between two matches, so the replacement must pass over it and still reach the
    // last action.
    other->Target.NodeId = 16;
    CTestActionA* second = append<CTestActionA>(list);
    second->Target.NodeId = 15;

    list.replaceSceneNodeId(15, 30);
    EXPECT_EQ(match->Target.NodeId, 30);
    EXPECT_EQ(other->Target.NodeId, 16);
    EXPECT_EQ(second->Target.NodeId, 30);
}

TEST_F(ActionHandler, OptionalListRunsOnlyWhenPresentAndGivenBothArguments)
{
    CQSOptionalActionList absent;
    absent.run(Node, Smgr); // nothing to run, no failure

    CQSOptionalActionList present;
    auto* list = new CQSActionHandler();
    append<CTestActionA>(*list, "run");
    present.set(list);
    list->drop();
    // A run lacking either the node or the manager must not reach the action, so Log stays empty
    // until both are given.
    present.run(nullptr, Smgr);
    present.run(Node, nullptr);
    EXPECT_TRUE(Log.empty());
    present.run(Node, Smgr);
    EXPECT_EQ(Log.size(), 1u);
}

} // namespace
