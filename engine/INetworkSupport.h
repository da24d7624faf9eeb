#pragma once

#include "engine/INetworkRequestCallback.h"

namespace irr
{
namespace net
{

//! HTTP GET transfers, polled once per frame.
class INetworkSupport : public virtual IReferenceCounted
{
public:
    //! Starts a GET of url; returns the new request id.
    virtual s32 startRequest(const c8* url, INetworkRequestCallback* callback) = 0;

    //! Forgets the open request of that id; no callback follows.
    virtual void cancelRequest(s32 id) = 0;

    //! Advances all transfers and reports the finished ones.
    virtual void update() = 0;
};

} // namespace net
} // namespace irr
