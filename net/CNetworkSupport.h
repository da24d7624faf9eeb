#pragma once

#include "engine/INetworkSupport.h"

namespace irr
{
namespace net
{
class CCurlFunctions;
class CCurlNetworkConnection;

//! HTTP GET requests on libcurl's multi interface, advanced once per frame on the main
//! thread without blocking it. Request ids count up from 1 for the object's whole life.
class CNetworkSupport : public INetworkSupport
{
public:
    CNetworkSupport();
    //! Releases every open transfer at once, whatever state it is in, without reporting it.
    ~CNetworkSupport() override;
    CNetworkSupport(const CNetworkSupport&) = delete;
    CNetworkSupport& operator=(const CNetworkSupport&) = delete;

    s32 startRequest(const c8* url, INetworkRequestCallback* callback) override;
    void cancelRequest(s32 id) override;
    //! Reports each transfer that finished in this update, in the order they were started.
    //! Requests started or cancelled by a callback take effect at once; a new one starts
    //! at the next update.
    void update() override;

    //! The open requests.
    u32 getOpenRequestCount() const { return Connections.size(); }

private:
    s32 indexOf(const CCurlNetworkConnection* connection) const;
    //! libcurl, loaded and initialised for this object at its first request; null without.
    const CCurlFunctions* startCurl();

    //! Set by the first request; libcurl's global state is this object's from then on.
    const CCurlFunctions* Curl = nullptr;
    bool CurlFailed = false;
    s32 LastId = 0;
    core::array<CCurlNetworkConnection*> Connections;
};

} // namespace net
} // namespace irr
