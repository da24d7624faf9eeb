/*
 * Checks that event behaviours and actions survive being written and read, and that the actions do
 * their work when executed. Objects come from the two factories, get settings that differ from the
 * defaults, and pass through roundTrip into a second object of the same type. Targets use node id
 * 42, so one lookup in the copied list shows whether the action arrived. Other tests pin byte
 * positions and record sizes, drive attributes by name, and run actions against real nodes and a
 * mocked control interface.
 */
#include "EventTestFixture.h"

#include "actions/CQSActionFactory.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "actions/CQSActionQuitApplication.h"
#include "actions/CQSActionSwitchToScene.h"
#include "actions/EQSActionTypes.h"
#include "engine/IQSControlInterface.h"
#include "behaviours/CTarnoAnimatorOnClick.h"
#include "behaviours/CTarnoAnimatorOnCollide.h"
#include "behaviours/CTarnoAnimatorOnFirstFrame.h"
#include "behaviours/CTarnoAnimatorOnKeyPress.h"
#include "behaviours/CTarnoAnimatorOnMouseMove.h"
#include "behaviours/CTarnoAnimatorTimer.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "player/CVantorServices.h"

#include "tests/support/CMockControlInterface.h"

#include <gmock/gmock.h>

using namespace irr;
using namespace irr::scene;

namespace
{

using EventRecords = EventTest;

// A list with one action that targets node id 42.
void targetList(CQSOptionalActionList& slot)
{
    auto* list = new CQSActionHandler();
    auto* action = new CQSActionMakeSceneNodeInvisible;
    action->Target.NodeId = 42;
    list->addAction(action);
    // The handler, and below it the slot, hold their own references, so the local ones from new
    // are given up here. Without the two drops the list and its action would leak.
    action->drop();
    slot.set(list);
    list->drop();
}

s32 targetIdOf(ISceneNodeAnimator* behaviour)
{
    auto* extras = dynamic_cast<ITarnoAnimatorExtras*>(behaviour);
    auto* action = static_cast<CQSActionMakeSceneNodeInvisible*>(
        extras->findActionOfType(EQSAT_MAKE_SCENE_NODE_INVISIBLE));
    // No such action gives -2, which can't be mistaken for an unset target, whose id is -1, or for
    // the ids 42 and 77 used here.
    return action ? action->Target.NodeId : -2;
}

TEST_F(EventRecords, FactoryMakesEveryEventTypeAndItsRecordsReadBackUnchanged)
{
    const s32 types[] = {ETBT_ON_CLICK, ETBT_ON_COLLIDE,   ETBT_ON_MOUSE_MOVE,
                         ETBT_TIMER,    ETBT_ON_KEY_PRESS, ETBT_ON_FIRST_FRAME};
    for (s32 type : types)
    {
        SCOPED_TRACE(type);
        ISceneNodeAnimator* behaviour = CTarnoBehaviourFactory::create(type, Smgr, nullptr);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->getType(), type);
        // The copy starts with default settings and empty lists, so whatever it shows later was
        // read from the record.
        ISceneNodeAnimator* copy = CTarnoBehaviourFactory::create(type, Smgr, nullptr);

        // Every list of the record holds the action, so each list is read and written.
        if (auto* click = dynamic_cast<CTarnoAnimatorOnMouseMove*>(behaviour))
        {
            targetList(click->ActionOnEnterMouse);
            targetList(click->ActionOnLeaveMouse);
            // False is the telling value: the flag is on by default, as the layout test below
            // shows, and a true here would read back right even if it were never stored.
            click->NoClickWhenOccluded = false;
        }
        else if (auto* click = dynamic_cast<CTarnoAnimatorOnClick*>(behaviour))
        {
            targetList(click->Action);
            click->BoundingBoxTestOnly = true;
        }
        else if (auto* collide = dynamic_cast<CTarnoAnimatorOnCollide*>(behaviour))
        {
            targetList(collide->Action);
            collide->Distance = 2.5f;
            collide->NodeId = 42;
        }
        else if (auto* timer = dynamic_cast<CTarnoAnimatorTimer*>(behaviour))
        {
            targetList(timer->Action);
            timer->IntervalMS = 250;
        }
        else if (auto* keys = dynamic_cast<CTarnoAnimatorOnKeyPress*>(behaviour))
        {
            targetList(keys->Action);
            keys->Key = KEY_SPACE;
        }
        else if (auto* first = dynamic_cast<CTarnoAnimatorOnFirstFrame*>(behaviour))
        {
            targetList(first->Action);
            first->AlsoOnReload = true;
        }
        // Writes the first object and reads the bytes into the second. Both must be of the same
        // type, as the record is read field by field.
        roundTrip(*dynamic_cast<ITarnoSerializationSupport*>(behaviour),
                  *dynamic_cast<ITarnoSerializationSupport*>(copy));
        EXPECT_EQ(targetIdOf(copy), 42);

        // A clone copies the settings and lists; id replacement reaches the lists.
        ISceneNodeAnimator* clone = copy->createClone(nullptr, Smgr);
        // Replacing 42 by 77 in the clone must leave the copy at 42. If the two shared action
        // objects, the copy would report 77 as well.
        dynamic_cast<ITarnoAnimatorExtras*>(clone)->replaceSceneNodeId(42, 77);
        EXPECT_EQ(targetIdOf(clone), 77);
        EXPECT_EQ(targetIdOf(copy), 42);
        CTarnoSerializer cloneBody;
        dynamic_cast<ITarnoSerializationSupport*>(clone)->writeBody(cloneBody);
        // Sizes are compared rather than bytes, because the clone now holds id 77 where the copy
        // holds 42.
        EXPECT_EQ(cloneBody.data().size(),
                  [&]
                  {
                      CTarnoSerializer body;
                      dynamic_cast<ITarnoSerializationSupport*>(copy)->writeBody(body);
                      return body.data().size();
                  }());
        // None of the three has a parent node holding it, so the test gives up the references
        // itself.
        clone->drop();
        copy->drop();
        behaviour->drop();
    }
}

