/*
 * Runs the player headless on executables written for each test and checks what a run leaves
 * behind: the loaded document, the active camera, the frame count, the exit status and the log,
 * dump and recording files. The usual path is to fill an SPlayerOptions, let start() write the
 * executable and build the player, and then call run(), which returns when the frame limit or a
 * replayed key ends it. Loading happens in the constructor, so scene and camera can be inspected
 * or changed before run(). A player made by start() belongs to the fixture; a test that needs
 * several deletes each before the next start().
 */
#include "player/CPlayer.h"

#include "engine/CTarnoRealTime.h"
#include "player/PlayerStateDump.h"

#include "PlayerTestSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

using namespace irr;

namespace
{

//! Starts a headless player on a stand-in executable carrying document.
class PlayerRunTest : public ::testing::Test
{
protected:
    // Stores the new player in Player without freeing an earlier one. The settings default to the
    // null driver, so no window or graphics card is needed.
    CPlayer* start(const Bytes& document, SPlayerOptions options = {},
                   SPlayerSettings settings = nullDriverSettings())
    {
        const std::string exe = testFilePath("exe");
        writeBytes(exe, makeExecutable(document, settings));
        Player = new CPlayer(options, exe.c_str(), createEngineDevice);
        return Player;
    }
    // Deleting null does nothing, so tests that keep their player on the stack or have already
    // freed it need no special case.
    void TearDown() override { delete Player; }

