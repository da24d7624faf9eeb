/*
 * Checks when a sound node starts, moves, stops and restarts its sound, using an engine that
 * records the calls made to it. A test sets properties through configure() or setProperties(),
 * then calls animate() with times of its own, and reads the result from the engine's list of
 * sounds. A sound ends only when a test marks it as finished. Node and engine are shared by the
 * helpers of the fixture, and the node must go before the engine does.
 */
#include "nodes/CTarno3DSoundSceneNode.h"
#include "engine/ETarnoNodeTypes.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/support/CRecordingSoundEngine.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

class SoundSceneNodeTest : public NodeTestScene
{
protected:
    SoundSceneNodeTest()
    {
        Engine = new CRecordingSoundEngine();
        Node = new CTarno3DSoundSceneNode(Smgr->getRootSceneNode(), Smgr, 7, Engine,
                                          core::vector3df(1, 2, 3));
        // From here on the root node holds the sole reference, so Node is a borrowed pointer.
        Node->drop();
    }
    ~SoundSceneNodeTest() override
    {
        // Destroys the nodes while the engine they play through still exists.
        Smgr->getRootSceneNode()->removeAll();
        Engine->drop();
    }

    // Sets named properties as an editor or script would.
    void setProperties(const std::function<void(io::IAttributes*)>& fill)
    {
        // Starts empty, so the node is given just the properties filled in here and keeps its
        // other settings.
        io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes();
        fill(in);
        Node->deserializeAttributes(in);
        in->drop();
    }
    // The mode is used as an index into the list of names, so the order of the names must match
    // the values of the node's enum.
    void configure(s32 mode, const char* file = "drip.wav", bool as2D = false)
    {
        setProperties(
            [&](io::IAttributes* in)
            {
                in->addString("SoundFileName", file);
                const char* const modes[] = {"nothing", "random", "looping", "play_once"};
                in->addString("PlayMode", modes[mode]);
                in->addBool("PlayAs2D", as2D);
            });
    }
    // Passes the time straight to the node, so the device's timer plays no part.
    void animate(u32 timeMs) { Node->OnAnimate(timeMs); }

    CRecordingSoundEngine* Engine;
    CTarno3DSoundSceneNode* Node;
};

TEST_F(SoundSceneNodeTest, LoopingStartsOneLoopedPausedSoundWithItsSettingsThenUnpausesIt)
{
    configure(CTarno3DSoundSceneNode::EPM_LOOPING);
    setProperties([](io::IAttributes* in) { in->addInt("Volume", 40); });
    // Several frames are needed because the sound is started paused and released later; ten of
    // them must still leave a single sound.
    for (u32 t = 0; t < 100; t += 10)
        animate(t);
    ASSERT_EQ(Engine->Sounds.size(), 1u);
    CRecordingSound* sound = Engine->last();
    EXPECT_TRUE(sound->Looped);
    EXPECT_TRUE(sound->Positional);
    EXPECT_FALSE(sound->Paused);
    // The property counts in percent, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(sound->Volume, 0.4f);
    EXPECT_FLOAT_EQ(sound->MinDistance, 100.f);
    EXPECT_FLOAT_EQ(sound->MaxDistance, -1.f); // the default -1 keeps the engine's own
    EXPECT_EQ(sound->Position, core::vector3df(1, 2, 3));
    // The sound follows the node.
    Node->setPosition(core::vector3df(5, 0, 0));
    // Nothing is drawn here, so the new position has to reach the absolute transformation before
    // the node passes it on.
    Node->updateAbsolutePosition();
    animate(100);
    EXPECT_EQ(sound->Position, core::vector3df(5, 0, 0));
}

TEST_F(SoundSceneNodeTest, TwoDimensionalNodesNeverPlaceTheirSound)
{
    configure(CTarno3DSoundSceneNode::EPM_LOOPING, "drip.wav", true);
    for (u32 t = 0; t < 50; t += 10)
        animate(t);
    ASSERT_EQ(Engine->Sounds.size(), 1u);
    EXPECT_FALSE(Engine->last()->Positional);
    // Counts the calls, so it would also catch a position that is set but has no effect on a 2D
    // sound.
    EXPECT_EQ(Engine->last()->PositionCalls, 0);
}