TEST_F(EventRecords, RecordLayoutsFollowTheFieldOrder)
{
    CTarnoAnimatorOnMouseMove over(Smgr, nullptr);
    targetList(over.ActionOnLeaveMouse);
    CTarnoSerializer writer;
    over.writeBody(writer);
    const std::vector<u8>& bytes = writer.data();
    // 14 is two flag bytes, two 4-byte values and the final 4 bytes. With fewer, the ranges below
    // would overlap or run past the end.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 0); // bounding-box only
    EXPECT_EQ(bytes[1], 1); // occlusion
    // Bytes 2 to 5 are the reserved zero and bytes 6 to 9 a little-endian 1. Filling just the
    // leave list shows that it is stored before the enter list.
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 2, bytes.begin() + 10),
              (std::vector<u8>{0, 0, 0, 0, 1, 0, 0, 0}))
        << "reserved, then the leave list";
    EXPECT_EQ(std::vector<u8>(bytes.end() - 4, bytes.end()), (std::vector<u8>{0, 0, 0, 0}))
        << "no enter list";

    CTarnoAnimatorOnCollide collide(Smgr, nullptr);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    // A negative distance loses its sign on reading, so -7 becomes 7.
    attributes->addFloat("Distance", -7.f);
    attributes->addString("Triggered when", "Leaves Radius");
    collide.deserializeAttributes(attributes);
    EXPECT_EQ(collide.Distance, 7.f);
    EXPECT_EQ(collide.TriggeredWhen, 1);
    // Drops the collide attributes, so that the key trigger starts from an empty set.
    attributes->clear();

    CTarnoAnimatorOnKeyPress keys(Smgr, nullptr);
    keys.Key = KEY_LBUTTON;
    keys.serializeAttributes(attributes);
    EXPECT_STREQ(attributes->getAttributeAsString("Key").c_str(), "Left Mouse Button");
    // A name that is not in the key table gives 255 instead of keeping the earlier key.
    attributes->setAttribute("Key", "Nope");
    keys.deserializeAttributes(attributes);
    EXPECT_EQ(keys.Key, 255);
    attributes->drop();
}

