// Loading a document of embedded meshes into a scene on the null driver, against reading the
// same file from the page cache. Both documents hold the same vertex payload (about 108 MB of
// vertices and indices): once in 400 buffers, once in 10,000 small ones, one mesh node each.
// Each iteration runs five cases, in an order that rotates:
//   read        the file read through a reused 1 MB block that never leaves the processor's
//               cache: the page cache's streaming speed, with nothing put into memory;
//   read_kept   the file read into one buffer of its size that stays allocated (and so
//               mapped) across runs: the bytes put into memory already in use, as the
//               repeated load reuses the heap the previous load gave back;
//   read_new    the file read into new memory of its size (mapped for the read, unmapped
//               after): what any reader pays to put the bytes into pages the kernel must
//               hand out and clear first, as a fresh process does;
//   load        the load in this process, whose allocator keeps much of the memory that the
//               previous load gave back;
//   first_load  the load in a fresh process, as the player loads (timed by the child).
// Each "percent_of" ratio is the reference read's time over the load's: the load against
// the streaming read and against the like-for-like read_kept, the first load against the
// streaming read and against the like-for-like read_new. The fresh processes also give the
// peak memory: the RSS high-water mark (getrusage) over the resident size before the load,
// per payload byte (largest of all runs).
#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "platform/CPosixReadFile.h"
#include "record/CTarnoSerializer.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace irr;

namespace
{

const u64 PayloadBytes = 108000000;
const u32 BigBufferCount = 400;
const u32 SmallBufferCount = 10000;
//! The argument a child process gets to load one document and report time and memory.
const char* const FirstLoadArgument = "--first-load";

u32 verticesPerBuffer(u32 bufferCount)
{
    // One 16-bit index per vertex, a triangle list over them; even 400 buffers stay below
    // 65,536 vertices each.
    const u64 perVertex = sizeof(video::S3DVertex) + sizeof(u16);
    return u32(PayloadBytes / bufferCount / perVertex / 3 * 3);
}

u64 payloadOf(u32 bufferCount)
{
    return u64(bufferCount) * verticesPerBuffer(bufferCount) *
           (sizeof(video::S3DVertex) + sizeof(u16));
}

IrrlichtDevice* createNullDevice()
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    return createDeviceEx(parameters);
}

scene::SMesh* makeMesh(u32 vertexCount, u32 seed)
{
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    buffer->Vertices.set_used(vertexCount);
    buffer->Indices.set_used(vertexCount);
    for (u32 i = 0; i < vertexCount; ++i)
    {
        const f32 x = f32((i + seed) % 97), y = f32(i / 97 % 89), z = f32(seed % 83);
        buffer->Vertices[i] = video::S3DVertex(x, y, z, 0, 1, 0, video::SColor(255, 200, 100, 50),
                                               x / 97.f, y / 89.f);
        buffer->Indices[i] = u16(i);
    }
    buffer->recalculateBoundingBox();
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

//! Writes a document of one scene holding bufferCount mesh nodes of one own buffer each.
bool writeDocument(const std::string& path, u32 bufferCount)
{
    IrrlichtDevice* device = createNullDevice();
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    CTarno3DScene* scene = new CTarno3DScene(smgr);
    smgr->drop();
    const u32 vertexCount = verticesPerBuffer(bufferCount);
    for (u32 i = 0; i < bufferCount; ++i)
    {
        auto* node = new CTarnoMeshSceneNode(nullptr, smgr->getRootSceneNode(), smgr, s32(i),
                                             core::vector3df(f32(i % 100), 0, f32(i / 100)));
        scene::SMesh* mesh = makeMesh(vertexCount, i);
        node->setOwnMesh(mesh);
        mesh->drop();
        node->drop();
    }
    CTarnoDocument* document = new CTarnoDocument(device, nullptr);
    document->addScene(scene);
    scene->drop();
    bool written = false;
    {
        CTarnoSerializer writer(device);
        document->write(writer, {});
        document->drop();
        written = writer.saveTo(path.c_str());
    }
    device->drop();
    return written;
}

//! Reads the whole file through the page cache in large blocks; the bytes read.
u64 readThroughPageCache(const std::string& path, std::vector<char>& block)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    u64 total = 0;
    for (ssize_t got; (got = read(fd, block.data(), block.size())) > 0;)
        total += u64(got);
    close(fd);
    return total;
}

//! Reads the whole file into memory that is already in use; the bytes read.
u64 readIntoKeptMemory(const std::string& path, std::vector<char>& memory)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    u64 total = 0;
    for (ssize_t got; total < memory.size() &&
                      (got = read(fd, memory.data() + total, memory.size() - total)) > 0;)
        total += u64(got);
    close(fd);
    return total;
}

//! Reads the whole file into new memory of its size, unmapped at once; the bytes read.
u64 readIntoNewMemory(const std::string& path, u64 fileBytes)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    void* mapped =
        mmap(nullptr, fileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    u64 total = 0;
    if (mapped != MAP_FAILED)
    {
        char* memory = static_cast<char*>(mapped);
        for (ssize_t got;
             total < fileBytes && (got = read(fd, memory + total, fileBytes - total)) > 0;)
            total += u64(got);
        munmap(mapped, fileBytes);
    }
    close(fd);
    return total;
}

