// The fonts' cost at start-up: the time from exec to the first frame of a document with 20
// overlays whose texts use 5 distinct fonts, against the same document without texts. The
// two cases alternate in each iteration; the ratio is printed as a counter. With an X
// display the player draws with OpenGL, without one on the null driver.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "record/CTarnoSerializer.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarno2DOverlayNode.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;

namespace
{

const std::string Player = std::string(QS_BINARY_DIR) + "/quillstone-player";
const u32 OverlayCount = 20;
const c8* const Fonts[] = {"#fnt_10;Default;Arial;Normal;Normal;False",
                           "#fnt_14;Default;Arial;Normal;Bold;False",
                           "#fnt_12;Default;DejaVu Sans;Italic;Normal;False",
                           "#fnt_18;Default;Liberation Serif;Normal;Normal;False",
                           "#fnt_24;Default;DejaVu Sans Mono;Normal;Bold;False"};

//! Writes a one-scene document of 20 overlays, with or without texts; false on failure.
bool writeDocument(const std::string& path, bool withTexts)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    for (u32 i = 0; i < OverlayCount; ++i)
    {
        auto* overlay = new CTarno2DOverlayNode(smgr->getRootSceneNode(), smgr, s32(i + 1),
                                                device->getGUIEnvironment(), nullptr);
        overlay->setPixelRectangle(core::recti(10 + 30 * (i % 5), 10 + 40 * (i / 5), 40, 50));
        io::IAttributes* in = device->getFileSystem()->createEmptyAttributes();
        in->addBool("Draw Text", withTexts);
        in->addString("Text", "Overlay text");
        overlay->deserializeAttributes(in);
        in->drop();
        overlay->setFontName(Fonts[i % 5]);
        overlay->drop();
    }
    CTarnoDocument* document = new CTarnoDocument(device, nullptr);
    CTarno3DScene* scene = new CTarno3DScene(smgr);
    document->addScene(scene);
    scene->drop();
    document->setCurrentSceneIndex(0);
    CTarnoSerializer writer(device);
    document->write(writer, {});
    const bool written = writer.saveTo(path.c_str());
    document->drop();
    smgr->drop();
    device->drop();
    return written;
}

//! Runs the player on the document for one frame; the wall time in seconds, or -1.
double secondsToFirstFrame(const std::string& document)
{
    const char* driver = std::getenv("DISPLAY") ? "opengl" : "null";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execl(Player.c_str(), Player.c_str(), "--document", document.c_str(), "--driver", driver,
              "--frames", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed.count() : -1.0;
}

void BM_FirstFrameWithOverlayFonts(benchmark::State& state)
{
    const std::string withTexts = std::string(QS_BINARY_DIR) + "/bench_overlay_texts.qsd";
    const std::string withoutTexts = std::string(QS_BINARY_DIR) + "/bench_overlay_plain.qsd";
    if (access(Player.c_str(), X_OK) != 0 || !writeDocument(withTexts, true) ||
        !writeDocument(withoutTexts, false))
    {
        state.SkipWithError("the player is not built or the documents could not be written");
        return;
    }
    double textSeconds = 0, plainSeconds = 0;
    for (auto _ : state)
    {
        const double text = secondsToFirstFrame(withTexts);
        const double plain = secondsToFirstFrame(withoutTexts);
        if (text < 0 || plain < 0)
        {
            state.SkipWithError("the player failed");
            return;
        }
        textSeconds += text;
        plainSeconds += plain;
        state.SetIterationTime(text);
    }
    const double runs = double(state.iterations());
    state.counters["texts_ms"] = 1000.0 * textSeconds / runs;
    state.counters["plain_ms"] = 1000.0 * plainSeconds / runs;
    state.counters["ratio"] = textSeconds / plainSeconds;
}
BENCHMARK(BM_FirstFrameWithOverlayFonts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
