// The real player fetches a URL for its script from a server on the loopback address, and
// the callback switches scenes with what arrived and ends the program.

#include "PlayerTestSupport.h"
#include "tests/support/CLoopbackHttpServer.h"
#include "tests/support/CPlayedDocument.h"

#include <nlohmann/json.hpp>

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
    CPlayedDocument player;
    writeBytes(player.file("fetch.qsd").string(), document);
    player.setDocument(player.file("fetch.qsd"));
    // The frame limit only stops a run whose callback never came.
    const nlohmann::json state = player.play("--driver null --fixed-step 10 --frames 2000000");
    EXPECT_EQ(state["activeSceneName"], "second");
    EXPECT_LT(state["frames"].get<int>(), 2000000);
    nlohmann::json variables = dumpedVariables(state);
    EXPECT_EQ(variables["Fetched"], "second");
    EXPECT_EQ(variables["Started"], "1");
}

} // namespace
