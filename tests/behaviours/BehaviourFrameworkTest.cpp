/*
 * Checks the services that connect behaviours to a scene: the editing and reloading flags, the
 * world selector, event delivery, id replacement, restarts and the two clocks. One logging
 * behaviour stands in for every type; each call that reaches it adds a line to the fixture's Log,
 * so comparing Log shows both who was called and in what order. Events take two separate paths,
 * one through a node's own behaviours and one through the registry of the extended scene manager.
 * Tests that need the registry create that scene manager themselves, since the device's stock one
 * has none.
 */
#include "behaviours/CTarnoAnimator.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "behaviours/CTarnoWorldSelectorHolder.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/CTarnoRealTime.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoSceneManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// A behaviour of any type id that logs what reaches it.
class CTestBehaviour : public CTarnoAnimator<>, public CTarnoWorldSelectorHolder
{
public:
    // The type passed in decides how the services treat the object, while the two flags decide
    // whether it takes events on the node path and whether it ends their delivery.
    CTestBehaviour(ETarnoBehaviourType type, std::vector<std::string>* log, const char* name,
                   bool receivesEvents = false, bool consumes = false,
                   ISceneManager* sceneManager = nullptr)
        : CTarnoAnimator(sceneManager), Type(type), Log(log), Name(name),
          ReceivesEvents(receivesEvents), Consumes(consumes)
    {
    }

    void animateNode(ISceneNode* node, u32 timeMs) override {}
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override
    {
        return nullptr;
    }
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return toAnimatorType(Type); }
    void visitFields(IQSRecordVisitor&) override {}
    bool isEventReceiverEnabled() const override { return ReceivesEvents; }
    // The call is logged before the result is returned, so an event that is consumed still appears
    // in the log.
    bool OnEvent(const SEvent& event) override
    {
        Log->push_back(Name + " event");
        return Consumes;
    }
    void restart() override { Log->push_back(Name + " restart"); }
    void replaceSceneNodeId(s32 oldId, s32 newId) override
    {
        Log->push_back(Name + " " + std::to_string(oldId) + "->" + std::to_string(newId));
    }
    void writeBody(CTarnoSerializer& writer) override {}
    void readBody(CTarnoDeserializer& reader) override {}

    using CTarnoAnimator::getEngineTime;
    using CTarnoAnimator::getRealTime;
    using CTarnoAnimator::registerEventReceiver;
    using CTarnoAnimator::unregisterEventReceiver;

private:
    ETarnoBehaviourType Type;
    // Borrowed from the test, so the log must outlive the behaviour.
    std::vector<std::string>* Log;
    std::string Name;
    bool ReceivesEvents;
    bool Consumes;
};

class BehaviourFramework : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
    }
    // The device takes its stock scene with it, along with the nodes and the behaviours attached
    // to them.
    void TearDown() override { Device->drop(); }

    // Attaches a new test behaviour to node and returns it (the node keeps it alive).
    CTestBehaviour* attach(ISceneNode* node, ETarnoBehaviourType type, const char* name,
                           bool receivesEvents = false, bool consumes = false)
    {
        // No scene manager is passed, so these behaviours serve the node walks but not the
        // registry. After the drop the node is the sole owner, and the returned pointer is valid
        // only while the node keeps it.
        auto* behaviour = new CTestBehaviour(type, &Log, name, receivesEvents, consumes);
        node->addAnimator(behaviour);
        behaviour->drop();
        return behaviour;
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    std::vector<std::string> Log;
};

TEST_F(BehaviourFramework, SceneParametersTellEditingAndReloading)
{
    // A null scene and a scene without the parameters both count as not edited and not reloaded.
    EXPECT_FALSE(CTarnoBehaviourServices::isEditor(nullptr));
    EXPECT_FALSE(CTarnoBehaviourServices::isReloaded(nullptr));
    EXPECT_FALSE(CTarnoBehaviourServices::isEditor(Smgr));
    EXPECT_FALSE(CTarnoBehaviourServices::isReloaded(Smgr));

    Smgr->getParameters()->setAttribute("IRR_Editor", true);
    CTarnoBehaviourServices::setReloaded(Smgr, true);
    EXPECT_TRUE(CTarnoBehaviourServices::isEditor(Smgr));
    // Reading the parameter by name ties the setter to the stored key, not just to its matching
    // getter.
    EXPECT_TRUE(Smgr->getParameters()->getAttributeAsBool("IRR_Reloaded"));
    EXPECT_TRUE(CTarnoBehaviourServices::isReloaded(Smgr));
}

