/*
 * Tests how the animated mesh node picks its frame from the clock, blends between poses, moves
 * dummy nodes along with joints, and stores itself in records and attributes. The fixture owns one
 * skinned mesh and at most one node, and the tests steer time by hand: animateAt sets the clock
 * and updates the frame, draw poses the mesh, and rootX reads that pose back. Since the first
 * joint's X equals the frame, blends can be checked as plain numbers. Ranges, the mesh cache and
 * the node factory hold state outside the node, so what a test registers there is taken out again
 * at its end or in TearDown.
 */
#include "nodes/CTarnoAnimatedMeshSceneNode.h"

#include "MeshNodeFixtures.h"
#include "engine/CTarnoAnimationRanges.h"
#include "nodes/CTarnoNodeFactory.h"

#include "../platform/CRecordingLogger.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace irr;
using scene::CTarnoAnimatedMeshSceneNode;

namespace
{

// Reference counted, so a test creates it with new and drops its own reference at the end.
class CCountingEndCallback : public scene::IAnimationEndCallBack
{
public:
    int Calls = 0;
    void OnAnimationEnd(scene::IAnimatedMeshSceneNode*) override { ++Calls; }
};

//! Stands in for the document's dummy transformation node: the same type code.
class CTestDummy : public scene::IDummyTransformationSceneNode
{
public:
    CTestDummy(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id)
        : IDummyTransformationSceneNode(parent, mgr, id)
    {
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    // Hands out the matrix itself, so a transformation written through this reference shows up in
    // Matrix, which the tests read.
    core::matrix4& getRelativeTransformationMatrix() override { return Matrix; }
    core::matrix4 getRelativeTransformation() const override { return Matrix; }
    scene::ESCENE_NODE_TYPE getType() const override
    {
        return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_DUMMY_TRANSFORMATION);
    }
    scene::ISceneNode* clone(scene::ISceneNode* newParent,
                             scene::ISceneManager* newManager) override
    {
        CTestDummy* copy = new CTestDummy(newParent, newManager ? newManager : SceneManager, ID);
        copy->cloneMembers(this, newManager);
        // Matrix belongs to this class, so cloneMembers knows nothing of it and it has to be
        // copied separately.
        copy->Matrix = Matrix;
        // A parent holds its own reference, so the one from new is given up. Without a parent the
        // caller receives that reference and has to drop the copy.
        if (newParent)
            copy->drop();
        return copy;
    }

    core::aabbox3df Box;
    core::matrix4 Matrix;
};

class AnimatedMeshSceneNode : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        Skinned = makeSkinnedMesh(Smgr, 3); // frames 0 to 99
    }
    void TearDown() override
    {
        // The node goes before the mesh it plays, and the ranges are removed while the mesh they
        // were set for still exists. The base class comes last, because the objects above belong
        // to its scene manager.
        if (Node)
            Node->drop();
        scene::CTarnoAnimationRanges::remove(Skinned);
        Skinned->drop();
        NullDeviceTest::TearDown();
    }

    // Replaces the node of an earlier call. The new node has no parent, so the fixture holds the
    // only reference unless a test adds it to the scene.
    CTarnoAnimatedMeshSceneNode* makeNode(scene::IAnimatedMesh* mesh)
    {
        if (Node)
            Node->drop();
        Node = new CTarnoAnimatedMeshSceneNode(mesh, nullptr, Smgr, 1, Device);
        return Node;
    }

    //! Moves the clock and animates the node as a frame would.
    f32 animateAt(u32 ms)
    {
        // The clock and the argument must agree, because setFrameLoop and the like get no time
        // passed in and OnAnimate does.
        setTime(ms);
        Node->OnAnimate(ms);
        return Node->getFrameNr();
    }

    //! Draws the node once, outside any frame.
    void draw() { Node->render(); }

    //! The node's record body with its dummy list replaced by (node id, joint) pairs.
    std::vector<u8> bodyWithDummyEntries(const std::vector<s32>& pairs)
    {
        CTarnoSerializer writer(Device);
        writer.beginChunk(10);
        Node->writeBody(writer);
        writer.endChunk();
        std::vector<u8> data = writer.data();
        data.resize(data.size() - 4); // the written list is empty: just its count
        std::vector<s32> list = {static_cast<s32>(pairs.size() / 2)};
        list.insert(list.end(), pairs.begin(), pairs.end());
        const u8* bytes = reinterpret_cast<const u8*>(list.data());
        data.insert(data.end(), bytes, bytes + list.size() * 4);
        // The chunk starts with a 2-byte tag and a 4-byte length that leaves out these 6 bytes.
        // The length lies at offset 2 and has to be brought up to date after the list has changed
        // size.
        const s32 bodyLength = static_cast<s32>(data.size() - 6);
        std::memcpy(&data[2], &bodyLength, 4);
        return data;
    }

    //! X of the first joint, which equals the frame of its pose.
    f32 rootX() { return Skinned->getAllJoints()[0]->Animatedposition.X; }

    scene::ISkinnedMesh* Skinned = nullptr;
    // Null when there is nothing left to drop; a test that drops the node itself must reset this,
    // or TearDown would drop it again.
    CTarnoAnimatedMeshSceneNode* Node = nullptr;
};

} // namespace

