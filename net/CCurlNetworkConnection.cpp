/*
 * Runs one HTTP GET that its owner advances in steps. The constructor sets up the handles,
 * perform() lets libcurl move the transfer and call write(), which appends to Body, and report()
 * passes Body on. Easy and Multi are either both set or both null, and null makes perform() finish
 * at once.
 */
#include "net/CCurlNetworkConnection.h"

#include "engine/INetworkRequestCallback.h"
#include "net/CCurlFunctions.h"

#include <cstring>

namespace irr
{
namespace net
{

CCurlNetworkConnection::CCurlNetworkConnection(const c8* url, s32 id,
                                               INetworkRequestCallback* callback,
                                               const CCurlFunctions* curl)
    : Id(id), Callback(callback), Curl(curl)
{
    // The terminating zero is there from the start, so Body.size() - 1 holds even when nothing
    // arrives.
    Body.push_back(0);
    if (!Curl)
        return;
    CURL* easy = Curl->curl_easy_init();
    CURLM* multi = easy ? Curl->curl_multi_init() : nullptr;
    if (!multi)
    {
        // The members are still null here, so the destructor would not free this handle.
        if (easy)
            Curl->curl_easy_cleanup(easy);
        return;
    }
    Curl->curl_easy_setopt(easy, CURLOPT_URL, url);
    Curl->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CCurlNetworkConnection::write);
    Curl->curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Releasing a transfer whose host name is still being resolved must not wait for the
    // resolver, or one unanswered lookup would hold the player at exit.
    Curl->curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    Curl->curl_multi_add_handle(multi, easy);
    Easy = easy;
    Multi = multi;
}

CCurlNetworkConnection::~CCurlNetworkConnection()
{
    release();
}

void CCurlNetworkConnection::release()
{
    if (Multi)
    {
        // The easy handle has to leave the multi handle before either is cleaned up.
        Curl->curl_multi_remove_handle(Multi, Easy);
        Curl->curl_multi_cleanup(Multi);
    }
    if (Easy)
        Curl->curl_easy_cleanup(Easy);
    // Nulls let the destructor call this again after perform() has released the handles.
    Multi = nullptr;
    Easy = nullptr;
}

void CCurlNetworkConnection::perform()
{
    if (!Multi)
    {
        // A transfer libcurl could not even prepare ends at once, with nothing received.
        Finished = true;
        return;
    }
    int running = 0;
    CURLMcode result;
    do
        result = Curl->curl_multi_perform(Multi, &running);
    while (result == CURLM_CALL_MULTI_PERFORM);
    // An error from libcurl ends the transfer too, and what has arrived stays in Body.
    if (running != 0 && result == CURLM_OK)
        return;
    Finished = true;
    release();
}

void CCurlNetworkConnection::report()
{
    if (Callback)
        Callback->onNetworkRequestFinished(Id, Body.const_pointer(), Body.size() - 1);
}

std::size_t CCurlNetworkConnection::write(char* data, std::size_t size, std::size_t count,
                                          void* connection)
{
    const std::size_t length = size * count;
    auto* self = static_cast<CCurlNetworkConnection*>(connection);
    if (!self || length == 0)
        return length;
    core::array<c8>& body = self->Body;
    // New bytes overwrite the old zero: with "ab" stored, size is 3 and end is 2, so three more
    // bytes land at 2 to 4 and the new zero at 5.
    const u32 end = body.size() - 1;
    body.set_used(end + u32(length) + 1);
    std::memcpy(body.pointer() + end, data, length);
    body[end + u32(length)] = 0;
    return length;
}

} // namespace net
} // namespace irr