    // Has to be null or a live player when a test ends, because TearDown() deletes it.
    CPlayer* Player = nullptr;
};

// Sets only the global script and leaves the scene as makeDocument() hands it over.
Bytes documentWithScript(const char* script)
{
    return makeDocument([&](CTarnoDocument& d, CTarno3DScene& s) { d.setGlobalScript(script); });
}

// Three outcomes: a missing file keeps the document's script and logs a warning, an empty file
// keeps it silently, and a file with text replaces it, final newline included.
TEST_F(PlayerRunTest, ScriptFileReplacesTheGlobalScript)
{
    const std::string empty = testFilePath("empty.js");
    const std::string present = testFilePath("present.js");
    writeBytes(empty, {});
    const std::string code = "print('from file');\n";
    writeBytes(present, Bytes(code.begin(), code.end()));
    const struct
    {
        const char* Name;
        std::string Path;
        std::string GlobalScript;
        bool Warned;
    } cases[] = {{"missing", testFilePath("missing.js"), "original();", true},
                 {"empty", empty, "original();", false},
                 {"present", present, code, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string log = testFilePath("log.txt");
        SPlayerOptions options;
        options.HasScript = true;
        options.ScriptPath = c.Path.c_str();
        options.LogPath = log.c_str();
        CPlayer* player = start(documentWithScript("original();"), options);
        ASSERT_NE(player->getDocument(), nullptr);
        EXPECT_EQ(std::string(player->getDocument()->getGlobalScript().c_str()), c.GlobalScript);
        // The warning holds the path of its own case, so a line left in the shared log by an
        // earlier case cannot match here.
        const std::string warning = "Warning: could not open script file " + c.Path + "\n";
        EXPECT_EQ(readText(log).find(warning) != std::string::npos, c.Warned);
        // The next start() overwrites the pointer, so the player is freed here. Resetting it keeps
        // TearDown() from deleting it a second time if start() is not reached again.
        delete Player;
        Player = nullptr;
    }
}

// The scene is already set up when the constructor returns: its camera has the default position
// and target, and the caption is the title from the publish settings. Only the frame count needs
// run().
TEST_F(PlayerRunTest, ShowsTheCurrentSceneAndClearsWithItsBackground)
{
    SPlayerOptions options;
    options.FrameLimit = 2;
    CPlayer* player = start(makeDocument(
                                [](CTarnoDocument& d, CTarno3DScene& s)
                                {
                                    d.getPublishSettings().Title = "Demo";
                                    s.setBackgroundColor(video::SColor(0xFF336699));
                                    s.DefaultCameraPosition = core::vector3df(1, 2, 3);
                                    s.DefaultCameraTarget = core::vector3df(4, 5, 6);
                                }),
                            options);
    scene::ISceneManager* sceneManager = player->getActiveSceneManager();
    ASSERT_NE(sceneManager, nullptr);
    // The shown scene has a scene manager of its own, not the one the device was created with.
    EXPECT_NE(sceneManager, player->getDevice()->getSceneManager());
    scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(camera->getTarget(), core::vector3df(4, 5, 6));
    EXPECT_EQ(player->getLastCaption(), "Demo");
    player->run();
    EXPECT_EQ(player->getFrameCount(), 2u);
}

//! Asks the player for another camera while the frame draws and notes what it saw.
class CCameraSwitcher : public scene::ISceneNodeAnimator
{
public:
    explicit CCameraSwitcher(scene::ICameraSceneNode* next) : Next(next) {}
    void animateNode(scene::ISceneNode* node, u32 timeMs) override
    {
        // While a frame is in progress the player only remembers the request. Reading the active
        // camera straight afterwards is what shows this: an immediate switch would put Next into
        // SeenDuringFrame.
        CPlayer::getInstance()->setActiveCamera(Next);
        SeenDuringFrame = node->getSceneManager()->getActiveCamera();
    }
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    scene::ICameraSceneNode* Next;
    scene::ICameraSceneNode* SeenDuringFrame = nullptr;
};

// With a limit of one frame there is a single moment to switch: the request comes while that frame
// is animated, and the second camera must be active once run() is back.
TEST_F(PlayerRunTest, PendingCameraBecomesActiveAfterTheFrame)
{
    SPlayerOptions options;
    options.FrameLimit = 1;
    CPlayer* player = start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options);
    scene::ISceneManager* sceneManager = player->getActiveSceneManager();
    ASSERT_NE(sceneManager, nullptr);
    scene::ICameraSceneNode* first = sceneManager->getActiveCamera();
    // The last argument keeps the new camera from becoming active on creation; otherwise first and
    // second could not be told apart later.
    scene::ICameraSceneNode* second = sceneManager->addCameraSceneNode(nullptr, {}, {}, -1, false);
    scene::ISceneNode* holder = sceneManager->addEmptySceneNode();
    CCameraSwitcher* switcher = new CCameraSwitcher(second);
    holder->addAnimator(switcher);
    // The holder took its own reference in addAnimator(), so the switcher can still be read after
    // run().
    switcher->drop();

    player->run();
    EXPECT_EQ(switcher->SeenDuringFrame, first);
    EXPECT_EQ(sceneManager->getActiveCamera(), second);
}

// A camera of another scene manager may be requested, but a whole frame later the scene must still
// use its own.
TEST_F(PlayerRunTest, PendingCameraOutsideTheSceneStaysPending)
{
    SPlayerOptions options;
    options.FrameLimit = 1;
    CPlayer* player = start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options);
    scene::ISceneManager* sceneManager = player->getActiveSceneManager();
    ASSERT_NE(sceneManager, nullptr);
    scene::ICameraSceneNode* first = sceneManager->getActiveCamera();
    // Created without copying the content of the current scene. The caller owns the reference and
    // gives it back with drop() below.
    scene::ISceneManager* other = sceneManager->createNewSceneManager(false);
    scene::ICameraSceneNode* stranger = other->addCameraSceneNode(nullptr, {}, {}, -1, false);
    player->setActiveCamera(stranger);
    stranger->remove(); // the player's reference keeps it alive while pending
    other->drop();
    player->run();
    EXPECT_EQ(sceneManager->getActiveCamera(), first);
}

// An archive range beyond the end of the file must not stop the player from starting. It gets an
// empty document instead: no scenes, and therefore no active scene manager.
TEST_F(PlayerRunTest, AppendedDocumentOutsideTheFileIsNotRead)
{
    const std::string exe = testFilePath("exe");
    Bytes bytes =
        makeExecutable(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), nullDriverSettings());
    // Point the archive past the trailer.
    SPlayerSettings settings = nullDriverSettings();
    // The offset equals the file size, so not even the first archive byte exists. In a file of
    // 5000 bytes the range would run from 5000 to 5100.
    settings.ArchiveOffset = u32(bytes.size());
    settings.ArchiveSize = 100;
    // The trailer is the last SPlayerSettings::Size bytes. Overwriting it in place keeps the file
    // length, and with it the offset computed above, unchanged.
    settings.encode(&bytes[bytes.size() - SPlayerSettings::Size]);
    writeBytes(exe, bytes);
    CPlayer player({}, exe.c_str(), createEngineDevice);
    ASSERT_NE(player.getDocument(), nullptr);
    EXPECT_EQ(player.getDocument()->getSceneCount(), 0u);
    EXPECT_EQ(player.getActiveSceneManager(), nullptr);
}

