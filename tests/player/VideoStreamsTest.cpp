/*
 * Exercises the list of playing video streams with fakes in place of decoders. CVideoStreams calls
 * the fixture's factory for a file name it does not hold yet, and the tests then set Ended on the
 * fake and watch what update and removeFinished do. Update and stop counters, recorded action runs
 * and reference counts are the evidence. Two scene managers let the tests tell the shown scene
 * from another one.
 */
#include "player/CVideoStreams.h"

#include "actions/CQSActionHandler.h"
#include "engine/IVideoStreamControl.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;

namespace
{

// A stream whose end is decided by the test through Ended, and which counts the update and stop
// calls it receives.
class CFakeStream : public video::IVideoStreamControl
{
public:
    explicit CFakeStream(const c8* name) : Name(name) {}
    bool play(bool) override { return true; }
    bool hasEnded() override { return Ended; }
    void stop() override { ++Stops; }
    void pause() override {}
    video::ITexture* getTexture() override { return nullptr; }
    void update() override { ++Updates; }
    const c8* getFileName() const override { return Name.c_str(); }

    std::string Name;
    bool Ended = false;
    int Updates = 0;
    int Stops = 0;
};

// An action list that records the scene manager of each run instead of performing actions, and
// expects to be run on that manager's root node.
class CCountingList : public CQSActionHandler
{
public:
    void execute(scene::ISceneNode* node, scene::ISceneManager* sceneManager) override
    {
        Runs.push_back(sceneManager);
        EXPECT_EQ(node, sceneManager->getRootSceneNode());
    }
    std::vector<scene::ISceneManager*> Runs;
};

class VideoStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        SceneA = Device->getSceneManager()->createNewSceneManager(false);
        SceneB = Device->getSceneManager()->createNewSceneManager(false);
    }
    void TearDown() override
    {
        // The streams are cleared first, while the scene managers they were registered with still
        // exist. Dropping the entries of Made then gives back the test's own references.
        Streams.clear();
        for (CFakeStream* stream : Made)
            stream->drop();
        SceneA->drop();
        SceneB->drop();
        Device->drop();
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* SceneA = nullptr;
    scene::ISceneManager* SceneB = nullptr;
    std::vector<CFakeStream*> Made;
    bool CanMake = true;
    // Runs when a stream has to be made. Setting CanMake to false imitates a file that cannot be
    // opened.
    CVideoStreams Streams{[this](const c8* name) -> video::IVideoStreamControl*
                          {
                              if (!CanMake)
                                  return nullptr;
                              auto* stream = new CFakeStream(name);
                              // The new stream has one reference for CVideoStreams; this second
                              // one is for Made, so the counters can still be read after the list
                              // lets the stream go.
                              stream->grab();
                              Made.push_back(stream);
                              return stream;
                          }};
};

// Asking without permission to make a stream is a pure lookup. The same name from another scene
// finds the existing stream, and a failed creation leaves no entry behind, so the count stays at
// 1.
TEST_F(VideoStreams, OneStreamPerFileNameMadeOnlyWhenAskedAndWhenPossible)
{
    EXPECT_EQ(Streams.get("a.avi", false, nullptr, SceneA), nullptr);
    video::IVideoStreamControl* a = Streams.get("a.avi", true, nullptr, SceneA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Streams.get("a.avi", true, nullptr, SceneB), a);
    EXPECT_EQ(Streams.get("a.avi", false, nullptr, SceneB), a);
    EXPECT_EQ(Streams.get("A.avi", false, nullptr, SceneA), nullptr) << "names compare exactly";
    CanMake = false;
    EXPECT_EQ(Streams.get("b.avi", true, nullptr, SceneA), nullptr);
    EXPECT_EQ(Streams.getCount(), 1u);
    EXPECT_EQ(Made.size(), 1u);
}

TEST_F(VideoStreams, FinishedActionsRunOnceWhileTheirSceneIsShown)
{
    auto* list = new CCountingList();
    Streams.get("a.avi", true, list, SceneA);
    CFakeStream* stream = Made[0];

    Streams.update(SceneA);
    EXPECT_TRUE(list->Runs.empty()) << "still playing";
    stream->Ended = true;
    Streams.update(SceneB);
    EXPECT_TRUE(list->Runs.empty()) << "another scene is shown";
    Streams.update(SceneA);
    // The repeated update shows that the actions do not run a second time.
    Streams.update(SceneA);
    EXPECT_EQ(list->Runs, std::vector<scene::ISceneManager*>{SceneA});
    // One update for each of the four calls, including the one made while SceneB was shown: the
    // scene holds back the actions, not the stream.
    EXPECT_EQ(stream->Updates, 4);
    EXPECT_EQ(list->getReferenceCount(), 1) << "the list is let go once it ran";
    list->drop();
}

TEST_F(VideoStreams, EndedStreamsAreStoppedAndLetGoPlayingOnesStay)
{
    auto* list = new CCountingList();
    Streams.get("a.avi", true, list, SceneA);
    Streams.get("b.avi", true, nullptr, SceneA);
    EXPECT_TRUE(Streams.isAnyPlaying());
    Made[0]->Ended = true;
    // No update has run since a.avi ended, so its actions are still pending when it is removed.
    Streams.removeFinished();
    ASSERT_EQ(Streams.getCount(), 1u);
    EXPECT_STREQ(Streams.get(0).Stream->getFileName(), "b.avi");
    EXPECT_EQ(Made[0]->Stops, 1);
    // The remaining reference is the one in Made.
    EXPECT_EQ(Made[0]->getReferenceCount(), 1);
    EXPECT_EQ(list->getReferenceCount(), 1);
    EXPECT_TRUE(list->Runs.empty()) << "a stream let go before its end was seen runs nothing";

    Made[1]->Ended = true;
    // The ended b.avi is still in the list here; being listed does not count as playing.
    EXPECT_FALSE(Streams.isAnyPlaying());
    // A new play of the same file after the end makes a new stream.
    EXPECT_NE(Streams.get("b.avi", true, nullptr, SceneA), Made[1]);
    // Three streams were made: a.avi, the first b.avi and its replacement.
    EXPECT_EQ(Made.size(), 3u);
    list->drop();
}

} // namespace
