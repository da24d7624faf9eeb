// Runs the real player executable, published with a document, as its users do.

#include "PlayerTestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;

namespace
{

const std::string PlayerPath = std::string(QS_BINARY_DIR) + "/quillstone-player";

// Goes through readText, which opens the file in binary mode, so zero bytes and line ends of an
// executable survive.
Bytes readBytes(const std::string& path)
{
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

//! The player with document and trailer appended, as publishing makes it.
std::string publish(const Bytes& document, const SPlayerSettings& settings)
{
    // The name is the same for each call in one test, so a second call there would replace the
    // first application.
    const std::string app = testFilePath("app");
    writeBytes(app, makeExecutable(document, settings, readBytes(PlayerPath)));
    // A file newly written through a stream has no execute permission, and the shell could not
    // start it.
    chmod(app.c_str(), 0755);
    return app;
}

// Gives the raw wait status, so callers compare it with 0 only. In a chain joined by && the
// redirection covers just the last command.
int run(const std::string& commandLine)
{
    return std::system((commandLine + " >/dev/null 2>&1").c_str());
}

//! Runs commandLine with its standard error kept in errorPath; the exit status.
int runKeepingErrors(const std::string& commandLine, const std::string& errorPath)
{
    const int status = std::system((commandLine + " >/dev/null 2>" + errorPath).c_str());
    // If the shell ended by a signal there is no exit status. The -1 then matches none of the
    // statuses the tests expect, so such an end cannot pass for an ordinary failure with 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

//! Whether the picture at path has a bright pixel anywhere (text on a black frame).
bool hasBrightPixel(const std::string& path)
{
    SIrrlichtCreationParameters parameters;
    // The null driver still loads pictures into memory, so reading a screenshot back needs no
    // display.
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    video::IImage* image = device->getVideoDriver()->createImageFromFile(path.c_str());
    bool found = false;
    // A picture that could not be loaded skips the loops and leaves found false. Both loops stop
    // at the first bright pixel.
    for (u32 y = 0; image && !found && y < image->getDimension().Height; ++y)
        for (u32 x = 0; !found && x < image->getDimension().Width; ++x)
            found = image->getPixel(x, y).getLuminance() > 128;
    if (image)
        image->drop();
    device->drop();
    return found;
}

Bytes blueDocument()
{
    return makeDocument([](CTarnoDocument&, CTarno3DScene& s)
                        { s.setBackgroundColor(video::SColor(0xFF336699)); });
}

//! Size and the colour at the centre of a PNG.
bool inspectImage(const std::string& path, core::dimension2du& size, video::SColor& centre)
{
    // On failure size and centre keep their old values, so callers must check the result before
    // they use them.
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    video::IImage* image = device->getVideoDriver()->createImageFromFile(path.c_str());
    if (image)
    {
        size = image->getDimension();
        // Integer halves give the centre pixel: (160, 120) for a 320 x 240 picture.
        centre = image->getPixel(size.Width / 2, size.Height / 2);
        image->drop();
    }
    device->drop();
    // The picture was released above. Only the pointer's value is compared here, and it must not
    // be used to reach the picture.
    return image != nullptr;
}

// Allows each channel to be off by 2 for rounding in the driver: a red of 0x33, or 51, passes from
// 49 to 53. Alpha is not compared.
void expectColour(video::SColor actual, u32 expected)
{
    const video::SColor e(expected);
    EXPECT_NEAR(s32(actual.getRed()), s32(e.getRed()), 2);
    EXPECT_NEAR(s32(actual.getGreen()), s32(e.getGreen()), 2);
    EXPECT_NEAR(s32(actual.getBlue()), s32(e.getBlue()), 2);
}

TEST(PublishedPlayerTest, RunsTheDocumentAppendedToItself)
{
    const std::string app = publish(blueDocument(), nullDriverSettings());
    const std::string dump = testFilePath("state.json");
    // The run needs no switch for document or driver: both come from the data appended to the
    // executable. Two frames are enough for the player to end by itself and write its state.
    ASSERT_EQ(run(app + " --frames 2 --dump-state " + dump), 0);
    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["frames"], 2);
    EXPECT_EQ(state["activeScene"], 0);
    EXPECT_EQ(state["scenes"][0]["backgroundColor"], 0xFF336699u);
}

TEST(PublishedPlayerTest, ExitsWithStatusOneWhenNoDeviceCanBeMade)
{
    const std::string log = testFilePath("log.txt");
    const std::string errors = testFilePath("errors.txt");
    // No display: OpenGL cannot start, nor can any fall-back; the cause is named once.
    const std::string line = "Could not create device: no X display (DISPLAY is not set)";
    // The -u switch of env removes DISPLAY for this one command, so the test gives the same result
    // with and without a display around it.
    EXPECT_EQ(
        runKeepingErrors("env -u DISPLAY " + PlayerPath + " --driver opengl --log " + log, errors),
        1);
    // The whole error output is compared, so a cause reported twice would fail. The log holds the
    // same line without the program's name in front.
    EXPECT_EQ(readText(errors), "quillstone-player: " + line + "\n");
    EXPECT_EQ(readText(log), line + "\n");
    // Here DISPLAY is set but names a display that cannot be opened, which must give a different
    // cause from the one above.
    EXPECT_EQ(runKeepingErrors("env DISPLAY=:4711 " + PlayerPath + " --driver opengl", errors), 1);
    EXPECT_EQ(readText(errors),
              "quillstone-player: Could not create device: cannot open the X display :4711\n");
}

TEST(PublishedPlayerTest, ScreenshotShowsTheBackgroundAtTheTrailerSize)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    settings.WindowWidth = 320;
    settings.WindowHeight = 240;
    const std::string app = publish(blueDocument(), settings);
    const std::string shot = testFilePath("shot.png");
    ASSERT_EQ(run(app + " --frames 3 --screenshot " + shot), 0);
    core::dimension2du size;
    video::SColor centre;
    ASSERT_TRUE(inspectImage(shot, size, centre));
    // The size can only come from the trailer, since the command line gives none.
    EXPECT_EQ(size, core::dimension2du(320, 240));
    expectColour(centre, 0xFF336699);
}

TEST(PublishedPlayerTest, DocumentSwitchPlaysAFile)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const std::string document = testFilePath("doc.qsd");
    writeBytes(document, blueDocument());
    const std::string shot = testFilePath("shot.png");
    // The bare player has no trailer: a 640 x 480 window through the driver fall-back.
    ASSERT_EQ(run(PlayerPath + " --document " + document + " --frames 3 --screenshot " + shot), 0);
    core::dimension2du size;
    video::SColor centre;
    ASSERT_TRUE(inspectImage(shot, size, centre));
    EXPECT_EQ(size, core::dimension2du(640, 480));
    expectColour(centre, 0xFF336699);
}

