#include "net/CNetworkSupport.h"

#include "net/CCurlFunctions.h"
#include "net/CCurlNetworkConnection.h"

#include <cstdio>

namespace irr
{
namespace net
{

CNetworkSupport::CNetworkSupport() = default;

CNetworkSupport::~CNetworkSupport()
{
    for (u32 i = 0; i < Connections.size(); ++i)
        Connections[i]->drop();
    Connections.clear();
    if (Curl)
        Curl->curl_global_cleanup();
}

const CCurlFunctions* CNetworkSupport::startCurl()
{
    if (Curl || CurlFailed)
        return Curl;
    Curl = CCurlFunctions::get();
    if (Curl)
        Curl->curl_global_init(CURL_GLOBAL_ALL);
    else
        std::fprintf(stderr, "HTTP requests fail: could not load libcurl: %s\n",
                     CCurlFunctions::getFailure().c_str());
    CurlFailed = !Curl;
    return Curl;
}

s32 CNetworkSupport::startRequest(const c8* url, INetworkRequestCallback* callback)
{
    ++LastId;
    Connections.push_back(
        new CCurlNetworkConnection(url ? url : "", LastId, callback, startCurl()));
    return LastId;
}

void CNetworkSupport::cancelRequest(s32 id)
{
    for (u32 i = 0; i < Connections.size(); ++i)
        if (Connections[i]->getId() == id)
        {
            Connections[i]->drop();
            Connections.erase(i);
            return;
        }
}

s32 CNetworkSupport::indexOf(const CCurlNetworkConnection* connection) const
{
    for (u32 i = 0; i < Connections.size(); ++i)
        if (Connections[i] == connection)
            return s32(i);
    return -1;
}

void CNetworkSupport::update()
{
    // Callbacks run scripts that may start or cancel requests, so the walk goes over the
    // requests open when it began and skips those cancelled meanwhile.
    core::array<CCurlNetworkConnection*> open = Connections;
    for (u32 i = 0; i < open.size(); ++i)
        open[i]->grab();
    for (u32 i = 0; i < open.size(); ++i)
    {
        CCurlNetworkConnection* connection = open[i];
        const s32 index = indexOf(connection);
        if (index < 0)
            continue;
        connection->perform();
        if (!connection->isFinished())
            continue;
        // Out of the list before its script runs, so that a cancel from there finds nothing.
        Connections.erase(u32(index));
        connection->report();
        connection->drop();
    }
    for (u32 i = 0; i < open.size(); ++i)
        open[i]->drop();
}

} // namespace net
} // namespace irr
