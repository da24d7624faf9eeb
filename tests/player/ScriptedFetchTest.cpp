// The real player fetches a URL for its script from a server on the loopback address, and
// the callback switches scenes with what arrived and ends the program.

#include "PlayerTestSupport.h"
#include "tests/support/CLoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace
{

TEST(ScriptedFetch, TheCallbackGetsTheBodyAndSwitchesScenes)
{
    CLoopbackHttpServer server;
    server.serve("/next", "second");
    const std::string script = "var started = qstDoHTTPRequest('" + server.url("/next") +
                               "', function(body) {"
                               "    qstSetQuillstoneVariable('Fetched', body);"
                               "    qstSwitchToScene(body);"
                               "    qstEndProgram();"
                               "});"
                               "qstSetQuillstoneVariable('Started', started);";
    const Bytes document = makeDocument(
        [&](CTarnoDocument& d, CTarno3DScene& s)
        {
            d.setGlobalScript(script.c_str());
            s.setName("first");
            irr::scene::ISceneManager* manager = s.getSceneManager()->createNewSceneManager(false);
            CTarno3DScene* second = new CTarno3DScene(manager);
            manager->drop();
            second->setName("second");
            d.addScene(second);
            second->drop();
        });
    const std::string path = testFilePath("fetch.qsd");
    const std::string dump = testFilePath("state.json");
    writeBytes(path, document);
    // The frame limit only stops a run whose callback never came.
    const std::string command = "'" + std::string(QS_BINARY_DIR) +
                                "/quillstone-player' --document '" + path +
                                "' --driver null --fixed-step 10 --frames 2000000 --dump-state '" +
                                dump + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["activeSceneName"], "second");
    EXPECT_LT(state["frames"].get<int>(), 2000000);
    nlohmann::json variables = nlohmann::json::object();
    for (const nlohmann::json& variable : state["variables"])
        variables[variable["name"].get<std::string>()] = variable["value"];
    EXPECT_EQ(variables["Fetched"], "second");
    EXPECT_EQ(variables["Started"], "1");
}

} // namespace
