/*
 * Checks the collision response animator by moving a node through a small world of triangles and
 * reading back where it ends up. The fixture builds the floor and wall into one selector, attach
 * binds a response to the walker at a starting position, and run shifts the walker and lets
 * animateNode correct it. The walker, the world and the hand-kept time are shared by these
 * helpers, so a test that attaches a second response first removes the old one. The last two tests
 * leave motion aside and check that settings survive the binary record, the attributes and
 * cloning.
 */
#include "behaviours/CTarnoAnimatorCollisionResponse.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

const u32 FrameMs = 16;

//! A floor whose top is y = 0 and a wall whose near face is z = 50, in one world selector,
//! on a scene with gravity 10; engine time stands still at 0.
class CollisionResponse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        // The device clock is held at the value Time starts from, so time passes for the response
        // only through the argument of animateNode.
        Device->getTimer()->setTime(0);
        Device->getTimer()->stop();
        Smgr = createTarnoSceneManager(Device);
        CTarnoSceneManager::from(Smgr)->setGravity(10.f);
        World = new CTarnoMetaTriangleSelector();
        // Half of the 100-unit height above a centre at -50 puts the top at 0; the scale of 10
        // stretches the floor to 500 units either side of the origin.
        addBlock(core::vector3df(0, -50, 0), core::vector3df(10, 1, 10));
        // The wall is 100 thick around z = 100, so it fills z from 50 to 150 and rises from the
        // floor to y = 100.
        addBlock(core::vector3df(0, 50, 100), core::vector3df(10, 1, 1));
        Walker = Smgr->addEmptySceneNode();
    }
    void TearDown() override
    {
        World->drop();
        Smgr->drop();
        Device->drop();
    }

    //! A 100-unit cube at centre scaled by scale, added to the world.
    void addBlock(const core::vector3df& centre, const core::vector3df& scale)
    {
        IMeshSceneNode* block =
            Smgr->addCubeSceneNode(100.f, nullptr, -1, centre, core::vector3df(), scale);
        // The selector places its triangles by the absolute transformation of the node, and no
        // scene frame is drawn here that would bring it up to date.
        block->updateAbsolutePosition();
        ITriangleSelector* selector = Smgr->createTriangleSelector(block->getMesh(), block);
        World->addTriangleSelector(selector);
        // World holds its own reference, which keeps the selector alive until World lets go of it.
        selector->drop();
    }

    //! A response on the walker at position, bound and with the world.
    CTarnoAnimatorCollisionResponse* attach(const core::vector3df& position)
    {
        auto* response = new CTarnoAnimatorCollisionResponse(Smgr, nullptr);
        response->setWorld(World);
        Walker->setPosition(position);
        Walker->addAnimator(response);
        response->drop();
        // This first call binds the response at the position just set. Time has not advanced, so
        // it belongs to no frame of the test. Setting the position later would make the jump there
        // look like a walk.
        response->animateNode(Walker, Time);
        return response;
    }

    //! Runs frames, moving the walker by step before each.
    void run(CTarnoAnimatorCollisionResponse* response, u32 frames,
             const core::vector3df& step = core::vector3df(), u32 frameMs = FrameMs)
    {
        for (u32 i = 0; i < frames; ++i)
        {
            // The step is the move the node wishes to make; animateNode then sees the new position
            // and pulls it back where the world is in the way.
            Walker->setPosition(Walker->getPosition() + step);
            Time += frameMs;
            response->animateNode(Walker, Time);
        }
    }

    std::vector<u8> bodyOf(CTarnoAnimatorCollisionResponse& response)
    {
        CTarnoSerializer writer;
        response.writeBody(writer);
        return writer.data();
    }

    void readInto(CTarnoAnimatorCollisionResponse& response, std::vector<u8> bytes)
    {
        // The file reads straight from bytes and does not free them, so the by-value copy must
        // outlive it. The inner block ends the reader before the file is dropped.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "body", false);
        {
            CTarnoDeserializer reader(file, Device, nullptr);
            response.readBody(reader);
            // The body has to be used up exactly: a field too few in readBody would leave bytes
            // behind.
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    CTarnoMetaTriangleSelector* World = nullptr;
    ISceneNode* Walker = nullptr;
    u32 Time = 0;
};

// The ellipsoid (radius 6, 12, 6) sits 3 below the node: resting on y = 0 puts the node at 15.
const f32 RestingY = 15.f;

TEST_F(CollisionResponse, FallsFasterWithTimeAndLandsOnTheFloor)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, 1000, 0));
    // Both stretches last 20 frames of 16 ms, 320 ms each, so a longer second drop can only come
    // from a higher speed.
    run(response, 20);
    const f32 firstDrop = 1000.f - Walker->getPosition().Y;
    EXPECT_TRUE(response->isFalling());
    const f32 before = Walker->getPosition().Y;
    run(response, 20);
    EXPECT_GT(before - Walker->getPosition().Y, firstDrop);
    // Another 6.4 seconds leave ample time to land from what remains of the 1000 units.
    run(response, 400);
    EXPECT_FALSE(response->isFalling());
    EXPECT_NEAR(Walker->getPosition().Y, RestingY, 0.1f);
}

