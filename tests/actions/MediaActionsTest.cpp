/*
 * Tests the actions that play and stop sounds, show movies and set overlay texts, against a sound
 * engine, a movie and a player interface that record or script their answers. The fixture builds a
 * small scene with two placed nodes and an overlay, and connects the player through the services
 * object. Sound actions receive the engine in their constructor, while movies and variables are
 * requested from the mocked player. The last test covers attributes, the factory, reference counts
 * and binary records together.
 */
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionPlayMovie.h"
#include "actions/CQSActionPlaySound.h"
#include "actions/CQSActionSetOverlayText.h"
#include "actions/CQSActionStopSound.h"
#include "actions/CTarnoVariable.h"
#include "engine/IVideoStreamControl.h"
#include "nodes/CTarno2DOverlayNode.h"
#include "player/CVantorServices.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "tests/actions/TestActions.h"
#include "tests/support/CMockControlInterface.h"
#include "tests/support/CRecordingSoundEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace irr;
using ::testing::_;
using ::testing::Invoke;
using ::testing::Return;

namespace
{

// A movie that only remembers the commands it was given.
class CRecordingMovie : public video::IVideoStreamControl
{
public:
    // The command is logged before the outcome is known to the caller; Playable decides just the
    // return value, which is how a test makes a movie fail.
    bool play(bool looped) override
    {
        Log.push_back(looped ? "play looped" : "play");
        return Playable;
    }
    bool hasEnded() override { return false; }
    void stop() override { Log.push_back("stop"); }
    void pause() override { Log.push_back("pause"); }
    video::ITexture* getTexture() override { return Texture; }
    void update() override {}
    const c8* getFileName() const override { return "movie.ogv"; }

    bool Playable = true;
    video::ITexture* Texture = nullptr;
    std::vector<std::string> Log;
};

class MediaActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        Smgr = Device->getSceneManager();
        Sound = new CRecordingSoundEngine();
        // The actions take no player argument, so this object is how they reach Control;
        // setControlInterface must come before an action runs.
        Services = new vantor::CVantorServices(Device, Sound);
        Services->setControlInterface(&Control);
        Current = Smgr->addEmptySceneNode(nullptr, 1);
        Current->setPosition(core::vector3df(10, 0, 0));
        Other = Smgr->addEmptySceneNode(nullptr, 2);
        Other->setPosition(core::vector3df(0, 20, 0));
        Overlay = new CTarno2DOverlayNode(Smgr->getRootSceneNode(), Smgr, 3,
                                          Smgr->getGUIEnvironment(), nullptr);
        // The parent keeps the overlay alive, so the creation reference can go and the pointer
        // stays usable as long as the scene does.
        Overlay->drop();
        // No frame is drawn in these tests, so absolute positions have to be computed by hand. The
        // root goes first because a child's absolute position builds on its parent's.
        Smgr->getRootSceneNode()->updateAbsolutePosition();
        for (scene::ISceneNode* node : {Current, Other})
            node->updateAbsolutePosition();
        // Answers lookups whose second argument is false from the Variables map, which is read at
        // call time, so a test can fill it later. Each hit returns a new variable carrying its
        // creation reference, and unknown names return null.
        ON_CALL(Control, getVariable(_, false))
            .WillByDefault(Invoke(
                [this](const c8* name, bool) -> IQSVariable*
                {
                    auto found = Variables.find(name);
                    if (found == Variables.end())
                        return nullptr;
                    CTarnoVariable* variable = new CTarnoVariable(name);
                    variable->setValueAsInt(found->second);
                    return variable;
                }));
    }
    void TearDown() override
    {
        // The services let go of Control and are dropped before the sound engine and the device
        // they were built with.
        Services->setControlInterface(nullptr);
        Services->drop();
        Sound->drop();
        Device->drop();
    }

    // Copies the text into a std::string before the temporary result of the expansion is
    // destroyed.
    std::string expand(const char* text)
    {
        return CQSActionSetOverlayText::expandVariables(text, &Control).c_str();
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
    CRecordingSoundEngine* Sound = nullptr;
    vantor::CVantorServices* Services = nullptr;
    ::testing::NiceMock<CMockControlInterface> Control;
    scene::ISceneNode* Current = nullptr;
    scene::ISceneNode* Other = nullptr;
    CTarno2DOverlayNode* Overlay = nullptr;
    std::map<std::string, s32> Variables;
};

