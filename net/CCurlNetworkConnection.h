#pragma once

#include <irrlicht.h>

#include <cstddef>

namespace irr
{
namespace net
{
class CCurlFunctions;
class INetworkRequestCallback;

//! One HTTP GET on its own libcurl multi handle, advanced without blocking each time it is
//! performed; the body is kept until the request is reported.
class CCurlNetworkConnection : public virtual IReferenceCounted
{
public:
    //! Prepares the transfer; nothing is sent before the first perform(). The callback is
    //! not grabbed. Without libcurl (null) the transfer finishes at once, with nothing.
    CCurlNetworkConnection(const c8* url, s32 id, INetworkRequestCallback* callback,
                           const CCurlFunctions* curl);
    ~CCurlNetworkConnection() override;
    CCurlNetworkConnection(const CCurlNetworkConnection&) = delete;
    CCurlNetworkConnection& operator=(const CCurlNetworkConnection&) = delete;

    s32 getId() const { return Id; }
    bool isFinished() const { return Finished; }

    //! Advances the transfer as far as it goes without waiting; once it is complete (or
    //! could never start) it is finished and its handles are released.
    void perform();
    //! Hands the body received to the callback.
    void report();

private:
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* connection);
    void release();

    s32 Id;
    bool Finished = false;
    //! libcurl's easy and multi handles (opaque pointers in its interface).
    void* Easy = nullptr;
    void* Multi = nullptr;
    //! The body, zero bytes included, always followed by a terminating zero.
    core::array<c8> Body;
    INetworkRequestCallback* Callback;
    const CCurlFunctions* Curl;
};

} // namespace net
} // namespace irr
