#pragma once

#include <irrlicht.h>

namespace irr
{
namespace net
{

//! Receives the body of a finished request.
class INetworkRequestCallback
{
public:
    virtual ~INetworkRequestCallback() = default;

    //! The request of that id finished; data is null when nothing was received.
    virtual void onNetworkRequestFinished(s32 id, const c8* data, u32 length) = 0;
};

} // namespace net
} // namespace irr
