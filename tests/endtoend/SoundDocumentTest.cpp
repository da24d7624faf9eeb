// Sound under the real player: an embedded Ogg played by a 3D sound node, a WAV file played
// by an action, the master volume set through its special variable and shown with a score
// in an overlay text. OpenAL Soft's wave output records what is heard; on a machine without
// audio the same document plays silently.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{

class SoundDocument : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    void compileDocument()
    {
        const json camera = nodeJson(
            "fcam", 1, "Camera",
            {{{"chunk", "body"},
              {"data",
               {{"base64", "VVVVwFVVVcBVVVXAVVVVQFVVVUBVVVVAAAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAfNmg"
                           "PwAAAAAAAIA/AIA7RQE="}}}},
             {{"chunk", "behaviour"},
              {"typeId", 116},
              {"AlsoOnReload", false},
              {"Action",
               {setVariableJson("score", "12"),
                setVariableJson("#system.soundvolume", "50"),
                {{"typeId", 15},
                 {"Change which Overlay", {{"id", 2}, {"current", false}}},
                 {"Text", "Score: $score$ Volume: $#system.soundvolume$"}},
                {{"typeId", 5},
                 {"SoundFileName", "/usr/share/sounds/alsa/Front_Center.wav"},
                 {"PlayAs2D", false},
                 {"Relative to which SceneNode", {{"id", -1}, {"current", true}}},
                 {"3DPosition", {0, 0, 5}}}}}}});
        const json overlay = nodeJson("f2do", 2, "Score",
                                      {{{"chunk", "body"},
                                        {"Absolute Position", true},
                                        {"Width (pixels)", 200},
                                        {"Height (pixels)", 40}}});
        const json bell = nodeJson("f3ds", 3, "Bell",
                                   {{{"chunk", "body"},
                                     {"SoundFileName", "bell.oga"},
                                     {"PlayMode", "play_once"},
                                     {"PlayAs2D", true}}});
        json document = sceneDocumentJson({camera, overlay, bell});
        document["embeddedFiles"] =
            json::array({{{"chunk", "file"},
                          {"kind", 2},
                          {"name", "bell.oga"},
                          {"file", "/usr/share/sounds/freedesktop/stereo/bell.oga"}}});
        ASSERT_TRUE(Player.compile(document));
    }

    //! Plays the document for about 1.6 s of real time on the drivers; the state at exit.
    json play(const std::string& drivers)
    {
        std::ofstream(Player.file("alsoft.conf"))
            << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
               "[wave]\nfile = "
            << Player.file("output.wav").string() << "\n";
        Player.setEnvironment("ALSOFT_CONF=" + CPlayedDocument::quoted(Player.file("alsoft.conf")) +
                              " ALSOFT_DRIVERS=" + drivers);
        const SPlayerRun run = Player.run("--driver null --frames 100");
        EXPECT_EQ(run.Status, 0) << run.Errors;
        Log = run.Log;
        Errors = run.Errors;
        return run.State;
    }

    //! The text of the overlay named Score anywhere in the dumped scenes.
    static std::string overlayText(const json& value)
    {
        if (value.is_object() && value.value("name", "") == "Score" && value.contains("text"))
            return value["text"];
        if (value.is_structured())
            for (const json& item : value)
                if (std::string text = overlayText(item); !text.empty())
                    return text;
        return "";
    }

    //! The 16-bit samples of the wave output, all channels interleaved.
    std::vector<short> heard()
    {
        const std::string bytes = CPlayedDocument::text(Player.file("output.wav"));
        const size_t data = bytes.find("data");
        if (data == std::string::npos)
            return {};
        std::vector<short> samples((bytes.size() - data - 8) / 2);
        std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
        return samples;
    }

    CPlayedDocument Player;
    std::string Log;
    std::string Errors;
};

} // namespace

TEST_F(SoundDocument, SoundsOfNodesAndActionsAreHeardAndTheVolumeShowsInTheOverlay)
{
    const json state = play("wave");
    EXPECT_EQ(overlayText(state), "Score: 12 Volume: 50");
    const std::vector<short> samples = heard();
    // Stereo at 44100 Hz: the run lasted longer than a second and something was heard.
    EXPECT_GT(samples.size(), 2u * 44100u) << Log;
    int peak = 0;
    for (short sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak, 1600);
    EXPECT_EQ(Log.find("Sound:"), std::string::npos) << Log;
}

TEST_F(SoundDocument, WithoutAudioTheDocumentPlaysSilently)
{
    const json state = play("oss");
    EXPECT_EQ(overlayText(state), "Score: 12 Volume: 50");
    EXPECT_NE(Log.find("no audio output device; sounds play silently"), std::string::npos) << Log;
}

TEST_F(SoundDocument, LookingForAnAudioDeviceWritesNothingOnStandardError)
{
    // ALSA's library and OpenAL Soft would print every failed probe of a machine without a
    // sound card; the outcome goes to the log instead.
    play("alsa");
    EXPECT_EQ(Errors.find("ALSA lib"), std::string::npos) << Errors;
    EXPECT_EQ(Errors.find("AL lib:"), std::string::npos) << Errors;
}