//! Loads the document as the player opens one; false when it does not load.
bool loadDocument(IrrlichtDevice* device, const std::string& path, CTarnoDocument*& document)
{
    io::IReadFile* file = platform::CPosixReadFile::open(path.c_str());
    if (!file)
        return false;
    document = new CTarnoDocument(device, nullptr);
    const bool loaded = document->load(file) == CTarnoDocument::LOAD_OK;
    file->drop();
    return loaded && document->getSceneCount() == 1;
}

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

//! In the child: loads the document once and writes the load's seconds and peak memory
//! growth in bytes to standard output.
int firstLoadInChild(const char* path)
{
    IrrlichtDevice* device = createNullDevice();
    const long before = residentBytes();
    CTarnoDocument* document = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = loadDocument(device, path, document);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.9f %ld\n", seconds.count(), usage.ru_maxrss * 1024 - before);
    if (document)
        document->drop();
    device->drop();
    return loaded ? 0 : 1;
}

//! Loads the document in a fresh process; false when it did not load.
bool firstLoad(const std::string& path, double& seconds, long& peakGrowth)
{
    const std::string command =
        "'/proc/" + std::to_string(getpid()) + "/exe' " + FirstLoadArgument + " '" + path + "'";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    const bool read = std::fscanf(child, "%lf %ld", &seconds, &peakGrowth) == 2;
    return pclose(child) == 0 && read;
}

void BM_LoadAgainstPageCacheRead(benchmark::State& state, u32 bufferCount)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qs-document-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (std::to_string(bufferCount) + ".qsd")).string();
    if (!writeDocument(path, bufferCount))
    {
        state.SkipWithError("could not write the document");
        return;
    }
    const u64 fileBytes = std::filesystem::file_size(path);
    std::vector<char> block(1 << 20);
    readThroughPageCache(path, block);
    // Read into once before the runs, so that every page of it is mapped and written.
    std::vector<char> kept(fileBytes);
    readIntoKeptMemory(path, kept);

    IrrlichtDevice* device = createNullDevice();
    using Clock = std::chrono::steady_clock;
    enum ECase
    {
        READ,
        READ_KEPT,
        READ_NEW,
        LOAD,
        FIRST_LOAD,
        CASE_COUNT
    };
    double seconds[CASE_COUNT] = {};
    long peakGrowth = 0;
    int first = 0;
    bool failed = false;
    for (auto _ : state)
    {
        for (int k = 0; k < CASE_COUNT && !failed; ++k)
        {
            const int which = (first + k) % CASE_COUNT;
            CTarnoDocument* document = nullptr;
            const Clock::time_point start = Clock::now();
            double childSeconds = 0;
            long childPeak = 0;
            if (which == READ)
                failed = readThroughPageCache(path, block) != fileBytes;
            else if (which == READ_KEPT)
                failed = readIntoKeptMemory(path, kept) != fileBytes;
            else if (which == READ_NEW)
                failed = readIntoNewMemory(path, fileBytes) != fileBytes;
            else if (which == LOAD)
                failed = !loadDocument(device, path, document);
            else
                failed = !firstLoad(path, childSeconds, childPeak);
            const std::chrono::duration<double> spent = Clock::now() - start;
            seconds[which] += which == FIRST_LOAD ? childSeconds : spent.count();
            peakGrowth = std::max(peakGrowth, childPeak);
            if (document)
                document->drop();
        }
        first = (first + 1) % CASE_COUNT;
    }
    device->drop();
    std::filesystem::remove_all(folder);
    if (failed)
    {
        state.SkipWithError("the document did not load");
        return;
    }

    const double megabytes = double(fileBytes) / 1e6;
    auto speed = [&](int which) { return megabytes * double(state.iterations()) / seconds[which]; };
    state.counters["read_MBps"] = speed(READ);
    state.counters["read_kept_MBps"] = speed(READ_KEPT);
    state.counters["read_new_MBps"] = speed(READ_NEW);
    state.counters["load_MBps"] = speed(LOAD);
    state.counters["first_load_MBps"] = speed(FIRST_LOAD);
    state.counters["percent_of_read"] = 100.0 * seconds[READ] / seconds[LOAD];
    state.counters["percent_of_read_kept"] = 100.0 * seconds[READ_KEPT] / seconds[LOAD];
    state.counters["first_load_percent_of_read"] = 100.0 * seconds[READ] / seconds[FIRST_LOAD];
    state.counters["first_load_percent_of_read_new"] =
        100.0 * seconds[READ_NEW] / seconds[FIRST_LOAD];
    const double payload = double(payloadOf(bufferCount));
    state.counters["peak_over_payload"] = double(peakGrowth) / payload;
    state.counters["payload_MB"] = payload / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_LoadAgainstPageCacheRead, BigBuffers, BigBufferCount)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LoadAgainstPageCacheRead, SmallBuffers, SmallBufferCount)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], FirstLoadArgument) == 0)
        return firstLoadInChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
