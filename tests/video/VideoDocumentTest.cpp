// A movie under the real player: a first-frame trigger plays it on a full-window overlay;
// fixed steps make the frame due at each screenshot known, and the ended list counts the
// ends in a variable. The same document with a cut-short file still ends, and one naming
// a missing file runs its error list.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/video/TestMovies.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace
{

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

class VideoDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Player.setEnvironment("ALSOFT_DRIVERS=null");
        // Half a second each of red, green and blue.
        STestMovie movie;
        movie.FramesPerSecond = 10;
        for (uint32_t colour : {Red, Green, Blue})
            for (int i = 0; i < 5; ++i)
                movie.Colours.push_back(colour);
        ASSERT_TRUE(writeTestMovie(Player.file("movie.avi").string(), movie));
    }

    void compile(const char* movieName, bool looped)
    {
        const json play = {{"typeId", 25},
                           {"Flags", looped ? 1 : 0},
                           {"Command", "Play"},
                           {"VideoFileName", movieName},
                           {"Play at which SceneNode", {{"id", 2}, {"current", false}}},
                           {"MaterialIndex", 0},
                           {"ActionOnVideoEnded", countIntoJson("ends")},
                           {"ActionOnError", countIntoJson("errors")}};
        // The overlay plays the movie on itself on the first frame.
        const json trigger = {
            {"chunk", "behaviour"}, {"typeId", 116}, {"AlsoOnReload", false}, {"Action", {play}}};
        const json screen = nodeJson("f2do", 2, "Screen",
                                     {{{"chunk", "body"},
                                       {"Absolute Position", true},
                                       {"Pos X (pixels)", 0},
                                       {"Pos Y (pixels)", 0},
                                       {"Width (pixels)", 160},
                                       {"Height (pixels)", 120}},
                                      trigger});
        ASSERT_TRUE(Player.compile(sceneDocumentJson(json::array({screen}))));
    }

    //! Plays frames of 40 ms under OpenGL; the state at exit, the last frame in shot.png.
    json play(int frames)
    {
        const SPlayerRun run =
            Player.run("--driver opengl --fixed-step 40 --frames " + std::to_string(frames) +
                       " --screenshot " + CPlayedDocument::quoted(Player.file("shot.png")));
        EXPECT_EQ(run.Status, 0) << run.Errors << run.Log;
        Log = run.Log;
        return run.State;
    }

    //! The shot's colour in the overlay, snapped to full or no channels.
    uint32_t shownColour()
    {
        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::video::IImage* image =
            device->getVideoDriver()->createImageFromFile(Player.file("shot.png").c_str());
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
        return dumpedVariables(state).value(name, "");
    }

    CPlayedDocument Player;
    std::string Log;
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
        EXPECT_EQ(shownColour(), run.Colour) << Log;
        EXPECT_EQ(variable(state, "ends"), run.Ends);
        EXPECT_EQ(variable(state, "errors"), "");
    }
}

TEST_F(VideoDocument, ALoopedMovieStartsOverAndNeverEnds)
{
    compile("movie.avi", true);
    const json state = play(45);
    EXPECT_EQ(shownColour(), Red) << Log;
    EXPECT_EQ(variable(state, "ends"), "");
}

TEST_F(VideoDocument, ACutShortFileEndsAndAMissingOneRunsTheErrorList)
{
    truncateFile(Player.file("movie.avi").string(), Player.file("cut.avi").string(), 0.9);
    compile("cut.avi", false);
    EXPECT_EQ(variable(play(80), "ends"), "1") << Log;

    compile("missing.avi", false);
    const json state = play(5);
    EXPECT_EQ(variable(state, "errors"), "1");
    EXPECT_NE(Log.find("Video-Player: could not open video missing.avi"), std::string::npos) << Log;
}