TEST_F(MediaActionsTest, PlaySoundStartsPausedAppliesItsSettingsAndLetsTheSoundPlayOn)
{
    CQSActionPlaySound action(Sound);
    action.FileName = "bell.ogg";
    action.Flags = CQSActionPlaySound::LoopedFlag;
    action.Volume = 0.3f;
    // The settings are checked on the recorded sound after execute returns, by which time it must
    // be running and no longer paused.
    action.execute(Current, Smgr);
    ASSERT_EQ(Sound->Sounds.size(), 1u);
    CRecordingSound* sound = Sound->last();
    EXPECT_FALSE(sound->Positional);
    EXPECT_TRUE(sound->Looped);
    EXPECT_FALSE(sound->Paused);
    EXPECT_FLOAT_EQ(sound->Volume, 0.3f);
    EXPECT_FLOAT_EQ(sound->MinDistance, -1.f); // 2D sounds take no distances
    EXPECT_EQ(sound->getReferenceCount(), 1);  // the handle was released

    // Without a node, a manager, an engine or a file nothing plays.
    CQSActionPlaySound silent;
    silent.FileName = "bell.ogg";
    silent.execute(Current, Smgr);
    action.execute(nullptr, Smgr);
    action.execute(Current, nullptr);
    action.FileName = "";
    action.execute(Current, Smgr);
    // The count is still the one from the first execute, so none of the four incomplete calls
    // reached the engine.
    EXPECT_EQ(Sound->PlayCalls, 1);
}

TEST_F(MediaActionsTest, PlaySoundPlacesA3DSoundOnceAtItsNodeOrItsStoredPosition)
{
    // With a node found, Position acts as an offset. Node 2 stands at (0, 20, 0), so (1, 2, 3)
    // becomes (1, 22, 3); without a node, Position is used as the place itself.
    const struct
    {
        s32 NodeId;
        bool UseCurrent;
        core::vector3df Expected;
    } cases[] = {
        {-1, false, {1, 2, 3}}, // the stored position itself
        {-1, true, {11, 2, 3}}, // the current node's position plus the offset
        {2, false, {1, 22, 3}}, // the node with the id
        {99, false, {1, 2, 3}}, // a missing node leaves the field
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.NodeId);
        // A new action for each case keeps settings from leaking, while the shared engine collects
        // the sounds, so last() is the one just started.
        CQSActionPlaySound action(Sound);
        action.FileName = "drip.wav";
        action.PlayAs2D = false;
        action.Target.NodeId = c.NodeId;
        action.Target.UseCurrentNode = c.UseCurrent;
        action.Position = core::vector3df(1, 2, 3);
        action.MaxDistance = 250;
        action.execute(Current, Smgr);
        CRecordingSound* sound = Sound->last();
        ASSERT_TRUE(sound && sound->Positional);
        EXPECT_EQ(sound->Position, c.Expected);
        EXPECT_EQ(sound->PositionCalls, 0); // it does not follow the node
        // MinDistance is not set in this test, so 100 is what the action brings along by itself.
        EXPECT_FLOAT_EQ(sound->MinDistance, 100.f);
        EXPECT_FLOAT_EQ(sound->MaxDistance, 250.f);
    }
}

TEST_F(MediaActionsTest, StopSoundStopsEverySoundInModeZeroOnly)
{
    CQSActionStopSound action(Sound);
    // A nonzero mode comes first, so the counter must still be 0 before mode zero raises it to 1.
    action.Mode = 1;
    action.execute(Current, Smgr);
    EXPECT_EQ(Sound->StopAllCalls, 0);
    action.Mode = 0;
    action.execute(Current, Smgr);
    EXPECT_EQ(Sound->StopAllCalls, 1);
}