TEST_F(AnimatedMeshSceneNode, SetMeshCopiesMaterialsAndPlaysTheWholeMesh)
{
    // The mesh's speed is in frames per second, the node's in frames per millisecond.
    Skinned->setAnimationSpeed(30.f);
    makeNode(Skinned);
    EXPECT_EQ(Skinned->getFrameCount(), 100u);
    EXPECT_EQ(Node->getStartFrame(), 0);
    EXPECT_EQ(Node->getEndFrame(), 99);
    EXPECT_EQ(Node->getMaterialCount(), 1u);
    EXPECT_EQ(Node->getJointCount(), 3u);
    EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.03f);
    // Setting no mesh is ignored, and the node keeps the one it has.
    Node->setMesh(nullptr);
    EXPECT_EQ(Node->getMesh(), Skinned);
}

TEST_F(AnimatedMeshSceneNode, SetFrameLoopClampsAndOrdersTheRange)
{
    makeNode(Skinned);
    struct SCase
    {
        s32 Begin, End, Start, Last;
    };
    // Each end is clamped to 0 to 99 and the two are then put in order: 10, 5 becomes 5 to 10,
    // while 150 and 120 both end at 99.
    const SCase cases[] = {
        {10, 5, 5, 10}, {-5, 200, 0, 99}, {150, 120, 99, 99}, {40, 40, 40, 40}, {0, 0, 0, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Begin << ".." << c.End);
        EXPECT_TRUE(Node->setFrameLoop(c.Begin, c.End));
        EXPECT_EQ(Node->getStartFrame(), c.Start);
        EXPECT_EQ(Node->getEndFrame(), c.Last);
        // A new range also moves the current frame to its start.
        EXPECT_FLOAT_EQ(Node->getFrameNr(), static_cast<f32>(c.Start));
    }
    // Lives on the stack and is never dropped. With no mesh there are no frames to choose from, so
    // the call reports failure.
    CTarnoAnimatedMeshSceneNode empty(nullptr, nullptr, Smgr, 2, Device);
    EXPECT_FALSE(empty.setFrameLoop(0, 10));
}

TEST_F(AnimatedMeshSceneNode, FrameCountsAndRangesBeyondTheIntegersAreClampedFirst)
{
    // A mesh that reports more frames than an s32 counts, with ranges no frame number has.
    struct CHugeMesh : scene::SAnimatedMesh
    {
        // Read as an s32 this count would be negative, and an end frame derived from it would lie
        // below the start.
        u32 getFrameCount() const override { return 0x80000005u; }
        scene::IMesh* getMesh(s32, s32, s32, s32) override { return Meshes[0]; }
    };
    CHugeMesh* mesh = new CHugeMesh();
    scene::SMesh* frame = new scene::SMesh();
    mesh->addMesh(frame);
    frame->drop();
    // Converting 1e30 or NaN to an integer is undefined in C++, and comparisons such as < and >
    // with NaN are false, so clamping must happen on the float and must allow for NaN.
    scene::CTarnoAnimationRanges::set(mesh, {{"far", 1e30f, -1e30f, 25.f},
                                             {"nan", std::nanf(""), std::nanf(""), 1e-30f}});
    makeNode(mesh);
    EXPECT_TRUE(Node->setFrameLoop(INT_MIN, INT_MAX));
    EXPECT_EQ(Node->getStartFrame(), 0);
    // The count is limited to INT_MAX frames, which makes INT_MAX - 1 the last one.
    EXPECT_EQ(Node->getEndFrame(), INT_MAX - 1);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
    for (const char* choice : {"far", "nan", "All"})
    {
        SCOPED_TRACE(choice);
        attributes->setAttribute("Animation", choice);
        Node->deserializeAttributes(attributes);
        Node->serializeAttributes(attributes);
        EXPECT_LE(Node->getStartFrame(), Node->getEndFrame());
        EXPECT_GE(Node->getStartFrame(), 0);
    }
    attributes->drop();
    Node->drop();
    // Keeps TearDown from dropping the node a second time. The node had to go first here, as the
    // mesh is dropped below.
    Node = nullptr;
    scene::CTarnoAnimationRanges::remove(mesh);
    mesh->drop();
}