TEST_F(BehaviourFramework, WorldSelectorGoesOnlyToTheTypesThatTestAgainstTheWorld)
{
    ISceneNode* parent = Smgr->addEmptySceneNode();
    ISceneNode* child = Smgr->addEmptySceneNode(parent);
    // Every test behaviour is able to hold a selector, so the type alone explains why the rotation
    // gets none. The child node shows that the walk from the root goes down the tree.
    CTestBehaviour* onClick = attach(parent, ETBT_ON_CLICK, "click");
    CTestBehaviour* rotation = attach(parent, ETBT_ROTATION, "rotation");
    CTestBehaviour* gameAI = attach(child, ETBT_GAME_AI, "ai");
    CTestBehaviour* thirdPerson = attach(child, ETBT_3RD_PERSON_CAMERA, "camera");

    ITriangleSelector* world = Smgr->createTriangleSelectorFromBoundingBox(parent);
    CTarnoBehaviourServices::setWorldTriangleSelector(Smgr->getRootSceneNode(), world);

    EXPECT_EQ(onClick->getWorldTriangleSelector(), world);
    EXPECT_EQ(gameAI->getWorldTriangleSelector(), world);
    EXPECT_EQ(thirdPerson->getWorldTriangleSelector(), world);
    EXPECT_EQ(rotation->getWorldTriangleSelector(), nullptr);

    // Replacing drops the old selector; the holders keep the new one alive.
    ITriangleSelector* other = Smgr->createTriangleSelectorFromBoundingBox(child);
    CTarnoBehaviourServices::setWorldTriangleSelector(Smgr->getRootSceneNode(), other);
    // One reference is left, the test's own, so all three holders have let go of the old selector.
    EXPECT_EQ(world->getReferenceCount(), 1);
    EXPECT_EQ(onClick->getWorldTriangleSelector(), other);
    world->drop();
    other->drop();
}

TEST_F(BehaviourFramework, CameraPathOffersEventsToReceiversInOrderUntilOneConsumes)
{
    ISceneNode* camera = Smgr->addEmptySceneNode();
    // Each entry covers one case: the first receives without consuming, the second would consume
    // but does not receive, the third consumes, and the last is therefore not asked.
    attach(camera, ETBT_CAMERA_FPS, "fps", true, false);
    attach(camera, ETBT_ROTATION, "rotation", false, true);
    attach(camera, ETBT_KEYBOARD_CONTROLLED, "keys", true, true);
    attach(camera, ETBT_CAMERA_MODEL_VIEWER, "viewer", true, false);

    SEvent event = {};
    event.EventType = EET_KEY_INPUT_EVENT;
    EXPECT_TRUE(CTarnoBehaviourServices::forwardEventToBehaviours(camera, event));
    EXPECT_EQ(Log, (std::vector<std::string>{"fps event", "keys event"}));
    // Without a node there is nobody to consume the event.
    EXPECT_FALSE(CTarnoBehaviourServices::forwardEventToBehaviours(nullptr, event));
}

TEST_F(BehaviourFramework, NodeWalksReachEveryBehaviourOfTheNode)
{
    ISceneNode* node = Smgr->addEmptySceneNode();
    attach(node, ETBT_TIMER, "a");
    // A stock animator between the two shows that the walk passes over it and goes on to the next
    // behaviour.
    ISceneNodeAnimator* stock = Smgr->createRotationAnimator(core::vector3df(1, 0, 0));
    node->addAnimator(stock); // not one of ours: left alone
    stock->drop();
    attach(node, ETBT_ON_CLICK, "b");

    CTarnoBehaviourServices::replaceSceneNodeId(node, 12, 40);
    CTarnoBehaviourServices::restartBehaviours(node);
    // Each service finishes its walk over the node before the next begins, and each walk follows
    // the order of attachment.
    EXPECT_EQ(Log, (std::vector<std::string>{"a 12->40", "b 12->40", "a restart", "b restart"}));
}