TEST_F(MediaActionsTest, OverlayTextsTakeTheValuesOfVariablesBetweenDollarSigns)
{
    Variables = {{"score", 12}, {"lives", 3}};
    // In "$score$$lives$" the first pair becomes 12 and the scan skips the next sign, so the last
    // one finds no partner and the rest stays. In "$nothing$score$" the unknown name is kept and
    // its closing sign starts "$score$", giving "$nothing12". A lone sign, as in "$ 5", is plain
    // text.
    const struct
    {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"Score: $score$", "Score: 12"},
        {"Score: $points$", "Score: $points$"}, // unknown names stay
        {"$score$$lives$", "12$lives$"},        // scanning resumes one past the value
        {"$score$ $lives$", "12 3"},
        {"$ 5", "$ 5"},
        {"$nothing$score$", "$nothing12"}, // an unknown name's closing sign opens the next
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.Text), c.Shown) << c.Text;

    CQSActionSetOverlayText action;
    action.Text = "Lives: $lives$";
    action.Target.NodeId = 3;
    action.execute(Current, Smgr);
    EXPECT_STREQ(Overlay->getText().c_str(), "Lives: 3");
    // Only overlays take texts.
    action.Target.NodeId = 2;
    action.Text = "x";
    action.execute(Current, Smgr);
    EXPECT_STREQ(Overlay->getText().c_str(), "Lives: 3");
}

TEST_F(MediaActionsTest, PlayMovieAsksThePlayerForTheStreamAndShowsItOnTheNode)
{
    CRecordingMovie movie;
    movie.Texture = Device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "frame");
    CQSActionPlayMovie action(Sound);
    action.FileName = "movie.ogv";
    action.Flags = CQSActionPlayMovie::LoopedFlag;
    action.Display.NodeId = 3;
    // After the drop the action's OnEnded keeps the list alive, so the raw pointer can still be
    // used to check that this very list is handed to the player.
    IQSActionHandler* ended = new CQSActionHandler();
    action.OnEnded.set(ended);
    ended->drop();
    EXPECT_CALL(Control, getVideoStream(::testing::StrEq("movie.ogv"), true, ended))
        .WillOnce(Return(&movie));
    action.execute(Current, Smgr);
    EXPECT_EQ(Overlay->getImage(), movie.Texture);

    for (s32 command : {CQSActionPlayMovie::EC_PAUSE, CQSActionPlayMovie::EC_STOP})
    {
        action.Command = command;
        // Pausing and stopping ask with false where playing asks with true. Google Mock tries the
        // newest matching expectation first, so each pass of the loop is met by the one it has
        // just added.
        EXPECT_CALL(Control, getVideoStream(_, false, _)).WillOnce(Return(&movie));
        action.execute(Current, Smgr);
    }
    EXPECT_EQ(movie.Log, (std::vector<std::string>{"play looped", "pause", "stop"}));

    // A file that was never played: nothing to pause.
    action.Command = CQSActionPlayMovie::EC_PAUSE;
    // With null returned, the action must simply finish; there is no stream to give the command
    // to.
    EXPECT_CALL(Control, getVideoStream(_, false, _)).WillOnce(Return(nullptr));
    action.execute(Current, Smgr);
}

TEST_F(MediaActionsTest, PlayMovieRunsItsErrorListWhenTheMovieCannotPlay)
{
    CRecordingMovie movie;
    movie.Playable = false;
    std::vector<std::string> log;
    CQSActionPlayMovie action(Sound);
    action.FileName = "broken.ogv";
    IQSActionHandler* errors = new CQSActionHandler();
    // This action writes to log when executed, so one entry at the end means that the error list
    // ran exactly once.
    IQSAction* logged = new TTestAction<100>(&log, "error list");
    errors->addAction(logged);
    logged->drop();
    action.OnError.set(errors);
    errors->drop();
    // OnEnded was not set, so the player is asked with a null list.
    EXPECT_CALL(Control, getVideoStream(_, true, nullptr)).WillOnce(Return(&movie));
    action.execute(Current, Smgr);
    EXPECT_EQ(log.size(), 1u);

    // Without a sound engine the action does nothing at all.
    CQSActionPlayMovie noSound;
    noSound.FileName = "broken.ogv";
    // Being the newest match, this outranks the expectation above, and a single request for a
    // stream would fail the test.
    EXPECT_CALL(Control, getVideoStream(_, _, _)).Times(0);
    noSound.execute(Current, Smgr);
}

