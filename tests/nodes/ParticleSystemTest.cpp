// The particle system against its formulas after fixed steps: emission per second and the
// limit, lifetimes, fading, gravity, scaling, world-space particles, the emitting box, its
// record, properties and clone, and the same particles again from the same seed.

#include "nodes/CTarnoParticleSystemSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "player/CVantorServices.h"
#include "tests/nodes/NodeTestScene.h"

#include <gtest/gtest.h>

using namespace irr;
using core::vector3df;
using Particle = CTarnoParticleSystemSceneNode::SParticle;

namespace
{

// Length of one frame. It gives 50 frames per second, so a rate of 50 means one particle per frame
// on average.
const u32 StepMs = 20;

// Runs particle systems on a stopped clock with a fixed seed, so that emission depends on nothing
// but the steps made by run(). The base class is constructed first, which is why Device and Smgr
// can be used from the initialiser on.
class ParticleSystemTest : public NodeTestScene
{
protected:
    ParticleSystemTest() : Services(new vantor::CVantorServices(Device, nullptr))
    {
        Device->getTimer()->stop();
        Device->getTimer()->setTime(0);
        Device->getRandomizer()->reset(11);
        Smgr->addCameraSceneNode(nullptr, vector3df(0, 0, -50), vector3df(0, 0, 0));
    }
    ~ParticleSystemTest() override
    {
        // The nodes have to go while the services still exist, so the tree is emptied before the
        // services are dropped.
        Smgr->getRootSceneNode()->removeAll();
        Services->drop();
    }

    // Returns a borrowed pointer: after the drop the root node holds the reference, and the
    // pointer is good until the node is removed or the fixture ends.
    CTarnoParticleSystemSceneNode* addSystem()
    {
        auto* node = new CTarnoParticleSystemSceneNode(Smgr->getRootSceneNode(), Smgr, 7,
                                                       vector3df(0, 0, 0));
        node->drop();
        return node;
    }

    //! Draws frames of StepMs each for ms of engine time (the first frame at the current time).
    void run(u32 ms)
    {
        ITimer* timer = Device->getTimer();
        // Both ends count: run(1000) draws 51 frames and moves the clock by 1000 ms, and run(0)
        // draws one frame without moving it. A time that is no multiple of StepMs is cut down, so
        // run(30) advances 20 ms.
        for (u32 elapsed = 0; elapsed <= ms; elapsed += StepMs)
        {
            // The clock is continued and not reset, so a second run() goes on from where the first
            // one stopped, after one more frame at the old time.
            if (elapsed)
                timer->setTime(timer->getTime() + StepMs);
            Smgr->drawAll();
        }
    }

