// qsdoc publish, run as authors run it.

#include "platform/CPosixReadFile.h"

#include "PlayerTestSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace irr;

namespace
{

const std::string Qsdoc = std::string(QS_BINARY_DIR) + "/qsdoc";
const std::string Player = std::string(QS_BINARY_DIR) + "/quillstone-player";

// The string passes through the shell, so callers must quote paths that contain spaces. The result
// is the raw wait status: 0 means success, and an exit code sits in the second byte.
int publish(const std::string& arguments)
{
    return std::system((Qsdoc + " publish " + arguments + " >/dev/null 2>&1").c_str());
}

// Reads back the settings at the end of a published application. A failed read is recorded with
// the path but does not stop the test, so the checks on the returned settings then run as well.
SPlayerSettings trailerOf(const std::string& path)
{
    SPlayerSettings settings;
    platform::CPosixReadFile* file = platform::CPosixReadFile::open(path.c_str());
    EXPECT_TRUE(settings.read(file)) << path;
    if (file)
        file->drop();
    return settings;
}

// The document carries its own window size, loading text and colour, which the trailer must show
// when no option replaces them.
std::string writeDocument()
{
    const std::string path = testFilePath("doc.qsd");
    writeBytes(path, makeDocument(
                         [](CTarnoDocument& d, CTarno3DScene&)
                         {
                             d.getPublishSettings().TargetA.Width = 1024;
                             d.getPublishSettings().TargetA.Height = 768;
                             d.getPublishSettings().Caption.LoadingText = "Wait $PROGRESS$";
                             d.getPublishSettings().Caption.LoadingColor =
                                 irr::video::SColor(0xFF010203);
                         }));
    return path;
}

TEST(PublishCommandTest, TrailerStartsFromTheDocumentAndTakesEveryOption)
{
    const std::string document = writeDocument();
    const std::string app = testFilePath("app");
    ASSERT_EQ(publish(document + " -o " + app + " --player " + Player), 0);
    struct stat info;
    ASSERT_EQ(stat(app.c_str(), &info), 0);
    // The output has to be runnable by its owner straight away, without a chmod by the author.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    const SPlayerSettings defaults = trailerOf(app);
    EXPECT_EQ(defaults.WindowWidth, 1024);
    EXPECT_EQ(defaults.WindowHeight, 768);
    EXPECT_EQ(defaults.DriverType, video::EDT_OPENGL);
    EXPECT_EQ(defaults.LoadingText, "Wait $PROGRESS$");
    EXPECT_EQ(defaults.LoadingClearColour, 0xFF010203u);
    // The published file is the player, then the document, then the trailer. The document
    // therefore starts at the player's length and is stored at its own length, unchanged in size.
    EXPECT_EQ(defaults.ArchiveOffset, u32(readText(Player).size()));
    EXPECT_EQ(defaults.ArchiveSize, u32(readText(document).size()));

    // Publishes over the application made above, so this also covers replacing an existing output.
    // Each value differs from the document's, so an ignored option shows up.
    ASSERT_EQ(publish(document + " -o " + app + " --player " + Player +
                      " --width 320 --height 200 --fullscreen --driver burnings --stencil"
                      " --vsync --zbits 24 --colour-bits 32 --anti-alias --clear-colour FF102030"
                      " --loading-text Hello --desktop-resolution --hmd"),
              0);
    const SPlayerSettings s = trailerOf(app);
    EXPECT_EQ(s.WindowWidth, 320);
    EXPECT_EQ(s.WindowHeight, 200);
    EXPECT_TRUE(s.FullScreen);
    EXPECT_EQ(s.DriverType, video::EDT_BURNINGSVIDEO);
    EXPECT_TRUE(s.Stencil);
    EXPECT_TRUE(s.VSync);
    EXPECT_EQ(s.ZBits, 24);
    EXPECT_EQ(s.ColourBits, 32);
    EXPECT_TRUE(s.AntiAlias);
    EXPECT_EQ(s.LoadingClearColour, 0xFF102030u);
    EXPECT_EQ(s.LoadingText, "Hello");
    // Compares the whole field, so a further flag set by mistake fails too.
    EXPECT_EQ(s.Flags, EPSF_DESKTOP_RESOLUTION | EPSF_HEAD_MOUNTED_DISPLAY);
}

// The first application is passed as the player of the second. Equal bytes show that its document
// and trailer are cut off before new ones are attached; if they were kept, the second file would
// be longer by both.
TEST(PublishCommandTest, PublishedApplicationServesAsPlayerWithoutItsDocument)
{
    const std::string document = writeDocument();
    const std::string first = testFilePath("first");
    const std::string second = testFilePath("second");
    ASSERT_EQ(publish(document + " -o " + first + " --player " + Player), 0);
    ASSERT_EQ(publish(document + " -o " + second + " --player " + first), 0);
    EXPECT_EQ(readText(first), readText(second));
}

TEST(PublishCommandTest, BadInputWritesNothing)
{
    const std::string notDocument = testFilePath("not.qsd");
    writeBytes(notDocument, Bytes(50, 'x'));
    const std::string document = writeDocument();
    const std::string app = testFilePath("app");
    const std::string out = " -o " + app + " --player " + Player;
    // Each row breaks one thing in an otherwise usable command. The bad colour has nine hex
    // digits: cut to 32 bits, 1FF102030 would become the valid FF102030, so it must be refused and
    // not shortened.
    const struct
    {
        const char* Name;
        std::string Arguments;
    } cases[] = {{"not a document", notDocument + out},
                 {"missing document", testFilePath("missing.qsd") + out},
                 {"no output", document + " --player " + Player},
                 {"bad driver", document + out + " --driver direct3d"},
                 {"bad width", document + out + " --width 0"},
                 {"bad colour", document + out + " --clear-colour 1FF102030"},
                 {"missing player", document + " -o " + app + " --player " + app + ".none"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A file left by an earlier run would make the stat below succeed and fail the row
        // wrongly.
        std::remove(app.c_str());
        EXPECT_NE(publish(c.Arguments), 0);
        struct stat info;
        EXPECT_NE(stat(app.c_str(), &info), 0);
    }
}

TEST(PublishCommandTest, RefusesAPlayerThatIsNoProgramAndTakesEqualsForms)
{
    const std::string document = writeDocument();
    const std::string script = testFilePath("not-a-player");
    const std::string text = "#!/bin/sh\necho oops\n";
    writeBytes(script, Bytes(text.begin(), text.end()));
    const std::string app = testFilePath("app");
    std::remove(app.c_str());
    // The shift takes the exit code out of the wait status: 256 >> 8 is 1. This is stricter than
    // the other failure checks, which accept any status but 0.
    EXPECT_EQ(publish(document + " -o " + app + " --player " + script) >> 8, 1);
    EXPECT_FALSE(std::ifstream(app).good());

    // The same options as elsewhere, now joined to their values by an equals sign, with --output
    // as the long form of -o.
    ASSERT_EQ(publish(document + " --output=" + app + " --player=" + Player + " --width=800"), 0);
    EXPECT_EQ(trailerOf(app).WindowWidth, 800);
}

} // namespace

namespace
{

TEST(PublishCommandTest, DesktopEntryStartsTheApplicationAndNamesItsWindowClass)
{
    const std::string document = testFilePath("titled.qsd");
    writeBytes(document, makeDocument([](CTarnoDocument& d, CTarno3DScene&)
                                      { d.getPublishSettings().Title = "Stone Hall"; }));
    // The space in the name tests quoting twice: in the shell command here, hence the single
    // quotes, and in the Exec line of the entry.
    const std::string app = testFilePath("my game");
    const std::string menu = testFilePath("menu");
    ASSERT_EQ(publish("'" + document + "' -o '" + app + "' --player " + Player + " --desktop '" +
                      menu + "'"),
              0);
    // Entry and icon go into the menu folder under the application's file name, so the space is
    // part of their names as well.
    const std::string base = menu + "/" + app.substr(app.rfind('/') + 1);
    // The complete text is compared, so the order of the keys counts. Exec needs double quotes
    // because a desktop splits that line at spaces, while Icon is one plain value. StartupWMClass
    // must equal the second string of the window's WM_CLASS, or the desktop cannot match window
    // and entry.
    EXPECT_EQ(readText(base + ".desktop"), "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Stone Hall\n"
                                           "Exec=\"" +
                                               app +
                                               "\"\n"
                                               "Icon=" +
                                               base +
                                               ".png\n"
                                               "StartupWMClass=Quillstone\n"
                                               "Terminal=false\n"
                                               "Categories=Game;\n");
    // A PNG file starts with one byte outside ASCII followed by these three letters. If the icon
    // is absent, the text is empty and substr throws, which also fails the test.
    EXPECT_EQ(readText(base + ".png").substr(1, 3), "PNG");

    const std::string notPng = testFilePath("icon.png");
    // The name ends in .png but the content starts as a GIF, so only a check of the bytes can
    // refuse it.
    writeBytes(notPng, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0});
    const std::string other = testFilePath("other");
    EXPECT_NE(publish(document + " -o " + other + " --player " + Player + " --desktop " + menu +
                      " --icon " + notPng),
              0);
    EXPECT_FALSE(std::ifstream(other).good()) << "nothing is written when the icon is bad";
}

} // namespace
