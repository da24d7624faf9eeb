// A collision response in a scene with a physics simulation drives a character body and
// the node follows it.

#include "behaviours/CTarnoAnimatorCollisionResponse.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/EPhysicsBodyKind.h"
#include "engine/IPhysicsBody.h"
#include "engine/IQSControlInterface.h"
#include "engine/TarnoSceneManagers.h"
#include "physics/CBulletPhysicsSimulation.h"
#include "player/CVantorServices.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// Lets a collision response move a node through a Bullet character body and checks that the node
// lands on the floor. The fake control interface does one useful thing, handing out the
// simulation, and reaches the response by way of the services. The test animates the node once at
// time 0, then for each frame sets the timer, steps the simulation and animates the node again, in
// that order, so that the node takes up the position just simulated. The interface object lives on
// the stack and holds a plain pointer, so simulation and services are released by hand before the
// test returns.
class CSimulationOnlyControl : public IQSControlInterface
{
public:
    explicit CSimulationOnlyControl(physics::IPhysicsSimulation* simulation)
        : Simulation(simulation)
    {
    }
    void switchToScene(const c8*) override {}
    void reloadScene(const c8*) override {}
    void setActiveCamera(ICameraSceneNode*) override {}
    IQSVariable* getVariable(const c8*, bool) override { return nullptr; }
    void onVariableChanged(IQSVariable*) override {}
    IScriptEngine* getScriptEngine() override { return nullptr; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return Simulation; }
    void storeOrLoadVariable(IQSVariable*, bool) override {}
    void setBehaviorEventReceiver(ISceneNodeAnimator*) override {}
    s32 registerActionHandler(IQSActionHandler*) override { return -1; }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }

private:
    physics::IPhysicsSimulation* Simulation;
};

TEST(CharacterBody, TheNodeFallsWithItsBodyOntoTheFloor)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    device->getTimer()->setTime(0);
    device->getTimer()->stop();
    ISceneManager* smgr = createTarnoSceneManager(device);
    // The cube of 100 is scaled to 1000 x 100 x 1000 and centred at y = -50, which puts its top at
    // -50 + 50 = 0.
    IMeshSceneNode* floor = smgr->addCubeSceneNode(100.f, nullptr, -1, core::vector3df(0, -50, 0),
                                                   core::vector3df(), core::vector3df(10, 1, 10));
    floor->updateAbsolutePosition();
    auto* world = new CTarnoMetaTriangleSelector();
    ITriangleSelector* part = smgr->createTriangleSelector(floor->getMesh(), floor);
    world->addTriangleSelector(part);
    part->drop();

    auto* simulation = new physics::CBulletPhysicsSimulation(device, 10.f);
    // Simulation and response get the same world, so both know the same floor.
    simulation->setWorld(world);
    CSimulationOnlyControl control(simulation);
    auto* services = new vantor::CVantorServices(device, nullptr);
    services->setControlInterface(&control);

    ISceneNode* walker = smgr->addEmptySceneNode();
    walker->setPosition(core::vector3df(0, 60, 0));
    walker->updateAbsolutePosition();
    auto* response = new CTarnoAnimatorCollisionResponse(smgr, nullptr);
    response->setWorld(world);
    walker->addAnimator(response);
    response->drop();
    u32 time = 0;
    response->animateNode(walker, time);
    // 300 frames of 16 ms are 4.8 s of engine time. The fall from 60 under gravity 10 needs about
    // 3.5 simulated seconds, which run ten times as fast, so most frames pass at rest.
    for (int frame = 0; frame < 300; ++frame)
    {
        time += 16;
        device->getTimer()->setTime(time);
        simulation->update();
        response->animateNode(walker, time);
        // Nothing draws or animates the scene as a whole here, so the absolute position has to be
        // refreshed by hand.
        walker->updateAbsolutePosition();
    }
    // An assertion, because getBody(0) is dereferenced next.
    ASSERT_EQ(simulation->getBodyCount(), 1u);
    EXPECT_EQ(simulation->getBody(0)->getKind(), physics::EPBK_CHARACTER);
    EXPECT_TRUE(response->usesPhysics());
    // Fell from 60 and came to rest above the floor's top at y = 0.
    EXPECT_LT(walker->getPosition().Y, 40.f);
    EXPECT_GT(walker->getPosition().Y, 0.f);

    // The response goes first, while the simulation, world and scene manager it worked with still
    // exist; the device goes last.
    walker->removeAnimators();
    services->drop();
    simulation->drop();
    world->drop();
    smgr->drop();
    device->drop();
}

} // namespace
