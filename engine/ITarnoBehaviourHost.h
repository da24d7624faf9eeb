#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! What the extended scene manager offers its behaviours beyond ISceneManager. Behaviours
//! find it by dynamic_cast on their scene manager; a stock manager has none of this.
class ITarnoBehaviourHost
{
public:
    virtual ~ITarnoBehaviourHost() = default;

    //! Adds a behaviour to the event registry (grabbing it); a second call does nothing.
    //! Registered behaviours get, in registration order, every event the active camera
    //! did not consume, until one returns true.
    virtual void registerEventReceiver(ISceneNodeAnimator* behaviour) = 0;

    //! Removes a behaviour from the event registry (dropping it); not registered: nothing.
    virtual void unregisterEventReceiver(ISceneNodeAnimator* behaviour) = 0;

    //! The device's timer, for the engine and real-time clocks; may be null.
    virtual ITimer* getTimer() const = 0;
};

} // namespace scene
} // namespace irr