    vantor::CVantorServices* Services;
};

void expectNear(const vector3df& actual, const vector3df& expected, f32 tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

} // namespace

TEST_F(ParticleSystemTest, EmitsItsRatePerSecondUpToTheLimitAndNothingInTheFirstFrame)
{
    struct SCase
    {
        s32 MinRate, MaxRate, MaxParticles;
        u32 Ms;
        // Inclusive bounds for the number of living particles. At 1000 per second, 100 ms are five
        // steps of 20 particles, exactly 100. A random rate of 10 to 20 over ten seconds has only
        // a loose range, with the limit of 200 at its upper end.
        u32 Least, Most;
    };
    // At 50 per second, each second frame emits 2 (the interval is one frame).
    const SCase cases[] = {
        {50, 50, 200, 0, 0, 0},           {50, 50, 200, 1000, 50, 50},   {50, 50, 30, 1000, 30, 30},
        {1000, 1000, 200, 100, 100, 100}, {10, 20, 200, 10000, 60, 200}, {0, 0, 200, 1000, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.MinRate << "-" << c.MaxRate << " " << c.Ms);
        CTarnoParticleSystemSceneNode* node = addSystem();
        node->MinParticlesPerSecond = c.MinRate, node->MaxParticlesPerSecond = c.MaxRate;
        node->MaxParticles = c.MaxParticles;
        // Longer than the longest case of 10000 ms, so no particle dies and the size of the list
        // equals the number emitted.
        node->MinLifeTime = node->MaxLifeTime = 100000;
        run(c.Ms);
        EXPECT_GE(node->getParticles().size(), c.Least);
        EXPECT_LE(node->getParticles().size(), c.Most);
        // A node left in the scene would go on emitting in the following cases and take numbers
        // from the shared randomizer.
        node->remove();
    }
}

TEST_F(ParticleSystemTest, ParticlesLiveTheirTimeAndFadeToTheTarget)
{
    CTarnoParticleSystemSceneNode* node = addSystem();
    node->MinParticlesPerSecond = node->MaxParticlesPerSecond = 50;
    node->MinLifeTime = node->MaxLifeTime = 1000;
    node->MinStartColor = node->MaxStartColor = video::SColor(255, 200, 100, 0);
    node->Flags = CTarnoParticleSystemSceneNode::EF_FADE_OUT;
    node->FadeTime = 1000;
    node->FadeTargetColor = video::SColor(0, 0, 0, 0);
    // Half a lifetime more than the 1000 ms a particle lives, so the first ones must have been
    // taken out by now.
    run(1500);
    const u32 now = Device->getTimer()->getTime();
    ASSERT_FALSE(node->getParticles().empty());
    for (const Particle& particle : node->getParticles())
    {
        EXPECT_EQ(particle.EndTime - particle.StartTime, 1000u);
        EXPECT_GE(particle.EndTime, now);
        // Share of the fade still to go. With 500 ms left f is 0.5, and the colour is about
        // halfway to the target: alpha 127.5, red 100, green 50, each allowed to differ by 1.
        const f32 f = f32(particle.EndTime - now) / 1000.f;
        EXPECT_NEAR(particle.Color.getAlpha(), 255 * f, 1.0);
        EXPECT_NEAR(particle.Color.getRed(), 200 * f, 1.0);
        EXPECT_NEAR(particle.Color.getGreen(), 100 * f, 1.0);
        // Rounded as the engine's colour interpolation rounds, to the bit.
        EXPECT_EQ(particle.Color, particle.StartColor.getInterpolated(node->FadeTargetColor, f));
    }
    // The oldest has nearly reached the target.
    EXPECT_LE(node->getParticles().front().Color.getAlpha(), 11u);
}

TEST_F(ParticleSystemTest, GravityTakesOverTheMovementAndScalingGrowsTheSize)
{
    CTarnoParticleSystemSceneNode* node = addSystem();
    node->MinParticlesPerSecond = node->MaxParticlesPerSecond = 50;
    node->MinLifeTime = node->MaxLifeTime = 2000;
    node->Direction = vector3df(0.01f, 0, 0);
    node->Flags =
        CTarnoParticleSystemSceneNode::EF_GRAVITY | CTarnoParticleSystemSceneNode::EF_CHANGE_SCALE;
    node->GravityAffectingTime = 1000;
    node->GravityForce = vector3df(0, -0.02f, 0);
    node->ScaleTo = core::dimension2df(10, 4);
    // The scale of 2 doubles the force from -0.02 to -0.04 and also the growth in size, but
    // neither the direction nor the start size of 10.
    node->setScale(vector3df(2, 2, 2));
    run(1500);
    const u32 now = Device->getTimer()->getTime();
    for (const Particle& particle : node->getParticles())
    {
        const f32 age = f32(now - particle.StartTime);
        // Blend from the start movement to the force. At an age of 500 ms d is 0.5 and the
        // expected vector is (0.005, -0.02, 0); from 1000 ms on the force alone is left.
        const f32 d = core::min_(age / 1000.f, 1.f);
        // The direction only turns with the node; the force follows its scale.
        expectNear(particle.Vector, vector3df(0.01f, 0, 0) * (1 - d) + vector3df(0, -0.04f, 0) * d);
        // Share of the lifetime that has passed. At an age of 1000 ms p is 0.5, so the width is 10
        // + 10 × 0.5 × 2 = 20 and the height 10 + 4 × 0.5 × 2 = 14.
        const f32 p = age / 2000.f;
        EXPECT_NEAR(particle.Size.Width, 10.f + 10.f * p * 2, 1e-3f);
        EXPECT_NEAR(particle.Size.Height, 10.f + 4.f * p * 2, 1e-3f);
    }
    // Under full force a particle falls by force × time each frame.
    const Particle before = node->getParticles().front();
    // Draws two frames, but time passes only before the second, so the particle moves by one step:
    // -0.04 × 20 = -0.8. The front particle is older than 1000 ms and younger than its 2000 ms
    // life, so it is under full force and still the same one afterwards.
    run(StepMs);
    expectNear(node->getParticles().front().Pos - before.Pos, vector3df(0, -0.04f * StepMs, 0));
}

TEST_F(ParticleSystemTest, ParticlesStayInTheWorldWhenTheNodeMovesAndStartInItsBox)
{
    CTarnoParticleSystemSceneNode* node = addSystem();
    node->MinParticlesPerSecond = node->MaxParticlesPerSecond = 50;
    node->MinLifeTime = node->MaxLifeTime = 100000;
    node->Direction = vector3df(0, 0.001f, 0);
    // The area gives full side lengths around the node, so X starts within -5 to 5 and Z within -2
    // to 2.
    node->EmitArea = vector3df(10, 0, 4);
    run(500);
    // No particle dies during the test and new ones are appended, so an index below this count
    // marks a particle emitted before the move.
    const size_t first = node->getParticles().size();
    ASSERT_GT(first, 0u);
    for (const Particle& particle : node->getParticles())
    {
        EXPECT_TRUE(particle.Pos.X >= -5 && particle.Pos.X < 5) << particle.Pos.X;
        EXPECT_TRUE(particle.Pos.Z >= -2 && particle.Pos.Z < 2) << particle.Pos.Z;
    }
    node->setPosition(vector3df(100, 0, 0));
    run(500);
    for (size_t i = 0; i < node->getParticles().size(); ++i)
    {
        const f32 x = node->getParticles()[i].Pos.X;
        // Old particles keep their world position below 5, while new ones start around the moved
        // node, from 100 - 5 = 95 on.
        EXPECT_TRUE(i < first ? x < 5 : x >= 95) << i << " " << x;
    }
    // The box holds every particle, in node coordinates.
    const core::aabbox3df& box = node->getBoundingBox();
    // Seen from the node at X = 100, the old particles near world X = 0 lie near -100 and the new
    // ones near 0, so the box has to span both groups.
    EXPECT_LT(box.MinEdge.X, -100.f);
    EXPECT_GT(box.MaxEdge.X, 0.f);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles)
{
    std::vector<vector3df> runs[2];
    for (std::vector<vector3df>& positions : runs)
    {
        // Clock and seed are both set back, so that the two runs see the same frame times and the
        // same sequence of random numbers.
        Device->getTimer()->setTime(0);
        Device->getRandomizer()->reset(3);
        CTarnoParticleSystemSceneNode* node = addSystem();
        // Area, angle and size are given a spread so that different random numbers would show up
        // in the positions.
        node->EmitArea = vector3df(4, 4, 4);
        node->MaxAngleDegrees = 30;
        node->MaxStartSize = core::dimension2df(8, 8);
        run(2000);
        for (const Particle& particle : node->getParticles())
            positions.push_back(particle.Pos);
        node->remove();
    }
    // Two empty lists would compare equal, so the runs must have produced particles.
    ASSERT_GT(runs[0].size(), 5u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ParticleSystemTest, RecordPropertiesAndCloneCarryTheSettings)
{
    CTarnoParticleSystemSceneNode* node = addSystem();
    node->Direction = vector3df(0, 0.05f, 0);
    node->MaxAngleDegrees = 15;
    node->MinStartColor = video::SColor(255, 10, 20, 30);
    node->Flags =
        CTarnoParticleSystemSceneNode::EF_FADE_OUT | CTarnoParticleSystemSceneNode::EF_CHANGE_SCALE;
    node->FadeTime = 300;
    node->FadeTargetColor = video::SColor(16, 1, 2, 3);
    node->ScaleTo = core::dimension2df(3, 4);
    node->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;

    CTarnoParticleSystemSceneNode* copy = addSystem();
    copyBody(*node, *copy);
    EXPECT_EQ(copy->FadeTime, 300);
    EXPECT_EQ(copy->FadeTargetColor, video::SColor(16, 1, 2, 3));
    EXPECT_EQ(copy->ScaleTo, core::dimension2df(3, 4));
    // The copy keeps the default it was constructed with.
    EXPECT_EQ(copy->GravityAffectingTime, 1000); // not stored while gravity is off
    EXPECT_EQ(copy->MinStartColor, node->MinStartColor);

    io::IAttributes* attributes = attributesOf(node);
    EXPECT_TRUE(attributes->getAttributeAsBool("FadeOut"));
    EXPECT_FALSE(attributes->existsAttribute("GravityForce"));
    EXPECT_EQ(attributes->getAttributeAsInt("FadeTargetAlpha"), 16);
    // From here on the values are out of range or contradict each other on purpose; the checks
    // after reading show how each is corrected.
    attributes->setAttribute("MaxParticles", 20000);
    attributes->setAttribute("MinParticlesPerSecond", 50);
    attributes->setAttribute("MaxParticlesPerSecond", 30);
    attributes->setAttribute("MaxLifeTime", 0);
    attributes->setAttribute("FadeTargetAlpha", 300);
    attributes->setAttribute("Direction", vector3df(0, 0, 0));
    copy->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_EQ(copy->MaxParticles, 16250);
    EXPECT_EQ(copy->MaxParticlesPerSecond, 30);
    // The minimum of 50 lies above the maximum of 30 and is pulled down to it. The lifetimes
    // follow the same rule after the maximum of 0 has been raised to 1.
    EXPECT_EQ(copy->MinParticlesPerSecond, 30);
    EXPECT_EQ(copy->MaxLifeTime, 1);
    EXPECT_EQ(copy->MinLifeTime, 1);
    EXPECT_EQ(copy->FadeTargetColor.getAlpha(), 255u);
    // A zero direction is not taken over; the node falls back to straight up at 0.03.
    expectNear(copy->Direction, vector3df(0, 0.03f, 0));

    // Gives the source living particles, without which an empty list in the clone would prove
    // nothing.
    run(1000);
    ASSERT_FALSE(node->getParticles().empty());
    auto* clone = static_cast<CTarnoParticleSystemSceneNode*>(node->clone());
    EXPECT_TRUE(clone->getParticles().empty());
    EXPECT_EQ(clone->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
    EXPECT_EQ(clone->FadeTargetColor, node->FadeTargetColor);
    EXPECT_EQ(clone->MaxAngleDegrees, 15);
    EXPECT_EQ(clone->getType(), scene::ETNT_PARTICLE_SYSTEM);

    const STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 9, vector3df(), nullptr};
    scene::ISceneNode* made = CTarnoNodeFactory::create(scene::ETNT_PARTICLE_SYSTEM, creation);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), scene::ETNT_PARTICLE_SYSTEM);
    // The factory's reference belongs to the caller. The root node keeps its own until the fixture
    // clears the tree.
    made->drop();
}
