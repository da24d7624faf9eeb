// HTTP requests against a server on the loopback address: bodies passed whole, ids,
// finishing order, cancelling, unreachable servers, and callbacks that start or cancel
// requests while they are reported.

#include "engine/INetworkRequestCallback.h"
#include "net/CNetworkSupport.h"

#include "tests/support/CLoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace irr;

namespace
{

// One callback as it was recorded. Comparing id and body together makes a body delivered under the
// wrong id fail.
struct SReport
{
    s32 Id;
    std::string Body;
    bool operator==(const SReport& other) const { return Id == other.Id && Body == other.Body; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print reports in failure
// messages.
void PrintTo(const SReport& report, std::ostream* out)
{
    *out << "{" << report.Id << ", \"" << report.Body << "\"}";
}

// The fixture is itself the callback, so tests pass this to startRequest and read the results from
// Reports. Tests have to keep calling Network.update(), which the update helpers do.
class NetworkSupportTest : public ::testing::Test, public net::INetworkRequestCallback
{
protected:
    void onNetworkRequestFinished(s32 id, const c8* data, u32 length) override
    {
        // The length decides where the body ends, so zero bytes inside it survive. The report is
        // stored before OnReport runs, so anything the hook starts or cancels comes after it in
        // the list.
        Reports.push_back({id, std::string(data, length)});
        if (OnReport)
            OnReport(id);
    }

    //! Updates (a millisecond apart) until the condition holds; false after five seconds.
    bool updateUntil(const std::function<bool()>& condition)
    {
        // A steady clock keeps the limit right even if the system time is changed. A condition
        // that already holds returns true without any update.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Network.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool updateUntilReported(std::size_t count)
    {
        // One update may deliver several reports, so the count can jump past the wanted value.
        // Tests compare the whole list afterwards to catch extra ones.
        return updateUntil([&] { return Reports.size() >= count; });
    }

    //! Updates a while longer, for what must not happen.
    void updateFor(int milliseconds)
    {
        // Counts updates, not time: each is followed by a sleep of at least one millisecond, so
        // the loop lasts at least as long as asked.
        for (int i = 0; i < milliseconds; ++i)
        {
            Network.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before Network and therefore destroyed after it, so transfers still open at the end
    // of a test are ended while the server exists.
    CLoopbackHttpServer Server;
    net::CNetworkSupport Network;
    std::vector<SReport> Reports;
    std::function<void(s32)> OnReport;
};

TEST_F(NetworkSupportTest, BodiesArePassedWholeZeroBytesIncluded)
{
    // The explicit length of 6 is needed: built from the pointer alone, the string would stop at
    // the first zero and hold just "a".
    const std::string withZeros("a\0b\0\0c", 6);
    Server.serve("/zeros", withZeros);
    Server.serve("/empty", "");
    // Ids of a new object count up from 1.
    EXPECT_EQ(Network.startRequest(Server.url("/zeros").c_str(), this), 1);
    EXPECT_EQ(Network.startRequest(Server.url("/empty").c_str(), this), 2);
    // This path is never served; it is still reported, with an empty body, just like the page that
    // really is empty.
    EXPECT_EQ(Network.startRequest(Server.url("/missing").c_str(), this), 3);
    ASSERT_TRUE(updateUntilReported(3));
    // The three may finish in any order, so they are sorted by id before comparing.
    std::sort(Reports.begin(), Reports.end(),
              [](const SReport& a, const SReport& b) { return a.Id < b.Id; });
    EXPECT_EQ(Reports, (std::vector<SReport>{{1, withZeros}, {2, ""}, {3, ""}}));
    EXPECT_EQ(Network.getOpenRequestCount(), 0u);
}

TEST_F(NetworkSupportTest, TwoRequestsFinishInEitherOrderWithTheirOwnIds)
{
    // Both rounds use the same Network, so ids are compared with each other and not with fixed
    // numbers.
    for (const bool secondFirst : {true, false})
    {
        SCOPED_TRACE(secondFirst ? "second answered first" : "first answered first");
        Reports.clear();
        // The third argument makes the server hold the answer until release() is called for the
        // path.
        Server.serve("/one", "one", true);
        Server.serve("/two", "two", true);
        const s32 one = Network.startRequest(Server.url("/one").c_str(), this);
        const s32 two = Network.startRequest(Server.url("/two").c_str(), this);
        EXPECT_EQ(two, one + 1);
        Server.release(secondFirst ? "/two" : "/one");
        // The second answer is released only after the first was reported; this wait is what fixes
        // the finishing order.
        ASSERT_TRUE(updateUntilReported(1));
        Server.release(secondFirst ? "/one" : "/two");
        ASSERT_TRUE(updateUntilReported(2));
        const std::vector<SReport> expected =
            secondFirst ? std::vector<SReport>{{two, "two"}, {one, "one"}}
                        : std::vector<SReport>{{one, "one"}, {two, "two"}};
        EXPECT_EQ(Reports, expected);
    }
}

TEST_F(NetworkSupportTest, CancelledRequestsAreNeverReported)
{
    Server.serve("/held", "late", true);
    Server.serve("/quick", "quick");
    const s32 held = Network.startRequest(Server.url("/held").c_str(), this);
    const s32 quick = Network.startRequest(Server.url("/quick").c_str(), this);
    // Waits until the server has seen both requests, so that held is really under way when it is
    // cancelled.
    ASSERT_TRUE(updateUntil([&] { return Server.getRequestCount() == 2; }));
    Network.cancelRequest(held);
    // The answer goes out after the cancelling, so a report of it would be possible if the request
    // were still alive.
    Server.release("/held");
    ASSERT_TRUE(updateUntilReported(1));
    // After it was reported, and for ids never given, cancelling does nothing.
    Network.cancelRequest(quick);
    Network.cancelRequest(held);
    Network.cancelRequest(42);
    // Gives the released answer fifty more updates to turn up wrongly before the list is compared.
    updateFor(50);
    EXPECT_EQ(Reports, (std::vector<SReport>{{quick, "quick"}}));
    EXPECT_EQ(Network.getOpenRequestCount(), 0u);
}

TEST_F(NetworkSupportTest, AnUnreachableServerIsReportedWithAnEmptyBody)
{
    // No server listens on this port, so the connection cannot be made.
    const std::string url = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::unusedPort());
    const s32 id = Network.startRequest(url.c_str(), this);
    // A string that is no URL also gets an id and is reported through the callback, so a caller
    // needs no separate path for it.
    const s32 rejected = Network.startRequest("not a url at all", this);
    ASSERT_TRUE(updateUntilReported(2));
    std::sort(Reports.begin(), Reports.end(),
              [](const SReport& a, const SReport& b) { return a.Id < b.Id; });
    EXPECT_EQ(Reports, (std::vector<SReport>{{id, ""}, {rejected, ""}}));
}

TEST_F(NetworkSupportTest, CallbacksMayStartAndCancelRequests)
{
    Server.serve("/a", "a", true);
    Server.serve("/b", "b", true);
    Server.serve("/c", "c");
    const s32 a = Network.startRequest(Server.url("/a").c_str(), this);
    const s32 b = Network.startRequest(Server.url("/b").c_str(), this);
    ASSERT_TRUE(updateUntil([&] { return Server.getRequestCount() == 2; }));
    s32 c = 0;
    OnReport = [&](s32 id)
    {
        // Only the report of a triggers the changes; without this check the report of c would
        // start c again, and so on.
        if (id != a)
            return;
        // Cancels the very request being reported, which must neither disturb the report nor
        // repeat it.
        Network.cancelRequest(a);
        Network.cancelRequest(b);
        c = Network.startRequest(Server.url("/c").c_str(), this);
    };
    // Both answers are in before the update that reports a, so b is cancelled after it
    // finished but before it was reported.
    Server.release("/a");
    Server.release("/b");
    // No update runs during this pause, so nothing can be reported between the two releases and
    // the next update.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The two reports awaited are a and c. One for b would take the place of c or show up as a
    // third entry.
    ASSERT_TRUE(updateUntilReported(2));
    updateFor(50);
    EXPECT_EQ(Reports, (std::vector<SReport>{{a, "a"}, {c, "c"}}));
    // The id of the cancelled b is not given out again.
    EXPECT_EQ(c, b + 1);
}

TEST(NetworkSupportShutdown, OpenTransfersEndWithTheObject)
{
    CLoopbackHttpServer server;
    server.serve("/never", "", true);
    // Created on the heap because the object is reference counted, and the drop at the end is the
    // step under test.
    net::CNetworkSupport* network = new net::CNetworkSupport();
    network->startRequest(server.url("/never").c_str(), nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Dropping before the request reached the server would not test an open transfer, so it is
    // first driven that far, for five seconds at most.
    while (server.getRequestCount() == 0 && std::chrono::steady_clock::now() < end)
        network->update();
    ASSERT_EQ(server.getRequestCount(), 1);
    // Returns with the server still holding its answer.
    network->drop();
}

} // namespace
