// A movie under the real player: a first-frame trigger plays it on a full-window overlay;
// fixed steps make the frame due at each screenshot known, and the ended list counts the
// ends in a variable. The same document with a cut-short file still ends, and one naming
// a missing file runs its error list.

#include "tests/video/TestMovies.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

const std::string BinaryDir = QS_BINARY_DIR;
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

json nodeChunk(const char* type, int id, const char* name, json items)
{
    return {{"chunk", "node"},    {"type", type},          {"id", id},
            {"name", name},       {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},       {"culling", 0},
            {"items", items}};
}

json addToVariable(const char* name)
{
    return {
        {"typeId", 16}, {"VariableName", name}, {"Operation", 1}, {"ValueType", 0}, {"Value", "1"}};
}

class VideoDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "VideoDocument" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        // Half a second each of red, green and blue.
        STestMovie movie;
        movie.FramesPerSecond = 10;
        for (uint32_t colour : {Red, Green, Blue})
            for (int i = 0; i < 5; ++i)
                movie.Colours.push_back(colour);
        ASSERT_TRUE(writeTestMovie((Folder / "movie.avi").string(), movie));
    }

    void compile(const char* movieName, bool looped)
    {
        const json play = {{"typeId", 25},
                           {"Flags", looped ? 1 : 0},
                           {"Command", "Play"},
                           {"VideoFileName", movieName},
                           {"Play at which SceneNode", {{"id", 2}, {"current", false}}},
                           {"MaterialIndex", 0},
                           {"ActionOnVideoEnded", {addToVariable("ends")}},
                           {"ActionOnError", {addToVariable("errors")}}};
        // The overlay plays the movie on itself on the first frame.
        const json trigger = {
            {"chunk", "behaviour"}, {"typeId", 116}, {"AlsoOnReload", false}, {"Action", {play}}};
        const json screen = nodeChunk("f2do", 2, "Screen",
                                      {{{"chunk", "body"},
                                        {"Absolute Position", true},
                                        {"Pos X (pixels)", 0},
                                        {"Pos Y (pixels)", 0},
                                        {"Width (pixels)", 160},
                                        {"Height (pixels)", 120}},
                                       trigger});
        const json root =
            nodeChunk("smng", -1, "", {{{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}}, screen});
        const json document = {
            {"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}},
            {"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "Main"}, {"background", "0xFF000000"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}},
              {{"chunk", "currentScene"}, {"index", 0}}}}};
        std::ofstream(Folder / "movie.json") << document.dump(1);
        ASSERT_EQ(
            std::system(("'" + BinaryDir + "/qsdoc' compile '" + (Folder / "movie.json").string() +
                         "' -o '" + (Folder / "movie.qsd").string() + "' > /dev/null 2>&1")
                            .c_str()),
            0);
    }

    //! Plays frames of 40 ms under OpenGL; the state at exit, the last frame in shot.png.
    json play(int frames)
    {
        const fs::path dump = Folder / "state.json";
        const std::string command =
            "ALSOFT_DRIVERS=null XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" +
            BinaryDir + "/quillstone-player' --document '" + (Folder / "movie.qsd").string() +
            "' --driver opengl --fixed-step 40 --frames " + std::to_string(frames) +
            " --screenshot '" + (Folder / "shot.png").string() + "' --log '" +
            (Folder / "log.txt").string() + "' --dump-state '" + dump.string() +
            "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << log();
        return json::parse(std::ifstream(dump));
    }

    //! The shot's colour in the overlay, snapped to full or no channels.
    uint32_t shownColour()
    {
        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::video::IImage* image =
            device->getVideoDriver()->createImageFromFile((Folder / "shot.png").string().c_str());
        uint32_t colour = 0xDEAD;
        if (image)
        {
            const irr::video::SColor pixel = image->getPixel(80, 60);
            auto snap = [](irr::u32 c) { return c > 0xD0 ? 0xFFu : c < 0x30 ? 0u : c; };
            colour =
                snap(pixel.getRed()) << 16 | snap(pixel.getGreen()) << 8 | snap(pixel.getBlue());
            image->drop();
        }
        device->drop();
        return colour;
    }

    static std::string variable(const json& state, const char* name)
    {
        for (const json& entry : state["variables"])
            if (entry["name"] == name)
                return entry["value"];
        return "";
    }

    std::string log()
    {
        std::ifstream in(Folder / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Folder;
};

} // namespace

TEST_F(VideoDocument, TheOverlayShowsTheFrameDueAndTheEndRunsItsListOnce)
{
    compile("movie.avi", false);
    // Frame n is drawn at n x 40 ms; the movie starts on the first frame.
    const struct
    {
        int Frames;
        uint32_t Colour;
        const char* Ends;
    } runs[] = {{10, Red, ""}, {20, Green, ""}, {30, Blue, ""}, {80, Blue, "1"}};
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.Frames);
        const json state = play(run.Frames);
        EXPECT_EQ(shownColour(), run.Colour) << log();
        EXPECT_EQ(variable(state, "ends"), run.Ends);
        EXPECT_EQ(variable(state, "errors"), "");
    }
}

TEST_F(VideoDocument, ALoopedMovieStartsOverAndNeverEnds)
{
    compile("movie.avi", true);
    const json state = play(45);
    EXPECT_EQ(shownColour(), Red) << log();
    EXPECT_EQ(variable(state, "ends"), "");
}

TEST_F(VideoDocument, ACutShortFileEndsAndAMissingOneRunsTheErrorList)
{
    truncateFile((Folder / "movie.avi").string(), (Folder / "cut.avi").string(), 0.9);
    compile("cut.avi", false);
    EXPECT_EQ(variable(play(80), "ends"), "1") << log();

    compile("missing.avi", false);
    const json state = play(5);
    EXPECT_EQ(variable(state, "errors"), "1");
    EXPECT_NE(log().find("Video-Player: could not open video missing.avi"), std::string::npos)
        << log();
}