TEST_F(BehaviourFramework, RegisteredBehavioursSeeEventsInOrderUntilTheirNodeIsDeleted)
{
    ISceneManager* scene = createTarnoSceneManager(Device);
    auto* extended = CTarnoSceneManager::from(scene);
    ISceneNode* first = scene->addEmptySceneNode();
    ISceneNode* second = scene->addEmptySceneNode();
    // Neither behaviour enables event receiving, yet both get events below: the registry path does
    // not depend on that flag.
    auto* a = new CTestBehaviour(ETBT_ON_CLICK, &Log, "a", false, false, scene);
    auto* b = new CTestBehaviour(ETBT_ON_KEY_PRESS, &Log, "b", false, false, scene);
    first->addAnimator(a);
    second->addAnimator(b);
    // The later node's behaviour registers first, so the log can tell registration order from
    // scene order. Registering it again succeeds without a second entry, and the count stays at 2.
    EXPECT_TRUE(b->registerEventReceiver());
    EXPECT_TRUE(a->registerEventReceiver());
    EXPECT_TRUE(b->registerEventReceiver());
    EXPECT_EQ(extended->getEventReceiverCount(), 2u);
    EXPECT_EQ(a->getReferenceCount(), 3); // creator, node, registry

    SEvent event = {};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    // Both behaviours see the event because neither consumes it, and so the scene reports it as
    // unhandled.
    EXPECT_FALSE(scene->postEventFromUser(event));
    EXPECT_EQ(Log, (std::vector<std::string>{"b event", "a event"}));

    // The deletion queue tells the node's behaviours, which leave the registry.
    extended->addToDeletionQueue(second, 0);
    // The queued node is deleted while a frame is drawn, once its delay has passed. The delay is
    // 0, and moving the clock on by 10 ms puts the frame clearly after it.
    Device->getTimer()->setTime(Device->getTimer()->getTime() + 10);
    scene->drawAll();
    EXPECT_EQ(extended->getEventReceiverCount(), 1u);
    Log.clear();
    scene->postEventFromUser(event);
    EXPECT_EQ(Log, (std::vector<std::string>{"a event"}));

    a->unregisterEventReceiver();
    // Leaving the registry gives back its reference, so the creator's and the node's remain.
    EXPECT_EQ(a->getReferenceCount(), 2);
    a->drop();
    // The node of this behaviour is already gone; the creation reference kept the object alive
    // until here.
    b->drop();
    scene->drop();

    // A stock scene manager has no registry, so registering reports failure.
    CTestBehaviour onStock(ETBT_ON_CLICK, &Log, "stock", false, false, Smgr);
    EXPECT_FALSE(onStock.registerEventReceiver());
}

TEST_F(BehaviourFramework, EngineTimeStopsWithTheTimerWhileRealTimeRunsOn)
{
    ISceneManager* scene = createTarnoSceneManager(Device);
    CTestBehaviour behaviour(ETBT_TIMER, &Log, "timer", false, false, scene);
    ITimer* timer = Device->getTimer();
    timer->setTime(1000);
    // With the timer stopped, engine time stays at the 1000 just set.
    timer->stop();
    CTarnoRealTime::setFixedStep(20);
    CTarnoRealTime::advanceFrame();
    // Taken after a first frame with the fixed step, so only the next two count: 2 x 20 = 40 ms.
    const u32 realBefore = behaviour.getRealTime();
    CTarnoRealTime::advanceFrame();
    CTarnoRealTime::advanceFrame();

    EXPECT_EQ(behaviour.getEngineTime(), 1000u);
    EXPECT_EQ(behaviour.getRealTime(), realBefore + 40);
    // The step is shared by the whole program, so it goes back to 0 for the tests that follow.
    CTarnoRealTime::setFixedStep(0);
    // Balances the stop() above.
    timer->start();
    scene->drop();
}

} // namespace