TEST_F(CollisionResponse, StandsOnTheFloorWithoutSinking)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, RestingY + 0.5f, 0));
    // Over 300 frames even a small creep shows: sinking by 0.001 per frame would add up to 0.3,
    // three times the tolerance.
    run(response, 300);
    EXPECT_NEAR(Walker->getPosition().Y, RestingY, 0.1f);
}

TEST_F(CollisionResponse, WalkingIntoTheWallStopsAtTheEllipsoidRadius)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, RestingY, 0));
    // Unhindered, 100 steps of 1 would end at z = 100. The node stops with its centre one radius
    // of 6 before the face at 50, and the height check rules out climbing the wall or being pushed
    // into the floor.
    run(response, 100, core::vector3df(0, 0, 1));
    EXPECT_NEAR(Walker->getPosition().Z, 50.f - 6.f, 0.1f);
    EXPECT_NEAR(Walker->getPosition().Y, RestingY, 0.1f);
}

TEST_F(CollisionResponse, ACameraKeepsItsViewDirectionThroughTheCorrection)
{
    ICameraSceneNode* camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, -1,
                                                         core::vector3df(0, RestingY, 0),
                                                         core::vector3df(0, RestingY, 100));
    camera->drop();
    // The helpers act on Walker, so swapping the pointer makes attach and run work on the camera.
    Walker = camera;
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, RestingY, 0));
    for (int i = 0; i < 100; ++i)
    {
        // As a first-person camera walks: position and target together.
        camera->setPosition(camera->getPosition() + core::vector3df(0, 0, 1));
        camera->setTarget(camera->getPosition() + core::vector3df(0, 0, 100));
        run(response, 1);
    }
    EXPECT_NEAR(camera->getPosition().Z, 44.f, 0.1f);
    const core::vector3df look = camera->getTarget() - camera->getPosition();
    // At the wall a step asks for z = 45 with the target at 145. Moving only the camera back to 44
    // would leave a distance of 101, so the target has to be shifted by the same amount.
    EXPECT_NEAR(look.Z, 100.f, 0.1f);
    EXPECT_NEAR(look.Y, 0.f, 0.1f);
}