TEST_F(AnimatedMeshSceneNode, SameRangeKeepsPlayingAndANewRangeBlendsFromTheOldPose)
{
    makeNode(Skinned);
    Node->setAnimationSpeed(0.01f); // one frame every 100 ms
    Node->setFrameLoop(10, 50);
    // Blending needs a pose that has been drawn, so the later range change has something to start
    // from.
    draw();
    // The range was set at 1000 ms, so 1000 ms at 0.01 give 10 frames on top of the start frame
    // 10.
    EXPECT_FLOAT_EQ(animateAt(2000), 20.f);
    // A restart would put the node back on frame 10; setting the same range leaves its timing
    // alone.
    Node->setFrameLoop(10, 50);
    EXPECT_FLOAT_EQ(animateAt(2000), 20.f);
    EXPECT_FALSE(Node->isBlending());

    draw();
    EXPECT_FLOAT_EQ(rootX(), 20.f);
    // Set at 2000 ms, which starts both the new range and the blend. The frame number jumps to 60
    // at once; only the drawn pose lags behind.
    Node->setFrameLoop(60, 80);
    EXPECT_TRUE(Node->isBlending());
    EXPECT_FLOAT_EQ(Node->getFrameNr(), 60.f);

    // Halfway through the 250 ms blend the pose is halfway between 20 and frame 61.25.
    EXPECT_FLOAT_EQ(animateAt(2125), 61.25f);
    draw();
    EXPECT_NEAR(rootX(), (20.f + 61.25f) / 2, 0.01f);
    // The frame may stand still; the blend still moves on.
    Node->setAnimationSpeed(0.f);
    animateAt(2200);
    draw();
    // At 2200 ms the blend is 200 / 250 = 0.8 done. With speed 0 the node shows its start frame
    // 60, so the pose is 20 + 40 * 0.8 = 52.
    EXPECT_NEAR(rootX(), 20.f + (60.f - 20.f) * 200.f / 250.f, 0.01f);

    // 300 ms after the range change the 250 ms are used up, and the pose is that of frame 60
    // alone.
    animateAt(2300);
    draw();
    EXPECT_FALSE(Node->isBlending());
    EXPECT_FLOAT_EQ(rootX(), 60.f);
}

TEST_F(AnimatedMeshSceneNode, BlendsOnlyAfterTheFirstDrawAndWhileBlendingIsOn)
{
    // Each step sets a range unlike the one before, because repeating a range starts no blend in
    // any case.
    makeNode(Skinned);
    Node->setFrameLoop(10, 20);
    EXPECT_FALSE(Node->isBlending());
    draw();
    Node->setAnimationBlending(false);
    Node->setFrameLoop(30, 40);
    EXPECT_FALSE(Node->isBlending());
    Node->setAnimationBlending(true);
    // A blend time of 0 starts no blend even though blending is switched on and a pose has been
    // drawn.
    Node->setBlendTime(0);
    Node->setFrameLoop(50, 60);
    EXPECT_FALSE(Node->isBlending());
}