TEST_F(EventRecords, VisibilityActionHidesShowsAndTogglesItsTarget)
{
    struct SCase
    {
        s32 Mode;
        bool Before;
        bool After;
    };
    // Mode 0 hides, 1 shows, 2 toggles and 3 leaves the node as it was. Modes 2 and 3 are tried
    // from both states, since one state alone could not tell 2 from 0, or 3 from 1.
    const SCase cases[] = {{0, true, false}, {1, false, true}, {2, true, false},
                           {2, false, true}, {3, true, true},  {3, false, false}};
    ISceneNode* target = Smgr->addEmptySceneNode(nullptr, 42);
    ISceneNode* current = Smgr->addEmptySceneNode();
    for (const SCase& c : cases)
    {
        CQSActionMakeSceneNodeInvisible action;
        action.Mode = c.Mode;
        action.Target.NodeId = 42;
        target->setVisible(c.Before);
        action.execute(current, Smgr);
        EXPECT_EQ(target->isVisible(), c.After) << "mode " << c.Mode;
    }

    CQSActionMakeSceneNodeInvisible onCurrent;
    onCurrent.Target.UseCurrentNode = true;
    onCurrent.execute(current, Smgr);
    EXPECT_FALSE(current->isVisible());
    onCurrent.execute(nullptr, Smgr); // no current node: nothing, no crash
    // The target id was never set and is still -1, so replacing -1 matches it even though the
    // action uses the current node.
    onCurrent.replaceSceneNodeId(-1, 5);
    EXPECT_EQ(onCurrent.Target.NodeId, 5);
}

TEST_F(EventRecords, SwitchToSceneAsksThePlayerAndQuitClosesTheDevice)
{
    ISceneNode* current = Smgr->addEmptySceneNode();
    CQSActionSwitchToScene alone;
    alone.Scene = "Level 2";
    alone.execute(current, Smgr); // no services object: nothing

    // A strict mock fails on calls that were not announced, so anything beyond the one expected
    // switch is an error.
    testing::StrictMock<CMockControlInterface> control;
    auto* services = new vantor::CVantorServices(Device, nullptr);
    services->setControlInterface(&control);
    EXPECT_CALL(control, switchToScene(testing::StrEq("Level 2"))).Times(1);
    IQSAction* copy = alone.clone();
    // The clone must carry the scene name along. It runs twice against one expected call, so the
    // run without a current node must not reach the player.
    copy->execute(current, Smgr);
    copy->execute(nullptr, Smgr);
    copy->drop();
    // Dropped while the mock it was given a pointer to is still in scope.
    services->drop();

    // The factory passes the device from this struct on to the quit action, which is why the
    // action can run with neither node nor scene manager. This comes last because the device is
    // closed afterwards.
    SQSActionCreation creation{nullptr, Device};
    IQSAction* quit = CQSActionFactory::create(EQSAT_QUIT_APPLICATION, creation);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getType(), EQSAT_QUIT_APPLICATION);
    quit->execute(nullptr, nullptr);
    EXPECT_FALSE(Device->run());
    quit->drop();

    // Built without the factory, the action has no device and executing it must do nothing.
    CQSActionQuitApplication withoutDevice;
    withoutDevice.execute(nullptr, nullptr);
}

TEST_F(EventRecords, ActionRecordsReadBackUnchanged)
{
    SQSActionCreation creation{nullptr, nullptr};
    for (s32 type :
         {EQSAT_MAKE_SCENE_NODE_INVISIBLE, EQSAT_SWITCH_TO_SCENE, EQSAT_QUIT_APPLICATION})
    {
        IQSAction* action = CQSActionFactory::create(type, creation);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->getType(), type);
        if (auto* visibility = dynamic_cast<CQSActionMakeSceneNodeInvisible*>(action))
        {
            // Mode 1 and id 12 differ from what a new action holds, so a field skipped on reading
            // would show up in the round trip.
            visibility->Mode = 1;
            visibility->Target.NodeId = 12;
        }
        if (auto* sw = dynamic_cast<CQSActionSwitchToScene*>(action))
            sw->Scene = "next";
        IQSAction* copy = CQSActionFactory::create(type, creation);
        const std::vector<u8> bytes = roundTrip(*action, *copy);
        // Record sizes in bytes: 13 for type 0, 12 for type 10 and 4 for the remaining one. The 12
        // belongs to the four-letter scene name set above.
        const size_t sizes[] = {13, 12, 4};
        EXPECT_EQ(bytes.size(), sizes[type == 0 ? 0 : type == 10 ? 1 : 2]);
        copy->drop();
        action->drop();
    }
}

} // namespace
