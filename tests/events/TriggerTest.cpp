/*
 * Runs the timer, proximity, first-frame and key triggers in a live scene and checks when their
 * action lists fire. Each trigger is attached to a node and given a logging action, which adds a
 * line made of its label and the name of the current node, such as "timer node". Frames or posted
 * events then drive the trigger, and the shared Log is compared with what should have run. Nodes
 * therefore need names before they fire, and Log is cleared between steps.
 */
#include "EventTestFixture.h"

#include "behaviours/CTarnoAnimatorOnCollide.h"
#include "behaviours/CTarnoAnimatorOnFirstFrame.h"
#include "behaviours/CTarnoAnimatorOnKeyPress.h"
#include "behaviours/CTarnoAnimatorTimer.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "engine/TarnoKeyNames.h"

using namespace irr;
using namespace irr::scene;

namespace
{

using Triggers = EventTest;

TEST_F(Triggers, TimerRunsOncePerFrameAfterMoreThanItsIntervalOfRealTime)
{
    // Real time moves by 1 ms per advanceFrame, so the loop counters below are milliseconds.
    CTarnoRealTime::setFixedStep(1);
    ISceneNode* node = Smgr->addEmptySceneNode();
    node->setName("node");
    auto* never = attach(node, new CTarnoAnimatorTimer(Smgr, nullptr));
    // An interval of 0 turns the timer off. Its label must not turn up in the log in over 2000
    // frames.
    never->IntervalMS = 0;
    logInto(never->Action, "never");
    auto* timer = attach(node, new CTarnoAnimatorTimer(Smgr, nullptr));
    timer->IntervalMS = 1000;
    logInto(timer->Action, "timer");

    for (int ms = 1; ms <= 1000; ++ms)
    {
        // Time advances before the frame runs, so the trigger sees the new value in that same
        // frame.
        CTarnoRealTime::advanceFrame();
        frame();
    }
    EXPECT_TRUE(Log.empty()) << "not at 1000 ms";
    // At 1000 ms the elapsed time equals the interval and nothing runs; at 1001 it exceeds it and
    // the list runs.
    CTarnoRealTime::advanceFrame();
    frame();
    timer->animateNode(node, 0); // a second call in the same frame
    EXPECT_EQ(Log, std::vector<std::string>{"timer node"});
    // Counting restarts at the firing, so another 1001 ms give exactly one more run.
    for (int ms = 1; ms <= 1001; ++ms)
    {
        CTarnoRealTime::advanceFrame();
        frame();
    }
    EXPECT_EQ(Log.size(), 2u);
}

TEST_F(Triggers, ProximityFiresOnEnteringOrOnLeavingAfterAnEntry)
{
    struct SStep
    {
        f32 Z;
        bool EnterFires;
        bool LeaveFires;
    };
    // The other node starts outside the radius of 10.
    const SStep steps[] = {{50, false, false},
                           {5, true, false},
                           {4, false, false},
                           {10, false, true},
                           {50, false, false}};
    ISceneNode* node = Smgr->addEmptySceneNode();
    ISceneNode* other = Smgr->addEmptySceneNode(nullptr, 42);
    other->setName("other");
    auto* enters = attach(node, new CTarnoAnimatorOnCollide(Smgr, nullptr));
    enters->NearToWhat = CTarnoAnimatorOnCollide::ENTW_SCENE_NODE;
    enters->NodeId = 42;
    // The log shows "other", since the list runs with the approaching node as current node and not
    // with the node that carries the trigger.
    logInto(enters->Action, "enter");
    auto* leaves = attach(node, new CTarnoAnimatorOnCollide(Smgr, nullptr));
    leaves->NearToWhat = CTarnoAnimatorOnCollide::ENTW_SCENE_NODE;
    leaves->NodeId = 42;
    leaves->TriggeredWhen = CTarnoAnimatorOnCollide::ETW_LEAVES_RADIUS;
    logInto(leaves->Action, "leave");

    for (const SStep& step : steps)
    {
        Log.clear();
        other->setPosition(core::vector3df(0, 0, step.Z));
        // setPosition changes the relative position alone. Without this update a distance taken
        // from absolute positions could lag a frame behind.
        other->updateAbsolutePosition();
        frame();
        std::vector<std::string> expected;
        if (step.EnterFires)
            expected.push_back("enter other");
        if (step.LeaveFires)
            expected.push_back("leave other");
        EXPECT_EQ(Log, expected) << "at z " << step.Z;
    }

    // Near the active camera: the list runs with the camera as the current node.
    Camera->setName("camera");
    // With no settings changed, the trigger watches the active camera for entering. Being inside
    // at the first check counts as an entry. The two earlier triggers stay silent, as the other
    // node is still at z 50.
    auto* camera = attach(Smgr->addEmptySceneNode(), new CTarnoAnimatorOnCollide(Smgr, nullptr));
    logInto(camera->Action, "camera");
    Log.clear();
    frame();
    EXPECT_EQ(Log, std::vector<std::string>{"camera camera"});
}

TEST_F(Triggers, FirstFrameRunsOnceAndInAReloadedSceneOnlyWhenAskedTo)
{
    struct SCase
    {
        bool Reloaded;
        bool AlsoOnReload;
        bool Runs;
    };
    const SCase cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const SCase& c : cases)
    {
        Log.clear();
        CTarnoBehaviourServices::setReloaded(Smgr, c.Reloaded);
        ISceneNode* node = Smgr->addEmptySceneNode();
        node->setName("node");
        auto* first = attach(node, new CTarnoAnimatorOnFirstFrame(Smgr, nullptr));
        first->AlsoOnReload = c.AlsoOnReload;
        logInto(first->Action, "first");
        frame();
        // The second frame runs with the reload flag cleared. A trigger held back by the reload
        // must stay silent here too, so its chance is used up by the first frame.
        CTarnoBehaviourServices::setReloaded(Smgr, false);
        frame();
        EXPECT_EQ(Log.size(), c.Runs ? 1u : 0u) << c.Reloaded << c.AlsoOnReload;
        // Removes the node, so that its trigger takes no part in the next case.
        node->remove();
    }
}

