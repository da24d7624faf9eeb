// The rigid-body behaviour on a Bullet simulation that a fake player hands out: its body,
// the copy back to the node, impacts, removal, and its record and attributes.
#include "../actions/TestActions.h"

#include "engine/IQSControlInterface.h"
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/IPhysicsBody.h"
#include "physics/CBulletPhysicsSimulation.h"
#include "player/CVantorServices.h"

#include "tests/support/CMockControlInterface.h"

#include <gmock/gmock.h>

using namespace irr;
using namespace irr::scene;

namespace
{

//! Whether two sets of Euler angles turn alike (360 and 0 are the same turn).
bool sameTurn(const core::vector3df& a, const core::vector3df& b)
{
    // Comparing matrices avoids the many ways of writing one turn: (180, 150, 180) and (0, 30, 0)
    // differ in every angle but give the same matrix.
    core::matrix4 first;
    first.setRotationDegrees(a);
    core::matrix4 second;
    second.setRotationDegrees(b);
    return first.equals(second, 1e-5f);
}

// The mock control, registered with the services, hands the simulation to behaviours when they are
// animated. Control and Log are members, so they outlive everything that TearDown releases and
// that may still point to them.
class RigidPhysicsBodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        Device->getTimer()->stop();
        Device->getTimer()->setTime(0);
        Smgr = Device->getSceneManager();
        Services = new vantor::CVantorServices(Device, nullptr);
        Services->setControlInterface(&Control);
        Simulation = new physics::CBulletPhysicsSimulation(Device, 10);
        // Only a default answer: a test can replace it with another ON_CALL, even halfway through.
        ON_CALL(Control, getPhysicsSimulation()).WillByDefault(testing::Return(Simulation));
    }
    void TearDown() override
    {
        // Behaviours hold the simulation, which holds the device: clear the nodes first.
        Smgr->clear();
        Simulation->drop();
        Services->drop();
        Device->drop();
    }

    //! A node at position carrying a new rigid body behaviour (the node holds it).
    CTarnoAnimatorRigidPhysicsBody* addBody(const core::vector3df& position,
                                            ISceneNode** outNode = nullptr)
    {
        ISceneNode* node = Smgr->addEmptySceneNode(nullptr, -1);
        node->setPosition(position);
        // Irrlicht runs a node's animators before it updates that node's absolute position, so
        // without this call the first animation would still see the old one.
        node->updateAbsolutePosition();
        auto* behaviour = new CTarnoAnimatorRigidPhysicsBody(Smgr, nullptr);
        node->addAnimator(behaviour);
        // From here only the node keeps the behaviour alive; the pointer returned is valid as long
        // as the node has it.
        behaviour->drop();
        if (outNode)
            *outNode = node;
        return behaviour;
    }

    //! Gives the behaviour a list that logs "hit" on every run.
    void countImpacts(CTarnoAnimatorRigidPhysicsBody* behaviour)
    {
        // Each object is dropped once its new holder has it, so the list owns the action and the
        // behaviour owns the list.
        auto* list = new CQSActionHandler();
        auto* action = new CTestActionA(&Log, "hit");
        list->addAction(action);
        action->drop();
        behaviour->Action.set(list);
        list->drop();
        behaviour->DoActionOnImpact = true;
    }

    //! Steps the simulation by ms and animates the scene at the new time.
    void frame(u32 ms)
    {
        ITimer* timer = Device->getTimer();
        timer->setTime(timer->getTime() + ms);
        // Stepping before animating lets the nodes copy this frame's body positions rather than
        // those of the frame before. A frame of 0 ms runs the animators without moving the
        // simulation on.
        Simulation->update();
        Smgr->getRootSceneNode()->OnAnimate(timer->getTime());
    }

    // The written record as bytes, so that two behaviours can be compared in all their stored
    // settings at once.
    std::vector<u8> bodyOf(CTarnoAnimatorRigidPhysicsBody& behaviour)
    {
        CTarnoSerializer writer;
        behaviour.writeBody(writer);
        return writer.data();
    }

    testing::NiceMock<CMockControlInterface> Control;
    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    vantor::CVantorServices* Services = nullptr;
    physics::CBulletPhysicsSimulation* Simulation = nullptr;
    std::vector<std::string> Log;
};

} // namespace

TEST_F(RigidPhysicsBodyTest, WithoutASimulationTheNodeNeverMoves)
{
    ON_CALL(Control, getPhysicsSimulation()).WillByDefault(testing::Return(nullptr));
    ISceneNode* node = nullptr;
    CTarnoAnimatorRigidPhysicsBody* behaviour = addBody({1, 2, 3}, &node);
    frame(16);
    // The simulation becomes available only after the first frame. The behaviour must not pick it
    // up late, so the body count stays 0.
    ON_CALL(Control, getPhysicsSimulation()).WillByDefault(testing::Return(Simulation));
    for (int i = 0; i < 5; ++i)
        frame(16); // asked once only, on the first frame
    EXPECT_EQ(behaviour->getBody(), nullptr);
    EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(Simulation->getBodyCount(), 0u);
}