TEST_F(MediaActionsTest, RecordsAndAttributesKeepEveryField)
{
    CQSActionPlaySound sound(Sound);
    sound.FileName = "rain.ogg";
    sound.Flags = CQSActionPlaySound::LoopedFlag;
    sound.Volume = 0.5f;
    sound.PlayAs2D = false;
    sound.Target.NodeId = 2;
    sound.Position = core::vector3df(1, 2, 3);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    // The Volume attribute is a percentage while the field is a fraction: 0.5 is written as 50,
    // and the edited 20 comes back as 0.2. The loop flag shows up as the boolean "Looped", and
    // clearing that must bring Flags back to 0.
    sound.serializeAttributes(attributes, Smgr, nullptr);
    EXPECT_TRUE(attributes->getAttributeAsBool("Looped"));
    EXPECT_EQ(attributes->getAttributeAsInt("Volume"), 50);
    EXPECT_FALSE(attributes->existsAttribute("MaxDistance"));
    attributes->setAttribute("Volume", 20);
    attributes->setAttribute("Looped", false);
    CQSActionPlaySound edited;
    edited.deserializeAttributes(attributes, Smgr, nullptr);
    attributes->drop();
    EXPECT_FLOAT_EQ(edited.Volume, 0.2f);
    EXPECT_EQ(edited.Flags, 0);
    EXPECT_STREQ(edited.FileName.c_str(), "rain.ogg");
    EXPECT_EQ(edited.Position, core::vector3df(1, 2, 3));

    // The factory hands the list's sound engine to the actions that play.
    const s32 before = Sound->getReferenceCount();
    std::vector<IQSAction*> made;
    for (s32 type : {EQSAT_PLAY_SOUND, EQSAT_STOP_SOUND, EQSAT_PLAY_MOVIE, EQSAT_SET_OVERLAY_TEXT})
    {
        made.push_back(CQSActionFactory::create(type, SQSActionCreation{Sound, nullptr}));
        ASSERT_NE(made.back(), nullptr) << type;
        EXPECT_EQ(made.back()->getType(), type);
    }
    // Four actions were made but three references added, since the overlay text action takes no
    // sound engine. The clone below adds one of its own, and dropping everything must return the
    // count to the baseline.
    EXPECT_EQ(Sound->getReferenceCount(), before + 3);
    IQSAction* copy = made[0]->clone();
    EXPECT_EQ(Sound->getReferenceCount(), before + 4);
    copy->drop();
    for (IQSAction* action : made)
        action->drop();
    EXPECT_EQ(Sound->getReferenceCount(), before);

    // Each record reads back into the same fields.
    CQSActionPlayMovie movie;
    movie.FileName = "intro.ogv";
    movie.Command = CQSActionPlayMovie::EC_STOP;
    movie.Display.UseCurrentNode = true;
    movie.MaterialIndex = 2;
    // These two actions live on the stack and are merely borrowed through the pointers, so they
    // are not dropped; the action made by the factory in each pass is.
    for (IQSAction* action : std::vector<IQSAction*>{&sound, &movie})
    {
        CTarnoSerializer writer;
        writer.beginChunk(TAG_ACTION);
        action->writeBody(writer);
        writer.endChunk();
        std::vector<u8> stored = writer.data();
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            stored.data(), s32(stored.size()), "body", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        // The reader goes on using the file after this drop, so it relies on a reference of its
        // own. The stored bytes must outlive the reader, as the file does not copy them.
        file->drop();
        reader.readChunkHeader();
        IQSAction* read = CQSActionFactory::create(action->getType(), SQSActionCreation{});
        read->readBody(reader);
        // Writing the new action again and comparing bytes covers every stored field at once,
        // without naming them. The position check adds that reading consumed the record to its end
        // and left nothing behind.
        CTarnoSerializer again;
        again.beginChunk(TAG_ACTION);
        read->writeBody(again);
        again.endChunk();
        EXPECT_EQ(again.data(), stored);
        EXPECT_EQ(reader.getPosition(), long(stored.size()));
        read->drop();
    }
}

} // namespace
