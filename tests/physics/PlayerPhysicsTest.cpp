// The player's physics steps: a simulation per scene at first showing, kept with the scene
// and stepped once per frame only while the scene is shown.
#include "player/CPlayer.h"

#include "engine/EPhysicsBodyKind.h"
#include "engine/IPhysicsBody.h"
#include "engine/IPhysicsSimulation.h"

#include "../player/PlayerTestSupport.h"

using namespace irr;

namespace
{

const f32 Gravity = 6.f;
//! Speed gained per substep of free fall.
const f32 PerSubstep = -Gravity / 60;
const u32 FrameMs = 16;

//! "Hall" and "Yard", both pulling with Gravity; physics as asked.
Bytes twoSceneDocument(bool physics)
{
    return makeDocument(
        [physics](CTarnoDocument& d, CTarno3DScene& hall)
        {
            if (physics)
                d.getPublishSettings().TargetA.Flags |= SPublishSettings::STargetA::PhysicsEnabled;
            hall.setName("Hall");
            hall.setGravity(Gravity);
            scene::ISceneManager* sceneManager =
                hall.getSceneManager()->createNewSceneManager(false);
            CTarno3DScene* yard = new CTarno3DScene(sceneManager);
            sceneManager->drop();
            yard->setName("Yard");
            yard->setGravity(Gravity);
            d.addScene(yard);
            yard->drop();
        });
}

class PlayerPhysicsTest : public ::testing::Test
{
protected:
    void start(bool physics)
    {
        const std::string exe = testFilePath("exe");
        writeBytes(exe, makeExecutable(twoSceneDocument(physics), nullDriverSettings()));
        SPlayerOptions options;
        options.FixedStepMs = FrameMs;
        options.FrameLimit = 1; // every run() after the first draws one frame
        Player = new CPlayer(options, exe.c_str(), createEngineDevice);
    }
    void TearDown() override { delete Player; }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Player->run();
    }

    CPlayer* Player = nullptr;
};

} // namespace

TEST_F(PlayerPhysicsTest, WithoutPhysicsEnabledScenesGetNoSimulation)
{
    start(false);
    EXPECT_EQ(Player->getPhysicsSimulation(), nullptr);
    Player->switchToScene("Yard");
    EXPECT_EQ(Player->getPhysicsSimulation(), nullptr);
}

TEST_F(PlayerPhysicsTest, OnlyTheShownSceneStepsAndReturningCatchesUpAtMostTenSubsteps)
{
    start(true);
    physics::IPhysicsSimulation* hall = Player->getPhysicsSimulation();
    ASSERT_NE(hall, nullptr);
    physics::IPhysicsBody* body =
        hall->createBody(physics::EPBK_BOX, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 1, true);

    frames(3); // at 0, 16 and 32 ms: 0, 9 and 10 substeps
    EXPECT_NEAR(body->getLinearVelocity().Y, 19 * PerSubstep, 1e-4f);

    Player->switchToScene("Yard");
    physics::IPhysicsSimulation* yard = Player->getPhysicsSimulation();
    ASSERT_NE(yard, nullptr);
    EXPECT_NE(yard, hall);
    frames(20);
    EXPECT_NEAR(body->getLinearVelocity().Y, 19 * PerSubstep, 1e-4f);

    Player->switchToScene("Hall");
    EXPECT_EQ(Player->getPhysicsSimulation(), hall);
    frames(1); // 336 ms away ask for 3.36 simulated seconds; ten substeps run
    EXPECT_NEAR(body->getLinearVelocity().Y, 29 * PerSubstep, 1e-4f);
}