TEST_F(Triggers, KeyTriggerMatchesKeysAndMouseButtons)
{
    struct SCase
    {
        s32 Key;
        s32 KeyEvent;
        SEvent Event;
        bool Fires;
    };
    // Key 1 is the left mouse button, 2 the right one and 65 the letter A; event 0 is pressing and
    // 1 releasing. The last row has a matching release, but from a mouse button while a keyboard
    // key is wanted.
    const SCase cases[] = {
        {1, 1, mouse(EMIE_LMOUSE_LEFT_UP), true},
        {1, 1, mouse(EMIE_LMOUSE_PRESSED_DOWN), false},
        {1, 0, mouse(EMIE_LMOUSE_PRESSED_DOWN), true},
        {1, 0, mouse(EMIE_RMOUSE_PRESSED_DOWN), false},
        {2, 1, mouse(EMIE_RMOUSE_LEFT_UP), true},
        {2, 0, mouse(EMIE_RMOUSE_PRESSED_DOWN), true},
        {65, 0, key(KEY_KEY_A, true), true},
        {65, 0, key(KEY_KEY_A, false), false},
        {65, 1, key(KEY_KEY_A, false), true},
        {65, 0, key(KEY_KEY_B, true), false},
        {65, 1, mouse(EMIE_LMOUSE_LEFT_UP), false},
    };
    ISceneNode* node = Smgr->addEmptySceneNode();
    node->setName("node");
    auto* trigger = attach(node, new CTarnoAnimatorOnKeyPress(Smgr, nullptr));
    logInto(trigger->Action, "key");
    frame();
    for (const SCase& c : cases)
    {
        Log.clear();
        // One trigger serves all cases, which works because it looks at its settings when an event
        // arrives.
        trigger->Key = c.Key;
        trigger->KeyEvent = c.KeyEvent;
        post(c.Event);
        // Posting twice shows that a trigger fires again for a repeated event, hence 2 log lines
        // instead of 1.
        post(c.Event);
        EXPECT_EQ(Log.size(), c.Fires ? 2u : 0u) << "key " << c.Key << " event " << c.KeyEvent;
    }

    trigger->Key = KEY_KEY_A;
    trigger->KeyEvent = 0;
    Log.clear();
    trigger->onNodeDeleted();
    // This same press fired in the table above, so silence now comes from onNodeDeleted.
    post(key(KEY_KEY_A, true));
    EXPECT_TRUE(Log.empty()) << "after its node was deleted";
}

TEST_F(Triggers, KeyNamesMapBothWays)
{
    const std::pair<s32, const char*> names[] = {{1, "Left Mouse Button"},
                                                 {2, "Right Mouse Button"},
                                                 {27, "Escape"},
                                                 {13, "Enter"},
                                                 {93, "App Menu Key"},
                                                 {65, "A"},
                                                 {90, "Z"},
                                                 {48, "0"},
                                                 {57, "9"},
                                                 {46, "Delete"}};
    for (const auto& [code, name] : names)
    {
        EXPECT_STREQ(getTarnoKeyName(code), name);
        EXPECT_EQ(getTarnoKeyCode(name), code);
    }
    // The table ends with a null pointer, which the loop relies on to stop.
    size_t count = 0;
    while (TarnoKeyNames[count])
        ++count;
    EXPECT_EQ(count, 50u);
    // Names are case-sensitive, and unknown ones give 255. The other way round, a code without a
    // name gives an empty string and not null.
    EXPECT_EQ(getTarnoKeyCode("a"), 255);
    EXPECT_EQ(getTarnoKeyCode("F1"), 255);
    EXPECT_STREQ(getTarnoKeyName(112), "");
}

} // namespace
