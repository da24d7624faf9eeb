// The demo the build compiles and publishes runs from its own executable.

#include "PlayerTestSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

TEST(DemoTest, PublishedDemoShowsItsScene)
{
    const std::string demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
    const std::string dump = testFilePath("state.json");
    ASSERT_EQ(
        std::system(
            (demo + " --driver null --frames 2 --dump-state " + dump + " >/dev/null 2>&1").c_str()),
        0);
    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["activeScene"], 0);
    EXPECT_EQ(state["scenes"][0]["name"], "Hall");
    EXPECT_EQ(state["camera"]["name"], "Camera");
    std::vector<std::string> names;
    for (const auto& node : state["scenes"][0]["nodes"])
        names.push_back(node["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Camera", "Sun", "Crate"}));
}

} // namespace
