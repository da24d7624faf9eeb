#pragma once

#include <irrlicht.h>

#include <unordered_map>
#include <vector>

namespace irr
{
namespace scene
{

//! The behaviours that receive a scene's events, in the order they joined, each once. Joining,
//! leaving and asking whether one is in cost the same however many there are, so that a scene
//! of many triggers neither prepares nor dispatches in time growing with their square.
class CTarnoEventReceiverRegistry
{
public:
    CTarnoEventReceiverRegistry() = default;
    CTarnoEventReceiverRegistry(const CTarnoEventReceiverRegistry&) = delete;
    CTarnoEventReceiverRegistry& operator=(const CTarnoEventReceiverRegistry&) = delete;
    //! Drops every receiver still in.
    ~CTarnoEventReceiverRegistry();

    //! Adds the behaviour at the end and grabs it; false when null or already in.
    bool add(ISceneNodeAnimator* behaviour);
    //! Takes the behaviour out and drops it; false when it was not in.
    bool remove(ISceneNodeAnimator* behaviour);
    bool contains(ISceneNodeAnimator* behaviour) const;
    u32 size() const { return static_cast<u32>(Positions.size()); }

    //! The receivers in order (not grabbed).
    std::vector<ISceneNodeAnimator*> list() const;
    //! Empties the registry and hands its references to the caller, in order.
    std::vector<ISceneNodeAnimator*> takeAll();

private:
    //! Closes the gaps that removals leave, once they outnumber the receivers.
    void compact();

    //! Receivers in joining order; null where one left.
    std::vector<ISceneNodeAnimator*> Slots;
    std::unordered_map<ISceneNodeAnimator*, size_t> Positions;
};

} // namespace scene
} // namespace irr