TEST(PublishedPlayerTest, UnreadableDocumentSaysWhyOnceShowsItAndFails)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Bytes newer = blueDocument();
    // Writes over bytes 4 to 7, the version digits, with a higher number. The rest of the document
    // stays valid, so the version alone is the reason for refusal.
    std::copy_n("0600", 4, newer.begin() + 4);
    Bytes malformed = blueDocument();
    malformed[12] = 5; // the first chunk is not the document chunk
    const std::string text = "just some text";
    // How the path is prepared before a run: WRITTEN stores the row's contents, MISSING leaves
    // nothing there, FOLDER puts a folder in its place, and SPARSE stores the contents and then
    // stretches the file.
    enum EMade
    {
        WRITTEN,
        MISSING,
        FOLDER,
        SPARSE
    };
    const struct
    {
        const char* Name;
        Bytes Contents;
        EMade Made;
        std::string Reason;
    } cases[] = {
        {"newer", newer, WRITTEN, ": it was written by a newer version of the format"},
        {"not a document", Bytes(text.begin(), text.end()), WRITTEN,
         ": it is not a Quillstone document"},
        {"malformed", malformed, WRITTEN, ": it is malformed"},
        {"empty", {}, WRITTEN, ": it is empty"},
        {"beyond 2 GB", blueDocument(), SPARSE, ": it is too large to be a document"},
        {"missing", {}, MISSING, ": No such file or directory"},
        {"folder", {}, FOLDER, ": Is a directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string document = testFilePath("doc.qsd");
        // Each row reuses the path, and the one before may have left a file or a folder. Without
        // this the missing row would find the file of the row before it.
        std::filesystem::remove_all(document);
        if (c.Made == WRITTEN || c.Made == SPARSE)
            writeBytes(document, c.Contents);
        // Extends the file to 2147483649 bytes, one more than 2 GB. The start is still a valid
        // document, so size is the only fault. The cast matters because 1 << 31 does not fit an
        // int.
        if (c.Made == SPARSE)
            std::filesystem::resize_file(document, (uintmax_t(1) << 31) + 1);
        if (c.Made == FOLDER)
            std::filesystem::create_directory(document);
        const std::string log = testFilePath("log.txt");
        const std::string errors = testFilePath("errors.txt");
        const std::string shot = testFilePath("shot.png");
        // The player keeps its window open to show the message, so the frame limit is what ends
        // the run. The status must still be 1 although the frames were drawn.
        EXPECT_EQ(runKeepingErrors(PlayerPath + " --driver opengl --document " + document +
                                       " --frames 2 --log " + log + " --screenshot " + shot,
                                   errors),
                  1);
        // Chooses the expected wording: contents that could be opened but not used are "could not
        // read", a missing file or a folder is "could not open".
        const bool opened = c.Made == WRITTEN || c.Made == SPARSE;
        const std::string line = (opened ? "Could not read the document " + document
                                         : "Could not open the document " + document) +
                                 c.Reason;
        EXPECT_EQ(readText(errors), "quillstone-player: " + line + "\n");
        // The log is only searched, as it may hold other lines, while the error output above must
        // match exactly.
        EXPECT_NE(readText(log).find(line + "\n"), std::string::npos);
        EXPECT_TRUE(hasBrightPixel(shot)) << "the window shows no text";
    }
    std::filesystem::remove_all(testFilePath("doc.qsd"));
}