TEST_F(AnimatedMeshSceneNode, FrameNumbersForLoopingAndHeldPlayback)
{
    makeNode(Skinned);
    CCountingEndCallback* callback = new CCountingEndCallback();
    Node->setAnimationEndCallback(callback);
    Node->setAnimationBlending(false);

    // Looping over 10 frames at 0.1 frames per ms: a 100 ms cycle.
    Node->setAnimationSpeed(0.1f);
    Node->setFrameLoop(20, 30);
    // The cycle began at 1000 ms. 50 ms give 5 frames, so 25; at 1130 ms, 130 wraps to 30 ms and
    // gives 23.
    EXPECT_FLOAT_EQ(animateAt(1050), 25.f);
    EXPECT_FLOAT_EQ(animateAt(1130), 23.f);

    // Backwards the cycle runs from the end frame down.
    Node->setAnimationSpeed(-0.1f);
    // Changing the speed does not restart the cycle: 150 ms since 1000 wrap to 50, and 5 frames
    // down from 30 is 25.
    EXPECT_FLOAT_EQ(animateAt(1150), 25.f);

    // A range shorter than a millisecond of playback stays at its start.
    Node->setAnimationSpeed(10.f);
    // One frame at 10 frames per ms lasts 0.1 ms, which is 0 in whole milliseconds, so there is no
    // cycle length to wrap by.
    Node->setFrameLoop(40, 41);
    EXPECT_FLOAT_EQ(animateAt(1500), 40.f);
    EXPECT_EQ(callback->Calls, 0);

    // Not looping: plays to the end frame, then holds it and tells the callback each frame.
    Node->setLoopMode(false);
    Node->setAnimationSpeed(0.1f);
    // The clock has to be set before the range, because the range starts at the current time. At
    // 2050 ms 5 frames have passed; at 2200 the 100 ms it takes to reach frame 70 are over.
    setTime(2000);
    Node->setFrameLoop(60, 70);
    EXPECT_FLOAT_EQ(animateAt(2050), 65.f);
    EXPECT_EQ(callback->Calls, 0);
    EXPECT_FLOAT_EQ(animateAt(2200), 70.f);
    EXPECT_FLOAT_EQ(animateAt(2300), 70.f);
    EXPECT_EQ(callback->Calls, 2);

    // Backwards it holds the start frame.
    Node->setAnimationSpeed(-0.1f);
    EXPECT_FLOAT_EQ(animateAt(2400), 60.f);
    EXPECT_EQ(callback->Calls, 3);
    callback->drop();
}

TEST_F(AnimatedMeshSceneNode, WrappingLoopBlendsIntoTheRestart)
{
    makeNode(Skinned);
    Node->setAnimationSpeed(0.1f);
    Node->setFrameLoop(20, 30);
    draw();
    // Frame 29, just before the 100 ms cycle ends. At 1110 ms the time wraps to 10 ms and the
    // frame falls back to 21, which counts as a restart.
    animateAt(1090);
    EXPECT_FALSE(Node->isBlending());
    EXPECT_FLOAT_EQ(animateAt(1110), 21.f);
    EXPECT_TRUE(Node->isBlending());
}

TEST_F(AnimatedMeshSceneNode, RecordBodyReadsBlendingFlagsAndTheSpeed)
{
    makeNode(Skinned);
    // The record names its mesh, and the reader finds it in the cache under that name.
    Smgr->getMeshCache()->addMesh("walker.b3d", Skinned);
    struct SCase
    {
        const char* Name;
        s32 Flags;
        s32 BlendTime; // written only with flag bit 1
        bool Blending;
        s32 ExpectedBlendTime;
    };
    // A stored blend time also decides whether blending is on: 0 switches it off, 100 switches it
    // on. Without bit 1 the node keeps the 250 set below.
    const SCase cases[] = {
        {"flags 0", 0, 0, true, 250},
        {"blend time 0", 1, 0, false, 0},
        {"blend time 100", 1, 100, true, 100},
        {"other flags", 4, 0, true, 250},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTarnoSerializer writer(Device);
        writer.beginChunk(10);
        writer.writeBox3(core::aabbox3df(0, 0, 0, 1, 1, 1));
        writer.writeBool8(true);
        writer.writeInt32(0);
        // The two frames are stored in reverse, and the node must still come out with 5 to 10.
        writer.writeInt32(10);
        writer.writeInt32(5);
        writer.writeFloat32(0.025f);
        writer.writeUInt8(0);
        writer.writeBool8(false);
        writer.writeInt32(c.Flags);
        if (c.Flags & 1)
            writer.writeInt32(c.BlendTime);
        // The record ends with the mesh name and has no dummy list, which the reader must accept.
        writer.writeString("walker.b3d");
        writer.endChunk();

        CTarnoAnimatedMeshSceneNode* node =
            new CTarnoAnimatedMeshSceneNode(nullptr, nullptr, Smgr, 2, Device);
        node->setBlendTime(250);
        EXPECT_EQ(readBodyChunk(*node, writer.data()), 0);
        EXPECT_EQ(node->getMesh(), Skinned);
        EXPECT_EQ(node->getStartFrame(), 5);
        EXPECT_EQ(node->getEndFrame(), 10);
        EXPECT_FALSE(node->getLoopMode());
        EXPECT_TRUE(node->isReadOnlyMaterials());
        EXPECT_EQ(node->getAnimationBlending(), c.Blending);
        EXPECT_EQ(node->getBlendTime(), c.ExpectedBlendTime);

        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
        node->serializeAttributes(attributes);
        EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("FramesPerSecond"), 25.f);
        // The blend time is listed only while blending is on.
        EXPECT_EQ(attributes->existsAttribute("BlendTimeMs"), c.Blending);
        attributes->drop();
        node->drop();
    }
    Smgr->getMeshCache()->removeMesh(Skinned);
}