TEST_F(RigidPhysicsBodyTest, SphereSizeIsScaledByTheNode)
{
    ISceneNode* node = nullptr;
    CTarnoAnimatorRigidPhysicsBody* behaviour = addBody({0, 0, 0}, &node);
    node->setScale({2, 2, 2});
    behaviour->BodyType = physics::EPBK_SPHERE;
    behaviour->Size = {10, 10, 10};
    behaviour->Density = 0; // static, so that the ray finds it where it was made
    // Called directly, without a frame: the first animation makes the body, and no step is needed
    // for the ray to find it.
    behaviour->animateNode(node, 0);
    ASSERT_NE(behaviour->getBody(), nullptr);
    EXPECT_EQ(behaviour->getBody()->getKind(), physics::EPBK_SPHERE);
    core::vector3df hit;
    ASSERT_TRUE(Simulation->rayTest({0, 100, 0}, {0, -100, 0}, hit));
    // The size of 10 times the scale of 2 is a diameter of 20, so the top lies at 10.
    EXPECT_NEAR(hit.Y, 10.f, 0.01f);
}

TEST_F(RigidPhysicsBodyTest, FallingNodeFollowsTheBodyCentreLessTheAdditionalPlacement)
{
    ISceneNode* node = nullptr;
    CTarnoAnimatorRigidPhysicsBody* behaviour = addBody({5, 20, 0}, &node);
    node->setRotation({0, 30, 0});
    behaviour->AdditionalPosition = {0, 2, 1};
    behaviour->AdditionalRotation = {0, 0, 20};
    // Makes the body at time 0, so that its velocity can be set before any time passes.
    frame(0);
    // The first frame leaves the node where it was.
    EXPECT_TRUE(node->getPosition().equals({5, 20, 0}, 1e-4f));
    EXPECT_TRUE(sameTurn(node->getRotation(), {0, 30, 0}));

    physics::IPhysicsBody* body = behaviour->getBody();
    body->setLinearVelocity({1, 0, 0});
    for (int i = 0; i < 10; ++i)
        frame(16);
    // The body starts 2 above the node at 22 and falls about 12.8 in the 1.6 simulated seconds, to
    // roughly 9.
    EXPECT_LT(body->getPosition().Y, 15.f);
    EXPECT_GT(body->getPosition().X, 5.f);
    // The offset turns with the node: (0, 2, 1) under 30 degrees about Y becomes about (0.5, 2,
    // 0.87). Subtracting it from the body's centre gives the node's position.
    core::vector3df offset = behaviour->AdditionalPosition;
    core::matrix4 rotation;
    rotation.setRotationDegrees(node->getRotation());
    rotation.rotateVect(offset);
    EXPECT_TRUE(node->getPosition().equals(body->getPosition() - offset, 1e-3f));
    // The additional 20 degrees belong to the body alone and must be taken out again on the way
    // back to the node.
    EXPECT_TRUE(sameTurn(node->getRotation(), {0, 30, 0}));
}