TEST(PublishedPlayerTest, DocumentFolderIsNeverWalked)
{
    // A symbolic-link loop and a link to a huge tree beside the document: files are looked
    // up by name, so neither is ever entered.
    const std::string folder = testFilePath("folder");
    // The link up points from sub back to L and so forms the loop. The old folder goes first
    // because ln -s fails on a name that exists; rm -rf removes links without following them, so
    // /usr is not touched.
    ASSERT_EQ(run("rm -rf " + folder + " && mkdir -p " + folder + "/L/sub && ln -s .. " + folder +
                  "/L/sub/up && ln -s /usr " + folder + "/L/usr"),
              0);
    const std::string document = folder + "/L/doc.qsd";
    writeBytes(document, blueDocument());
    const std::string dump = testFilePath("state.json");
    ASSERT_EQ(run(PlayerPath + " --driver null --document " + document + " --frames 2 " +
                  "--dump-state " + dump),
              0);
    EXPECT_EQ(nlohmann::json::parse(readText(dump))["frames"], 2);
}

TEST(PublishedPlayerTest, LongOptionsWithEqualsAndAWarningForUnknownOnes)
{
    const std::string app = publish(blueDocument(), nullDriverSettings());
    const std::string dump = testFilePath("state.json");
    const std::string errors = testFilePath("errors.txt");
    // The warning names the switch without its value, and the plain word "other" gets no warning.
    // The run still succeeds, and both options with an equals sign must have taken effect for the
    // state to be found.
    ASSERT_EQ(
        runKeepingErrors(app + " --frames=2 --dump-state=" + dump + " --colour=red other", errors),
        0);
    EXPECT_EQ(nlohmann::json::parse(readText(dump))["frames"], 2);
    EXPECT_EQ(readText(errors), "quillstone-player: warning: unknown switch --colour ignored\n");
}

TEST(PublishedPlayerTest, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    const std::string app = publish(blueDocument(), settings);
    // The test does not create this folder, so the file cannot be opened for writing. The frames
    // themselves run normally, which leaves the screenshot as the only cause of status 1.
    const std::string shot = testFilePath("no-such-folder") + "/shot.png";
    const std::string errors = testFilePath("errors.txt");
    EXPECT_EQ(runKeepingErrors(app + " --frames 2 --screenshot " + shot, errors), 1);
    EXPECT_EQ(readText(errors), "quillstone-player: Could not write the screenshot " + shot + "\n");
}

} // namespace