TEST_F(AnimatedMeshSceneNode, RecordBodyRoundTripsDummyEntriesResolvedAfterLoading)
{
    makeNode(Skinned);
    Smgr->getMeshCache()->addMesh("walker.b3d", Skinned);
    CTestDummy* hand = new CTestDummy(Node, Smgr, 40);
    scene::ISceneNode* notDummy = Smgr->addEmptySceneNode(Node, 41);
    // The hand was created with Node as its parent, which keeps it alive after this drop.
    hand->drop();

    // Entries: the hand (joint 1), a node of another type, a missing id, no node.
    Node->setFrameLoop(5, 15);
    Node->setAnimationSpeed(0.02f);
    const std::vector<u8> data = bodyWithDummyEntries({40, 1, 41, 0, 99, 2, -1, 0});
    EXPECT_EQ(readBodyChunk(*Node, data), 0);
    EXPECT_EQ(Node->getStartFrame(), 5);
    EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.02f);
    // Reading only stores ids, because the nodes they name may not be loaded yet. onDocumentLoaded
    // looks them up and throws out entries that lead to no dummy node.
    ASSERT_EQ(Node->getDummyChildren().size(), 4u);
    Node->onDocumentLoaded();
    ASSERT_EQ(Node->getDummyChildren().size(), 1u);
    EXPECT_EQ(Node->getDummyChildren()[0].Node, hand);
    EXPECT_EQ(Node->getDummyChildren()[0].JointIndex, 1);
    EXPECT_NE(notDummy, nullptr);

    // The hand follows joint 1, whose parent (joint 0) sits at X = frame.
    Node->setAnimationBlending(false);
    Node->setCurrentFrame(12.f);
    Node->setAnimationSpeed(0.f);
    animateAt(3000);
    // At speed 0 the node shows its start frame, 5, and not the frame 12 set above.
    EXPECT_FLOAT_EQ(hand->Matrix.getTranslation().X, 5.f);
    Node->setAnimationSpeed(0.01f);
    // The speed is set before the frame this time, so 100 ms at 0.01 lead from 12 to 13.
    Node->setCurrentFrame(12.f);
    animateAt(time() + 100);
    EXPECT_FLOAT_EQ(hand->Matrix.getTranslation().X, 13.f);

    // Written again, the resolved entry carries the hand's id.
    CTarnoSerializer again(Device);
    again.beginChunk(10);
    Node->writeBody(again);
    again.endChunk();
    const std::vector<u8>& rewritten = again.data();
    s32 tail[3];
    // The dummy list closes the body, so with one entry left the last 12 bytes are its count, the
    // node's id and the joint.
    std::memcpy(tail, &rewritten[rewritten.size() - 12], 12);
    EXPECT_EQ(tail[0], 1);
    EXPECT_EQ(tail[1], 40);
    EXPECT_EQ(tail[2], 1);
    Smgr->getMeshCache()->removeMesh(Skinned);
}