TEST_F(CollisionResponse, AJumpLiftsTheNodeAndItComesBack)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, RestingY, 0));
    // Lets the node come to rest on the floor before it jumps.
    run(response, 10);
    response->jump(4.f);
    response->jump(40.f); // ignored: a jump is in progress
    f32 highest = 0.f;
    // At 16 per frame the 400 units last 25 frames, so the peak lies well inside these 60. A
    // second jump that counted would break the upper bound.
    for (int i = 0; i < 60; ++i)
    {
        run(response, 1);
        highest = core::max_(highest, Walker->getPosition().Y);
    }
    // 400 jump units spent at 16 per frame lift by at most 0.001 * 400^2 / 2, less what
    // gravity takes back.
    EXPECT_GT(highest, RestingY + 30.f);
    EXPECT_LT(highest, RestingY + 85.f);
    run(response, 400);
    EXPECT_NEAR(Walker->getPosition().Y, RestingY, 0.1f);
}

TEST_F(CollisionResponse, WithoutGravityNodesFloat)
{
    struct SCase
    {
        f32 SceneGravity;
        bool Affected;
    };
    // Either cause alone has to be enough: no gravity in the scene, or a response that ignores the
    // gravity there is.
    for (const SCase& c : {SCase{0.f, true}, SCase{10.f, false}})
    {
        CTarnoSceneManager::from(Smgr)->setGravity(c.SceneGravity);
        CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, 60, 0));
        response->setAffectedByGravity(c.Affected);
        run(response, 100);
        EXPECT_FLOAT_EQ(Walker->getPosition().Y, 60.f) << c.SceneGravity;
        // Without this the response of the first case would go on acting on the walker beside the
        // second one.
        Walker->removeAnimators();
    }
}

TEST_F(CollisionResponse, ALongFrameCountsAs150Ms)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, 60, 0));
    run(response, 1, core::vector3df(), 2000);
    const f32 afterLongFrame = Walker->getPosition().Y;
    Walker->removeAnimators();
    // Both runs start from the same time and height, so the length of the frame, 2000 or 150 ms,
    // is the only difference.
    Time = 0;
    response = attach(core::vector3df(0, 60, 0));
    run(response, 1, core::vector3df(), 150);
    // Guards the comparison below, which would also hold if neither run had fallen at all.
    EXPECT_LT(afterLongFrame, 60.f);
    EXPECT_FLOAT_EQ(Walker->getPosition().Y, afterLongFrame);
}

TEST_F(CollisionResponse, RestartLetsATeleportedNodeArriveWithoutColliding)
{
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, RestingY, 0));
    run(response, 5);
    // Behind the wall: the way there would collide.
    Walker->setPosition(core::vector3df(0, RestingY, 200));
    // Has to happen before the next frame, which would otherwise treat the 200 units as a walk and
    // meet the wall's near face at 50.
    response->restart();
    run(response, 1);
    EXPECT_FLOAT_EQ(Walker->getPosition().Z, 200.f);
}

TEST_F(CollisionResponse, InclinationTiltsTheNodeToTheSlope)
{
    // The flat floor and the wall must go, or the node could come to rest on them instead of the
    // slope. The slope is built by hand because addBlock takes no rotation.
    World->removeAllTriangleSelectors();
    IMeshSceneNode* slope =
        Smgr->addCubeSceneNode(100.f, nullptr, -1, core::vector3df(0, -50, 0),
                               core::vector3df(0, 0, 20), core::vector3df(10, 1, 10));
    slope->updateAbsolutePosition();
    ITriangleSelector* selector = Smgr->createTriangleSelector(slope->getMesh(), slope);
    World->addTriangleSelector(selector);
    selector->drop();
    CTarnoAnimatorCollisionResponse* response = attach(core::vector3df(0, 30, 0));
    response->EnableInclination = true;
    run(response, 200);
    // The tilt is only worth comparing once the node has landed, so the test ends here if it is
    // still in the air.
    ASSERT_FALSE(response->isFalling());
    // The size of the tilt must match the 20 degrees of the slope; its sign is left open.
    EXPECT_NEAR(core::abs_(Walker->getRotation().Z), 20.f, 0.5f);
    EXPECT_NEAR(Walker->getRotation().X, 0.f, 0.5f);
}