TEST_F(PlayerRunTest, DocumentFileAndFixedStepAndStateDump)
{
    const std::string document = testFilePath("doc.qsd");
    writeBytes(document,
               makeDocument([](CTarnoDocument&, CTarno3DScene& s) { s.setName("Hall"); }));
    const std::string dump = testFilePath("state.json");
    SPlayerOptions options;
    options.DocumentPath = document.c_str();
    options.FixedStepMs = 20;
    options.FrameLimit = 5;
    options.DumpStatePath = dump.c_str();
    // An executable without trailer: defaults, but the driver comes from the switch.
    options.DriverType = video::EDT_NULL;
    const std::string exe = testFilePath("exe");
    writeBytes(exe, Bytes(10, 0));
    Player = new CPlayer(options, exe.c_str(), createEngineDevice);
    // No settings were written to this executable, so the width is the default one.
    EXPECT_EQ(Player->getSettings().WindowWidth, 640);
    ASSERT_EQ(Player->getDocument()->getSceneCount(), 1u);
    Player->run();
    // The clock moves on by the fixed step after each frame: the five frames run at 0, 20, 40, 60
    // and 80 ms, and the last step leaves 100, however long the run really took.
    EXPECT_EQ(Player->getDevice()->getTimer()->getTime(), 100u);
    EXPECT_EQ(CTarnoRealTime::now(Player->getDevice()->getTimer()), 100u);

    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["frames"], 5);
    EXPECT_EQ(state["engineTime"], 100);
    EXPECT_EQ(state["activeScene"], 0);
    EXPECT_EQ(state["scenes"][0]["name"], "Hall");
    EXPECT_FALSE(state["camera"].is_null());
}

} // namespace

namespace
{

// In debug mode escape ends the run, though the frame it arrives in is still counted. Otherwise it
// is a key like others and the run goes on to its limit of ten frames.
TEST_F(PlayerRunTest, ReplayedEscapeClosesOnlyInDebugMode)
{
    const std::string input = testFilePath("input.txt");
    const std::string events = "20 key-down escape\n";
    writeBytes(input, Bytes(events.begin(), events.end()));
    for (bool debug : {true, false})
    {
        SCOPED_TRACE(debug);
        SPlayerOptions options;
        options.Debug = debug;
        options.InputPath = input.c_str();
        options.FixedStepMs = 10;
        options.FrameLimit = 10;
        CPlayer* player = start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options);
        player->run();
        // Frames at 0, 10 and 20 ms; the event comes before the third one is drawn.
        EXPECT_EQ(player->getFrameCount(), debug ? 3u : 10u);
        delete Player;
        Player = nullptr;
    }
}

} // namespace

namespace
{

// One bad line must not cost the rest of the input: it is logged with its line number, and the
// escape on the second line still ends the run.
TEST_F(PlayerRunTest, AnInputLineThatDoesNotParseIsLoggedAndTheRestReplayed)
{
    const std::string input = testFilePath("input.txt");
    const std::string events = "20 key-down nosuchkey\n30 key-down escape\n";
    writeBytes(input, Bytes(events.begin(), events.end()));
    SPlayerOptions options;
    options.Debug = true;
    options.InputPath = input.c_str();
    options.LogPath = testFilePath("player.log").c_str();
    options.FixedStepMs = 10;
    options.FrameLimit = 10;
    start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options)->run();
    // Frames at 0, 10, 20 and 30 ms, the last one being the frame in which escape arrives. A count
    // of 10 would mean that the second line was lost too.
    EXPECT_EQ(Player->getFrameCount(), 4u);
    EXPECT_NE(readText(testFilePath("player.log")).find("Input: line 1"), std::string::npos)
        << readText(testFilePath("player.log"));
}

} // namespace

