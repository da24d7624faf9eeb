// qsdoc view: real models of several formats are shown lit in the player; number keys play
// the named ranges of a skinned model; a file that is no model is refused with the reason.

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

int run(const std::string& command)
{
    // ALSOFT_DRIVERS=null makes OpenAL Soft use its null output, so no sound device is needed. The
    // assignment covers just the command right behind it.
    const int status = std::system(("ALSOFT_DRIVERS=null " + command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

//! Pixels of the picture that are not the view's background.
irr::u32 modelPixels(const std::string& png)
{
    // A null device is enough here, as it is only used to decode the picture file.
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    // A missing or unreadable picture gives no image, and the count stays 0. The caller's
    // comparison then fails instead of the test crashing.
    irr::video::IImage* image = device->getVideoDriver()->createImageFromFile(png.c_str());
    irr::u32 count = 0;
    // The mask removes alpha, so only the colour is compared with the background 0x404850. The
    // comparison yields 0 or 1 and is added as such.
    for (irr::u32 y = 0; image && y < image->getDimension().Height; ++y)
        for (irr::u32 x = 0; x < image->getDimension().Width; ++x)
            count += (image->getPixel(x, y).color & 0xFFFFFF) != 0x404850;
    if (image)
        image->drop();
    device->drop();
    return count;
}

TEST(QsdocViewTest, ShowsRealModelsOfSeveralFormats)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/qsdoc-view/";
    std::filesystem::create_directories(folder);
    for (const char* model : {"B3D/WusonBlitz.b3d", "MD2/faerie.md2", "IRRMesh/spider.irrmesh"})
    {
        SCOPED_TRACE(model);
        const std::string picture =
            folder + std::filesystem::path(model).filename().string() + ".png";
        // Without this, a picture from an earlier run could pass for the new one.
        std::filesystem::remove(picture);
        ASSERT_EQ(run(std::string(QS_BINARY_DIR) + "/qsdoc view /usr/share/assimp/models/" + model +
                      " --frames 3 --fixed-step 20 --screenshot " + picture),
                  0);
        // The limit is 640 * 480 / 50 = 6144 pixels, or 2% of the view.
        EXPECT_GT(modelPixels(picture), 640u * 480u / 50) << "the model covers some of the view";
    }
}

//! The frame range the model plays and the caption's text, from a --dump-state file.
struct SViewState
{
    // Stays null when the state has no node named "Model".
    nlohmann::json Frames;
    std::string Caption;
};

SViewState viewState(const std::string& stateFile)
{
    std::ifstream in(stateFile);
    // With exceptions turned off, a missing or broken file gives a discarded value. The caller
    // then gets an empty SViewState, and its comparisons report the failure.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    SViewState view;
    if (state.is_discarded())
        return view;
    for (const nlohmann::json& node : state["scenes"][0]["nodes"])
    {
        if (node["name"] == "Model")
            view.Frames = node["animation"]["frames"];
        if (node["name"] == "Caption")
            view.Caption = node["text"];
    }
    return view;
}

//! Presses and releases each key in turn, 100 ms apart.
std::string keyPresses(const std::string& keys)
{
    // The keys "10" give "100 key-down 1", "100 key-up 1", "200 key-down 0" and "200 key-up 0",
    // one per line. No keys give an empty text.
    std::string lines;
    int time = 100;
    for (char key : keys)
    {
        lines += std::to_string(time) + " key-down " + key + "\n" + std::to_string(time) +
                 " key-up " + key + "\n";
        time += 100;
    }
    return lines;
}

TEST(QsdocViewTest, NumberKeysPlayTheNamedRangesAndSaySo)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/qsdoc-view-ranges/";
    std::filesystem::create_directories(folder);
    const char* const all = "Playing all frames\nkeys: 0 all, 1 walk, 2 turn";
    struct SCase
    {
        const char* Keys;
        nlohmann::json Frames; // null: the whole animation
        const char* Caption;
    };
    // The case without keys has to stay first, because its frames become the reference for the
    // null entries. The last case presses 1 and then 0, which shows that 0 leads back from a range
    // to the whole animation.
    const SCase cases[] = {
        {"", nullptr, all},
        {"2", {11, 20}, "Playing 2: turn (frames 11-20)\nkeys: 0 all, 1 walk, 2 turn"},
        {"1", {0, 10}, "Playing 1: walk (frames 0-10)\nkeys: 0 all, 1 walk, 2 turn"},
        {"10", nullptr, all},
    };
    // The model's full frame range, taken from the first case and kept for the later ones.
    nlohmann::json whole;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Keys);
        const std::string input = folder + "keys.txt";
        const std::string stateFile = folder + "state.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the player starts.
        std::ofstream(input) << keyPresses(c.Keys);
        // A state file from the previous case must not be read again if this run writes none.
        std::filesystem::remove(stateFile);
        ASSERT_EQ(run(std::string(QS_BINARY_DIR) +
                      "/qsdoc view /usr/share/assimp/models/X/anim_test.x"
                      " --range walk=0-10 --range turn=11-20@30 --frames 20 --fixed-step 20"
                      " --input " +
                      input + " --dump-state " + stateFile),
                  0);
        const SViewState view = viewState(stateFile);
        if (whole.is_null())
        {
            whole = view.Frames;
            ASSERT_TRUE(whole.is_array());
            EXPECT_EQ(whole[0], 0);
            // The ranges end at frame 20. If the model ended there too, playing everything could
            // hardly be told from playing up to the end of a range.
            EXPECT_GT(whole[1], 20) << "the model has more frames than its ranges";
        }
        EXPECT_EQ(view.Frames, c.Frames.is_null() ? whole : c.Frames);
        EXPECT_EQ(view.Caption, c.Caption);
    }
}

TEST(QsdocViewTest, AWrongRangeIsRefused)
{
    // The strings are a range without frames, without a name, running backwards, with nothing
    // after the @, with letters for numbers, and with the name "all", which the caption uses for
    // key 0. The last string brings its own second --range and shows that names differing only in
    // case count as duplicates.
    for (const char* ranges : {"walk", "=0-10", "walk=10-0", "walk=0-10@", "walk=a-b", "all=0-10",
                               "walk=0-5 --range Walk=6-10"})
    {
        SCOPED_TRACE(ranges);
        // A wrong range ends with 2, while a file that cannot be shown as a model ends with 1 in
        // the next test.
        EXPECT_EQ(run(std::string(QS_BINARY_DIR) +
                      "/qsdoc view /usr/share/assimp/models/X/anim_test.x --range " + ranges +
                      " --frames 1"),
                  2);
    }
}

TEST(QsdocViewTest, AFileThatIsNoModelIsRefused)
{
    // The name has a model format's extension, so the refusal has to come from the content.
    const std::string text = std::string(QS_BINARY_DIR) + "/tests/qsdoc-view/notes.obj";
    std::filesystem::create_directories(std::filesystem::path(text).parent_path());
    std::system(("echo 'no model here' > " + text).c_str());
    EXPECT_EQ(run(std::string(QS_BINARY_DIR) + "/qsdoc view " + text + " --frames 1"), 1);
}

} // namespace