TEST_F(SoundSceneNodeTest, PlayOncePlaysExactlyOnceUntilThePlayModeIsSetAgain)
{
    configure(CTarno3DSoundSceneNode::EPM_PLAY_ONCE);
    animate(0);
    ASSERT_EQ(Engine->Sounds.size(), 1u);
    EXPECT_FALSE(Engine->last()->Looped);
    // Stands for the sound reaching its end; without it the following frames would only show that
    // a playing sound is not doubled.
    Engine->last()->Finished = true;
    for (u32 t = 10; t < 200; t += 10)
        animate(t);
    EXPECT_EQ(Engine->Sounds.size(), 1u);
    // Setting the mode through the properties, even to the same one from another, restarts.
    configure(CTarno3DSoundSceneNode::EPM_NOTHING);
    configure(CTarno3DSoundSceneNode::EPM_PLAY_ONCE);
    animate(300);
    EXPECT_EQ(Engine->Sounds.size(), 2u);
}

TEST_F(SoundSceneNodeTest, RandomModeWaitsTheMinimumIntervalAndARandomPartAfterEachPlay)
{
    configure(CTarno3DSoundSceneNode::EPM_RANDOM);
    setProperties(
        [](io::IAttributes* in)
        {
            // Equal bounds leave almost no random part, which makes the time of the next play
            // predictable.
            in->addInt("MinTimeMsInterval", 1000);
            in->addInt("MaxTimeMsInterval", 1000);
        });
    animate(0);
    ASSERT_EQ(Engine->Sounds.size(), 1u);
    animate(500); // still playing
    EXPECT_EQ(Engine->Sounds.size(), 1u);
    Engine->last()->Finished = true;
    animate(600); // notices the end: the next play waits 1000 to 1001 ms (range raised to 2)
    // The wait starts at 600, when the end was noticed, and not at the first play. At 1600 there
    // must still be no second sound.
    for (u32 t = 700; t <= 1600; t += 100)
        animate(t);
    EXPECT_EQ(Engine->Sounds.size(), 1u);
    // The longest wait of 1001 ms ends at 1601, so by 1602 the next sound must have started
    // whatever the random part was.
    animate(1602);
    EXPECT_EQ(Engine->Sounds.size(), 2u);
}

TEST_F(SoundSceneNodeTest, AFileThatCannotPlayStopsTheNodeInsteadOfRetryingEveryFrame)
{
    Engine->Unplayable.insert("broken.wav");
    for (s32 mode : {CTarno3DSoundSceneNode::EPM_LOOPING, CTarno3DSoundSceneNode::EPM_PLAY_ONCE,
                     CTarno3DSoundSceneNode::EPM_RANDOM})
    {
        SCOPED_TRACE(mode);
        // The engine is shared by the three modes, so its counter starts again for each.
        Engine->PlayCalls = 0;
        // Sets the mode anew, since the round before ended with the node at EPM_NOTHING.
        configure(mode, "broken.wav");
        for (u32 t = 0; t < 100; t += 10)
            animate(t);
        EXPECT_EQ(Engine->PlayCalls, 1);
        EXPECT_EQ(Node->getPlayMode(), CTarno3DSoundSceneNode::EPM_NOTHING);
    }
}

TEST_F(SoundSceneNodeTest, RemovingTheNodeStopsItsSoundAtOnce)
{
    configure(CTarno3DSoundSceneNode::EPM_LOOPING);
    animate(0);
    CRecordingSound* sound = Engine->last();
    // Gives up the last reference to the node, so Node must not be used after this. The sound can
    // still be inspected because the engine's list holds it.
    Node->remove();
    EXPECT_TRUE(sound->Stopped);
    EXPECT_EQ(sound->getReferenceCount(), 1); // only the engine's list holds it now
}