namespace
{

// The first run replays handwritten events while recording them, the second replays that
// recording. Equal recordings and equal dumps mean that nothing was lost on the way and that, with
// a fixed step, the same input gives the same state.
TEST_F(PlayerRunTest, ARecordedRunReplaysToTheSameState)
{
    const std::string input = testFilePath("input.txt");
    // The times are multiples of the 10 ms step, so each event falls exactly on a frame and can be
    // recorded with the time it was written with.
    const std::string events = "0 mouse-move 320 240\n"
                               "40 mouse-down left 320 240\n"
                               "50 mouse-up left 320 240\n"
                               "60 wheel -1 320 240\n"
                               "100 key-down space\n"
                               "150 key-up space\n"
                               "160 key-down F5\n"
                               "170 key-up 7\n";
    writeBytes(input, Bytes(events.begin(), events.end()));
    const std::string exe = testFilePath("exe");
    writeBytes(exe, Bytes(10, 0));
    // The player is local to the lambda, so it is destroyed before the caller reads the files.
    const auto run =
        [&](const std::string& replay, const std::string& record, const std::string& dump)
    {
        SPlayerOptions options;
        options.DocumentPath = (std::string(QS_BINARY_DIR) + "/examples/demo/demo.qsd").c_str();
        options.DriverType = video::EDT_NULL;
        options.FixedStepMs = 10;
        // Thirty frames of 10 ms cover 0 to 290 ms, well past the last event at 170.
        options.FrameLimit = 30;
        options.InputPath = replay.c_str();
        options.RecordPath = record.c_str();
        options.DumpStatePath = dump.c_str();
        CPlayer player(options, exe.c_str(), createEngineDevice);
        player.run();
        EXPECT_EQ(player.getExitStatus(), 0);
    };
    run(input, testFilePath("first.txt"), testFilePath("first.json"));
    const std::string recorded = readText(testFilePath("first.txt"));
    // A recording begins with a line that the handwritten input lacks, so the comparison starts
    // after the first line break. Without any break, npos + 1 wraps to 0 and the whole text is
    // compared.
    EXPECT_EQ(recorded.substr(recorded.find('\n') + 1), events);
    run(testFilePath("first.txt"), testFilePath("second.txt"), testFilePath("second.json"));
    EXPECT_EQ(readText(testFilePath("second.txt")), recorded);
    const nlohmann::json first = nlohmann::json::parse(readText(testFilePath("first.json")));
    // Makes the comparison of the dumps meaningful: the input did change the state, so two runs
    // that ignored it would not pass.
    EXPECT_EQ(first["activeScene"], 1) << "space switches the demo to its second scene";
    EXPECT_EQ(nlohmann::json::parse(readText(testFilePath("second.json"))), first);
}

TEST_F(PlayerRunTest, FirstFrameTimeIsTheMonotonicClockOnceTheFirstFrameIsShown)
{
    using Clock = std::chrono::steady_clock;
    // Gives the clock's count in nanoseconds, the unit the player writes, so both can be compared
    // as plain numbers.
    const auto nanoseconds = [](Clock::time_point time) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch())
            .count();
    };
    const std::string path = testFilePath("first-frame.txt");
    // A file left over from an earlier run would fail the check that nothing is written before the
    // first frame.
    std::remove(path.c_str());
    SPlayerOptions options;
    options.FirstFrameTimePath = path.c_str();
    options.FrameLimit = 2;
    start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options);
    EXPECT_EQ(readText(path), "") << "written only once a frame is shown";
    const long long before = nanoseconds(Clock::now());
    Player->run();
    const long long after = nanoseconds(Clock::now());
    // std::stoll() throws on text without a number, so an empty file fails the test as well.
    const long long written = std::stoll(readText(path));
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
    EXPECT_EQ(Player->getExitStatus(), 0);
    delete Player;

    options.FirstFrameTimePath = testFilePath("no-such-folder/first-frame.txt").c_str();
    start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options)->run();
    // The folder does not exist, so the time cannot be written. The run still comes to its end,
    // and the failure shows in the exit status.
    EXPECT_EQ(Player->getExitStatus(), 1);
}

// A recording that cannot be written does not break off the run; the caller learns of it from the
// exit status.
TEST_F(PlayerRunTest, AnUnwritableRecordingFailsTheRun)
{
    SPlayerOptions options;
    options.RecordPath = testFilePath("no-such-folder/recording.txt").c_str();
    options.FrameLimit = 1;
    start(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), options)->run();
    EXPECT_EQ(Player->getExitStatus(), 1);
}

} // namespace
