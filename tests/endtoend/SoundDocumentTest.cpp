// Sound under the real player: an embedded Ogg played by a 3D sound node, a WAV file played
// by an action, the master volume set through its special variable and shown with a score
// in an overlay text. OpenAL Soft's wave output records what is heard; on a machine without
// audio the same document plays silently.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

const std::string BinaryDir = QS_BINARY_DIR;

json nodeChunk(const char* type, int id, const char* name, json items)
{
    return {{"chunk", "node"},    {"type", type},          {"id", id},
            {"name", name},       {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},       {"culling", 0},
            {"items", items}};
}

json setVariable(const char* name, const char* value)
{
    return {{"typeId", 16},
            {"VariableName", name},
            {"Operation", 0},
            {"ValueType", 0},
            {"Value", value}};
}

class SoundDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "SoundDocument" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        compileDocument();
    }

    void compileDocument()
    {
        const json camera = nodeChunk(
            "fcam", 1, "Camera",
            {{{"chunk", "body"},
              {"data",
               {{"base64", "VVVVwFVVVcBVVVXAVVVVQFVVVUBVVVVAAAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAfNmg"
                           "PwAAAAAAAIA/AIA7RQE="}}}},
             {{"chunk", "behaviour"},
              {"typeId", 116},
              {"AlsoOnReload", false},
              {"Action",
               {setVariable("score", "12"),
                setVariable("#system.soundvolume", "50"),
                {{"typeId", 15},
                 {"Change which Overlay", {{"id", 2}, {"current", false}}},
                 {"Text", "Score: $score$ Volume: $#system.soundvolume$"}},
                {{"typeId", 5},
                 {"SoundFileName", "/usr/share/sounds/alsa/Front_Center.wav"},
                 {"PlayAs2D", false},
                 {"Relative to which SceneNode", {{"id", -1}, {"current", true}}},
                 {"3DPosition", {0, 0, 5}}}}}}});
        const json overlay = nodeChunk("f2do", 2, "Score",
                                       {{{"chunk", "body"},
                                         {"Absolute Position", true},
                                         {"Width (pixels)", 200},
                                         {"Height (pixels)", 40}}});
        const json bell = nodeChunk("f3ds", 3, "Bell",
                                    {{{"chunk", "body"},
                                      {"SoundFileName", "bell.oga"},
                                      {"PlayMode", "play_once"},
                                      {"PlayAs2D", true}}});
        const json root =
            nodeChunk("smng", -1, "",
                      {{{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}}, camera, overlay, bell});
        const json document = {
            {"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}},
            {"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "Main"}, {"background", "0xFF000000"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}},
              {{"chunk", "currentScene"}, {"index", 0}}}},
            {"embeddedFiles",
             {{{"chunk", "file"},
               {"kind", 2},
               {"name", "bell.oga"},
               {"file", "/usr/share/sounds/freedesktop/stereo/bell.oga"}}}}};
        std::ofstream(Folder / "sound.json") << document.dump(1);
        ASSERT_EQ(
            std::system(("'" + BinaryDir + "/qsdoc' compile '" + (Folder / "sound.json").string() +
                         "' -o '" + (Folder / "sound.qsd").string() + "'")
                            .c_str()),
            0);
    }

    //! Plays the document for about 1.6 s of real time on the drivers; the state at exit.
    json play(const std::string& drivers)
    {
        std::ofstream(Folder / "alsoft.conf")
            << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
               "[wave]\nfile = "
            << (Folder / "output.wav").string() << "\n";
        const fs::path dump = Folder / "state.json";
        const std::string command =
            "ALSOFT_CONF='" + (Folder / "alsoft.conf").string() + "' ALSOFT_DRIVERS=" + drivers +
            " XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" + BinaryDir +
            "/quillstone-player' --document '" + (Folder / "sound.qsd").string() +
            "' --driver null --frames 100 --log '" + (Folder / "log.txt").string() +
            "' --dump-state '" + dump.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(std::ifstream(dump));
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
        std::ifstream in(Folder / "output.wav", std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        const size_t data = bytes.find("data");
        if (data == std::string::npos)
            return {};
        std::vector<short> samples((bytes.size() - data - 8) / 2);
        std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
        return samples;
    }

    std::string log()
    {
        std::ifstream in(Folder / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Folder;
};

} // namespace

TEST_F(SoundDocument, SoundsOfNodesAndActionsAreHeardAndTheVolumeShowsInTheOverlay)
{
    const json state = play("wave");
    EXPECT_EQ(overlayText(state), "Score: 12 Volume: 50");
    const std::vector<short> samples = heard();
    // Stereo at 44100 Hz: the run lasted longer than a second and something was heard.
    EXPECT_GT(samples.size(), 2u * 44100u) << log();
    int peak = 0;
    for (short sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak, 1600);
    EXPECT_EQ(log().find("Sound:"), std::string::npos) << log();
}

TEST_F(SoundDocument, WithoutAudioTheDocumentPlaysSilently)
{
    const json state = play("oss");
    EXPECT_EQ(overlayText(state), "Score: 12 Volume: 50");
    EXPECT_NE(log().find("no audio output device; sounds play silently"), std::string::npos)
        << log();
}