TEST_F(SoundSceneNodeTest, PropertiesOfferTheSourcesAndOnlyTheSettingsThatApply)
{
    Engine->Sources = {"rain.ogg", "wind.ogg"};
    configure(CTarno3DSoundSceneNode::EPM_LOOPING, "drip.wav");
    io::IAttributes* out = attributesOf(Node);
    EXPECT_STREQ(out->getAttributeAsString("SoundFileName").c_str(), "drip.wav");
    core::array<core::stringc> literals;
    out->getAttributeEnumerationLiteralsOfEnumeration("SoundFileName", literals);
    // The two sources, an empty entry, the current file, which is not among the sources, and the
    // entry for selecting.
    ASSERT_EQ(literals.size(), 5u);
    EXPECT_STREQ(literals[0].c_str(), "rain.ogg");
    EXPECT_STREQ(literals[2].c_str(), "");
    EXPECT_STREQ(literals[3].c_str(), "drip.wav");
    EXPECT_STREQ(literals[4].c_str(), "<select>");
    EXPECT_EQ(out->getAttributeAsInt("Volume"), 100);
    EXPECT_TRUE(out->existsAttribute("3DRadius"));
    EXPECT_FALSE(out->existsAttribute("MinTimeMsInterval"));
    out->drop();

    // In 2D the radius has no meaning and disappears, while the random mode brings in the two
    // intervals.
    configure(CTarno3DSoundSceneNode::EPM_RANDOM, "drip.wav", true);
    out = attributesOf(Node);
    EXPECT_FALSE(out->existsAttribute("3DRadius"));
    EXPECT_EQ(out->getAttributeAsInt("MinTimeMsInterval"), 1000);
    EXPECT_EQ(out->getAttributeAsInt("MaxTimeMsInterval"), 5000);
    out->drop();
}

TEST_F(SoundSceneNodeTest, PropertyChangesReachThePlayingSound)
{
    configure(CTarno3DSoundSceneNode::EPM_LOOPING);
    animate(0);
    CRecordingSound* first = Engine->last();
    setProperties(
        [](io::IAttributes* in)
        {
            // 250 is cut to 100 percent, which reaches the sound as 1.0.
            in->addInt("Volume", 250); // clamped
            in->addFloat("3DRadius", 30);
        });
    EXPECT_FLOAT_EQ(first->Volume, 1.f);
    EXPECT_FLOAT_EQ(first->MinDistance, 30.f);
    EXPECT_FLOAT_EQ(first->MaxDistance, 10000000.f);
    EXPECT_FALSE(first->Stopped);
    // Another file restarts playback with it.
    configure(CTarno3DSoundSceneNode::EPM_LOOPING, "rain.ogg");
    // The old sound is stopped as soon as the property is set; the new one starts with the next
    // animate().
    EXPECT_TRUE(first->Stopped);
    animate(10);
    EXPECT_EQ(Engine->last()->Name, "rain.ogg");
}

TEST_F(SoundSceneNodeTest, RecordAndCloneKeepTheSettings)
{
    configure(CTarno3DSoundSceneNode::EPM_RANDOM, "rain.ogg", true);
    setProperties(
        [](io::IAttributes* in)
        {
            in->addInt("Volume", 25);
            in->addInt("MinTimeMsInterval", 200);
        });
    Node->setDistances(12, 400);
    // Starts a sound on the source, so that the check for a null sound in the clone means
    // something.
    animate(0);

    // Has no parent, so the test owns this node and drops it at the end, unlike the one made by
    // clone().
    auto* copy = new CTarno3DSoundSceneNode(nullptr, Smgr, -1, Engine);
    copyBody(*Node, *copy);
    auto* clone = static_cast<CTarno3DSoundSceneNode*>(Node->clone());
    for (CTarno3DSoundSceneNode* other : {copy, clone})
    {
        io::IAttributes* a = attributesOf(Node);
        io::IAttributes* b = attributesOf(other);
        // Read as text, so that names, numbers and flags can be compared in one loop.
        for (const char* name : {"SoundFileName", "Volume", "PlayMode", "PlayAs2D",
                                 "MinTimeMsInterval", "MaxTimeMsInterval"})
            EXPECT_STREQ(a->getAttributeAsString(name).c_str(),
                         b->getAttributeAsString(name).c_str())
                << name;
        a->drop();
        b->drop();
        EXPECT_EQ(other->getType(), scene::ESCENE_NODE_TYPE(scene::ETNT_3D_SOUND));
    }
    EXPECT_EQ(clone->getSound(), nullptr);
    // The clone plays under its own state; its maximum distance is the default again.
    Engine->last()->Finished = true;
    clone->OnAnimate(10);
    ASSERT_NE(clone->getSound(), nullptr);
    copy->drop();
}

} // namespace