TEST_F(RigidPhysicsBodyTest, ImpactsRunTheListWhenHardEnoughAndNotTooOften)
{
    ISceneNode* node = nullptr;
    CTarnoAnimatorRigidPhysicsBody* behaviour = addBody({0, 0, 0}, &node);
    countImpacts(behaviour);
    // Makes the body. From here on the simulation is not stepped; the test writes stamp and
    // impulse itself, so each case is exact.
    behaviour->animateNode(node, 1000);
    physics::IPhysicsBody* body = behaviour->getBody();
    struct SImpact
    {
        u32 TimeMs;
        f32 Impulse;
        bool Runs;
    };
    // The cases build on one another. The limit counts from the last run, not from the last
    // contact: 1201 is 101 ms after the run at 1100, although the refused impact at 1150 lies
    // between them.
    const SImpact impacts[] = {
        {1000, 3.0f, false}, // not above the minimal force of 3.2
        {1100, 5.0f, true},
        {1150, 5.0f, false}, // 50 ms after the last run, at most every 100 ms
        {1201, 5.0f, true},
    };
    for (const SImpact& impact : impacts)
    {
        Log.clear();
        // The behaviour takes a stamp other than 0 as a new contact; 7 has no further meaning.
        body->setContactStamp(7);
        body->setImpulse(impact.Impulse);
        behaviour->animateNode(node, impact.TimeMs);
        EXPECT_EQ(Log.size(), impact.Runs ? 1u : 0u) << "at " << impact.TimeMs;
        // The stamp is cleared for refused impacts too, so a weak or early one is not tried again
        // later.
        EXPECT_EQ(body->getContactStamp(), 0u) << "every contact is looked at once";
    }

    Log.clear();
    behaviour->animateNode(node, 2000); // no new contact
    behaviour->MinimalForceToTrigger = 0;
    behaviour->TriggerMaximalEveryMs = 0;
    body->setContactStamp(8);
    body->setImpulse(0.1f);
    behaviour->animateNode(node, 2000);
    // One entry covers both calls at 2000: the first had no contact and ran nothing, while the
    // second ran with both limits at 0, although the impulse was only 0.1.
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(RigidPhysicsBodyTest, DeletionTakesTheBodyOutOfTheSimulation)
{
    ISceneNode* node = nullptr;
    CTarnoAnimatorRigidPhysicsBody* behaviour = addBody({0, 0, 0}, &node);
    // A second body shows that only the deleted node's own body is taken out.
    addBody({5, 0, 0});
    frame(16);
    ASSERT_EQ(Simulation->getBodyCount(), 2u);
    behaviour->onNodeDeleted();
    EXPECT_EQ(behaviour->getBody(), nullptr);
    EXPECT_EQ(Simulation->getBodyCount(), 1u);
}

TEST_F(RigidPhysicsBodyTest, RecordAndCloneCarryTheSettings)
{
    CTarnoAnimatorRigidPhysicsBody* original = addBody({0, 0, 0});
    original->BodyType = physics::EPBK_CAPSULE;
    original->Density = 2.5f;
    original->AdditionalPosition = {1, 2, 3};
    original->Size = {4, 6, 4};
    original->TriggerMaximalEveryMs = 250;
    original->MinimalForceToTrigger = 0.5f;
    countImpacts(original);
    const std::vector<u8> bytes = bodyOf(*original);
    // BodyType, Density, 2 vectors, Size, reserved, DoActionOnImpact, presence flag, list,
    // TriggerMaximalEveryMs, MinimalForceToTrigger
    ASSERT_GT(bytes.size(), 57u);
    // The lowest byte of the body type, stored little-endian; a capsule is 3.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[48], 1) << "DoActionOnImpact after the reserved word";

    // Type 118 made by the factory must be of the same type as the clone, so that a stored record
    // leads back to this behaviour.
    ISceneNodeAnimator* made = CTarnoBehaviourFactory::create(118, Smgr, nullptr);
    ASSERT_NE(made, nullptr);
    auto* clone =
        static_cast<CTarnoAnimatorRigidPhysicsBody*>(original->createClone(nullptr, Smgr));
    // Equal bytes also show that the clone carries the action list and not just the plain fields.
    EXPECT_EQ(bodyOf(*clone), bytes);
    EXPECT_EQ(clone->getType(), made->getType());
    clone->drop();
    made->drop();
}

TEST_F(RigidPhysicsBodyTest, AttributesNameTheSizeAfterTheBodyType)
{
    struct SCase
    {
        s32 BodyType;
        const c8* Names; // the size attributes, comma separated
        core::vector3df SizeAfterReading;
    };
    // Reading fills Size by body type. A radius goes to all three axes of a sphere, but only to X
    // of a cylinder or capsule, whose height goes to Y. Their Z keeps the 3 it had before.
    const SCase cases[] = {
        {physics::EPBK_SPHERE, "Radius", {7, 7, 7}},
        {physics::EPBK_BOX, "Size", {7, 8, 9}},
        {physics::EPBK_CYLINDER, "Radius,Height", {7, 8, 3}},
        {physics::EPBK_CAPSULE, "Radius,Height", {7, 8, 3}},
    };
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    for (const SCase& c : cases)
    {
        CTarnoAnimatorRigidPhysicsBody behaviour(Smgr, nullptr);
        behaviour.BodyType = c.BodyType;
        behaviour.Size = {1, 2, 3};
        // The attributes are shared by the cases, so names left from the one before would spoil
        // the check.
        attributes->clear();
        behaviour.serializeAttributes(attributes);
        std::string names;
        for (const c8* name : {"Size", "Radius", "Height"})
            if (attributes->existsAttribute(name))
                names += std::string(names.empty() ? "" : ",") + name;
        EXPECT_EQ(names, c.Names) << c.BodyType;
        EXPECT_EQ(attributes->getAttributeAsInt("BodyType"), c.BodyType);

        // All three size names are present now, whatever was written, so the result shows that the
        // body type decides which of them are read.
        attributes->setAttribute("Radius", 7.f);
        attributes->setAttribute("Height", 8.f);
        attributes->setAttribute("Size", core::vector3df(7, 8, 9));
        attributes->setAttribute("Density", 1e9f);
        behaviour.deserializeAttributes(attributes);
        EXPECT_EQ(behaviour.Size, c.SizeAfterReading) << c.BodyType;
        // Reading limits the density to at most 1000000.
        EXPECT_EQ(behaviour.Density, 1000000.f);
    }
    attributes->setAttribute("Density", 0.f);
    CTarnoAnimatorRigidPhysicsBody behaviour(Smgr, nullptr);
    behaviour.deserializeAttributes(attributes);
    // The lower limit is above 0, so reading attributes cannot give the density of 0 that makes a
    // body static; setting the field directly can.
    EXPECT_EQ(behaviour.Density, 0.00001f);
    attributes->drop();
}