TEST_F(AnimatedMeshSceneNode, AnimationPropertyListsAndPlaysTheNamedRanges)
{
    // Range speeds are in frames per second, so 25 becomes 0.025 in the node.
    scene::CTarnoAnimationRanges::set(Skinned,
                                      {{"walk", 0.f, 30.f, 25.f}, {"run", 40.f, 60.f, 0.f}});
    makeNode(Skinned);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
    Node->serializeAttributes(attributes);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("Animation"), "All");
    core::array<core::stringc> names;
    attributes->getAttributeEnumerationLiteralsOfEnumeration("Animation", names);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "walk");
    EXPECT_EQ(names[1], "run");
    EXPECT_EQ(names[2], "<edit>");
    EXPECT_EQ(names[3], "All");
    EXPECT_EQ(names[4], "None");

    struct SCase
    {
        const char* Choice;
        s32 Start, Last;
        f32 Speed;
        const char* Shown;
    };
    const SCase cases[] = {
        {"walk", 0, 30, 0.025f, "walk"},
        {"run", 40, 60, 0.025f, "run"}, // the range's speed 0 keeps the speed
        {"None", 0, 0, 0.025f, "None"},
        {"All", 0, 99, 0.025f, "All"},
        {"<edit>", 0, 99, 0.025f, "All"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Choice);
        attributes->setAttribute("Animation", c.Choice);
        attributes->setAttribute("AnimationBlending", true);
        Node->deserializeAttributes(attributes);
        EXPECT_EQ(Node->getStartFrame(), c.Start);
        EXPECT_EQ(Node->getEndFrame(), c.Last);
        EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), c.Speed);
        // A fresh set of attributes, so that the choice shown comes from the node and not from the
        // value just set.
        io::IAttributes* shown = Device->getFileSystem()->createEmptyAttributes(Driver);
        Node->serializeAttributes(shown);
        EXPECT_STREQ(shown->getAttributeAsEnumeration("Animation"), c.Shown);
        shown->drop();
    }
    attributes->drop();
}

TEST_F(AnimatedMeshSceneNode, BlendingPropertiesAndTheSpeedInFramesPerSecond)
{
    makeNode(Skinned);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Driver);
    attributes->addFloat("FramesPerSecond", 40.f);
    attributes->addBool("AnimationBlending", true);
    attributes->addInt("BlendTimeMs", 0);
    Node->deserializeAttributes(attributes);
    EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.04f);
    EXPECT_TRUE(Node->getAnimationBlending());
    // Blending that is switched on with a time of 0 gets 250 ms instead.
    EXPECT_EQ(Node->getBlendTime(), 250);

    io::IAttributes* withoutBlending = Device->getFileSystem()->createEmptyAttributes(Driver);
    // Missing blending properties count as blending switched off, not as "leave it as it is".
    Node->deserializeAttributes(withoutBlending);
    EXPECT_FALSE(Node->getAnimationBlending());
    Node->serializeAttributes(withoutBlending);
    EXPECT_FALSE(withoutBlending->existsAttribute("BlendTimeMs"));

    io::SAttributeReadWriteOptions options;
    // With these flags the speed is written as the node holds it, 0.04 and not 40, though under
    // the same name, and the list of ranges is left out.
    options.Flags = 8;
    io::IAttributes* engine = Device->getFileSystem()->createEmptyAttributes(Driver);
    Node->serializeAttributes(engine, &options);
    EXPECT_FLOAT_EQ(engine->getAttributeAsFloat("FramesPerSecond"), 0.04f);
    EXPECT_TRUE(engine->existsAttribute("Mesh"));
    EXPECT_TRUE(engine->existsAttribute("Looping"));
    EXPECT_FALSE(engine->existsAttribute("Animation"));
    attributes->drop();
    withoutBlending->drop();
    engine->drop();
}

