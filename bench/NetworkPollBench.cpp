// A frame's poll of open HTTP transfers waiting on a silent server: the network support
// object against the same number of bare libcurl multi handles performed in a loop.

#include "net/CNetworkSupport.h"

#include "tests/support/CLoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>

using namespace irr;

namespace
{

const int OpenTransfers = 16;

//! One easy handle on a multi handle of its own, as the network support object keeps them.
struct SBareTransfer
{
    CURL* Easy;
    CURLM* Multi;
};

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void performBare(std::vector<SBareTransfer>& transfers)
{
    for (SBareTransfer& transfer : transfers)
    {
        int running = 0;
        while (curl_multi_perform(transfer.Multi, &running) == CURLM_CALL_MULTI_PERFORM)
        {
        }
    }
}

//! Both polls alternate in one run; "ratio" is the network support's time over bare libcurl's.
void BM_PollOpenTransfersRatio(benchmark::State& state)
{
    CLoopbackHttpServer server;
    server.serve("/silent", "", true);
    const std::string url = server.url("/silent");
    net::CNetworkSupport* network = new net::CNetworkSupport();
    std::vector<SBareTransfer> bare;
    for (int i = 0; i < OpenTransfers; ++i)
    {
        network->startRequest(url.c_str(), nullptr);
        SBareTransfer transfer{curl_easy_init(), curl_multi_init()};
        curl_easy_setopt(transfer.Easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(transfer.Easy, CURLOPT_WRITEFUNCTION, &discard);
        curl_multi_add_handle(transfer.Multi, transfer.Easy);
        bare.push_back(transfer);
    }
    // Every transfer connected and waiting for its answer before anything is timed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.getRequestCount() < 2 * OpenTransfers &&
           std::chrono::steady_clock::now() < deadline)
    {
        network->update();
        performBare(bare);
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration bareTime{};
    Clock::duration ours{};
    bool bareFirst = true;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        if (bareFirst)
            performBare(bare);
        else
            network->update();
        const Clock::time_point middle = Clock::now();
        if (bareFirst)
            network->update();
        else
            performBare(bare);
        const Clock::time_point end = Clock::now();
        (bareFirst ? bareTime : ours) += middle - start;
        (bareFirst ? ours : bareTime) += end - middle;
        bareFirst = !bareFirst;
    }
    const double polls = double(state.iterations());
    state.counters["bare_us"] =
        benchmark::Counter(std::chrono::duration<double, std::micro>(bareTime).count() / polls);
    state.counters["ours_us"] =
        benchmark::Counter(std::chrono::duration<double, std::micro>(ours).count() / polls);
    state.counters["ratio"] = benchmark::Counter(std::chrono::duration<double>(ours).count() /
                                                 std::chrono::duration<double>(bareTime).count());
    state.counters["waiting"] = server.getRequestCount();

    for (SBareTransfer& transfer : bare)
    {
        curl_multi_remove_handle(transfer.Multi, transfer.Easy);
        curl_multi_cleanup(transfer.Multi);
        curl_easy_cleanup(transfer.Easy);
    }
    network->drop();
}

} // namespace

BENCHMARK(BM_PollOpenTransfersRatio)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