TEST_F(CollisionResponse, RecordGravityCountsOnlyItsY)
{
    struct SCase
    {
        core::vector3df Gravity;
        bool Affected;
    };
    // Any Y other than 0 switches gravity on, even an upward 0.5, while 5 in both X and Z does
    // not.
    for (const SCase& c : {SCase{{0, 0, 0}, false}, SCase{{5, 0, 5}, false},
                           SCase{{0, -3, 0}, true}, SCase{{0, 0.5f, 0}, true}})
    {
        CTarnoSerializer writer;
        // The order is radius, gravity, translation, three integers and the sliding speed. Only
        // the first integer is set, and EnableInclination is expected to be true from it.
        writer.writeVector3(core::vector3df(1, 2, 3));
        writer.writeVector3(c.Gravity);
        writer.writeVector3(core::vector3df(0, 4, 0));
        writer.writeInt32(1);
        writer.writeInt32(0);
        writer.writeInt32(0);
        writer.writeFloat32(0.25f);
        // Lives on the stack and is not handed to a node, since reference counting must not delete
        // it.
        CTarnoAnimatorCollisionResponse response(Smgr, nullptr);
        readInto(response, writer.data());
        EXPECT_EQ(response.isAffectedByGravity(), c.Affected) << c.Gravity.X << c.Gravity.Y;
        EXPECT_EQ(response.getEllipsoidRadius(), core::vector3df(1, 2, 3));
        EXPECT_EQ(response.getEllipsoidTranslation(), core::vector3df(0, 4, 0));
        EXPECT_TRUE(response.EnableInclination);
        EXPECT_FLOAT_EQ(response.getSlidingSpeed(), 0.25f);
        // What was read is written back as it was.
        EXPECT_EQ(bodyOf(response), writer.data());
    }
}

TEST_F(CollisionResponse, AttributesAndCloneCarryTheSettings)
{
    ISceneNodeAnimator* made =
        CTarnoBehaviourFactory::create(ETBT_COLLISION_RESPONSE, Smgr, nullptr);
    ASSERT_NE(made, nullptr);
    auto* response = static_cast<CTarnoAnimatorCollisionResponse*>(made);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    response->serializeAttributes(attributes);
    EXPECT_EQ(attributes->getAttributeAsVector3d("Size"), core::vector3df(6, 12, 6));
    EXPECT_EQ(attributes->getAttributeAsVector3d("RelativePosition"), core::vector3df(0, 3, 0));
    EXPECT_TRUE(attributes->getAttributeAsBool("AffectedByGravity"));
    EXPECT_FALSE(attributes->getAttributeAsBool("EnableInclination"));
    EXPECT_FALSE(attributes->existsAttribute("SlidingSpeed"));

    attributes->setAttribute("Size", core::vector3df(2, 5, 2));
    attributes->setAttribute("AffectedByGravity", false);
    attributes->setAttribute("EnableInclination", true);
    response->deserializeAttributes(attributes);
    attributes->drop();
    // The sliding speed is not among the attributes, so it is set directly to give the clone a
    // value to carry over.
    response->setSlidingSpeed(0.5f);

    ISceneNodeAnimator* copy = response->createClone(Walker, Smgr);
    auto* clone = static_cast<CTarnoAnimatorCollisionResponse*>(copy);
    EXPECT_EQ(clone->getEllipsoidRadius(), core::vector3df(2, 5, 2));
    EXPECT_FALSE(clone->isAffectedByGravity());
    EXPECT_TRUE(clone->EnableInclination);
    EXPECT_FLOAT_EQ(clone->getSlidingSpeed(), 0.5f);
    // The bytes also cover recorded fields that the getters above do not reach.
    EXPECT_EQ(bodyOf(*clone), bodyOf(*response));
    // Neither response was added to a node, so the references from creation and cloning are
    // released here.
    copy->drop();
    made->drop();
}

} // namespace