TEST_F(AnimatedMeshSceneNode, CloneCopiesThePlaybackAndFollowsItsOwnDummies)
{
    makeNode(Skinned);
    // The clone gets no parent of its own below and is expected to end up under this node's
    // parent, the root.
    Smgr->getRootSceneNode()->addChild(Node);
    Smgr->getMeshCache()->addMesh("walker.b3d", Skinned);
    CTestDummy* hand = new CTestDummy(Node, Smgr, 40);
    hand->drop();
    readBodyChunk(*Node, bodyWithDummyEntries({40, 1}));
    // The entry must be resolved before cloning, so that the clone can point to its own copy of
    // the hand.
    Node->onDocumentLoaded();
    Node->setFrameLoop(10, 20);
    Node->setAnimationSpeed(0.01f);
    Node->setLoopMode(false);
    Node->setBlendTime(120);
    CCountingEndCallback* callback = new CCountingEndCallback();
    Node->setAnimationEndCallback(callback);

    CTarnoAnimatedMeshSceneNode* copy =
        static_cast<CTarnoAnimatedMeshSceneNode*>(Node->clone(nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), Smgr->getRootSceneNode());
    EXPECT_EQ(copy->getMesh(), Skinned);
    EXPECT_EQ(copy->getStartFrame(), 10);
    EXPECT_EQ(copy->getEndFrame(), 20);
    EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 0.01f);
    EXPECT_FALSE(copy->getLoopMode());
    EXPECT_EQ(copy->getBlendTime(), 120);
    ASSERT_EQ(copy->getDummyChildren().size(), 1u);
    scene::ISceneNode* copiedHand = copy->getDummyChildren()[0].Node;
    ASSERT_NE(copiedHand, nullptr);
    EXPECT_NE(copiedHand, hand);
    EXPECT_EQ(copiedHand->getParent(), copy);

    // Each node moves its own dummy.
    copy->setAnimationBlending(false);
    // Speed 0 holds the start frame, so the copied hand should sit at 18. Blending is off so that
    // no older pose is mixed in.
    copy->setFrameLoop(18, 20);
    copy->setAnimationSpeed(0.f);
    copy->OnAnimate(time());
    EXPECT_FLOAT_EQ(static_cast<CTestDummy*>(copiedHand)->Matrix.getTranslation().X, 18.f);
    EXPECT_NE(hand->Matrix.getTranslation().X, 18.f);

    // Played past its end, the clone tells the same callback.
    copy->setAnimationSpeed(0.01f);
    // The two frames of the range take 200 ms at 0.01, so 5000 ms lie far past the end. Only the
    // clone is animated here, hence exactly one call.
    setTime(time() + 5000);
    copy->OnAnimate(time());
    EXPECT_EQ(callback->Calls, 1);
    callback->drop();
    Smgr->getMeshCache()->removeMesh(Skinned);
    // This gives up the root's reference; the fixture's own is dropped in TearDown.
    Node->remove();
    copy->remove();
}

TEST_F(AnimatedMeshSceneNode, JointDummiesOnlyForAnimatedSkinnedMeshesAndReplaceable)
{
    // The node creates joint dummies through the factory, which has to be told how to make one.
    // The setting is static and outlives the test, so it is cleared at the end.
    CTarnoNodeFactory::setExtraType(scene::ETNT_DUMMY_TRANSFORMATION,
                                    [](const STarnoNodeCreation& c) -> scene::ISceneNode*
                                    { return new CTestDummy(c.Parent, c.SceneManager, c.Id); });
    makeNode(Skinned);
    scene::IDummyTransformationSceneNode* head = Node->createJointDummy(2, Node);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getParent(), Node);
    EXPECT_EQ(head->getID(), -1);
    ASSERT_EQ(Node->getDummyChildren().size(), 1u);
    EXPECT_EQ(Node->getDummyChildren()[0].JointIndex, 2);

    CTestDummy* other = new CTestDummy(nullptr, Smgr, 5);
    Node->replaceDummyNode(head, other);
    EXPECT_EQ(Node->getDummyChildren()[0].Node, other);
    // The root is no dummy node, so the entry is emptied rather than left pointing at the old one,
    // and only the test's reference to that remains.
    Node->replaceDummyNode(other, Smgr->getRootSceneNode());
    EXPECT_EQ(Node->getDummyChildren()[0].Node, nullptr);
    EXPECT_EQ(other->getReferenceCount(), 1);
    other->drop();

    // A mesh without animation gets none.
    scene::ISkinnedMesh* still = Smgr->createSkinnedMesh();
    still->finalize();
    CTarnoAnimatedMeshSceneNode stillNode(still, nullptr, Smgr, 3, Device);
    EXPECT_EQ(stillNode.createJointDummy(0, &stillNode), nullptr);
    still->drop();
    CTarnoNodeFactory::setExtraType(scene::ETNT_DUMMY_TRANSFORMATION, nullptr);
}

TEST_F(AnimatedMeshSceneNode, DummyCountBeyondTheBodyReadsOnlyTheEntriesThere)
{
    makeNode(Skinned);
    std::vector<u8> data = bodyWithDummyEntries({40, 1});
    const s32 huge = 1000000;
    // The last 12 bytes are count, id and joint, so this replaces the count alone. The chunk's
    // length still allows for a single entry, and reading must stop there.
    std::memcpy(&data[data.size() - 12], &huge, 4);
    EXPECT_EQ(readBodyChunk(*Node, data), 0);
    EXPECT_EQ(Node->getDummyChildren().size(), 1u);
}
