#pragma once

#include <irrlicht.h>

class IQSControlInterface;

namespace irr
{
class IScriptEngine;

namespace sound
{
class ISoundEngine;
}
namespace physics
{
class IPhysicsSimulation;
}
namespace net
{
class INetworkSupport;
}

namespace vantor
{

//! The hub through which nodes, behaviours and actions reach the player's singletons. The
//! player implements it (CVantorServices); the most recently constructed live instance is
//! reachable through getInstance().
class VantorServices : public virtual IReferenceCounted
{
public:
    //! The most recently constructed services object while any is alive, else null.
    static VantorServices* getInstance();
    //! The device's random generator, so that fixed-seed runs repeat; null without a
    //! services object or device.
    static IRandomizer* getSharedRandomizer();

    //! The running player's control interface, or null.
    virtual IQSControlInterface* getControlInterface() const = 0;
    //! Sets the control interface (not grabbed: it is the player itself).
    virtual void setControlInterface(IQSControlInterface* controlInterface) = 0;
    //! The device.
    virtual IrrlichtDevice* getDevice() const = 0;
    //! The sound engine, or null when the player runs without sound.
    virtual sound::ISoundEngine* getSoundEngine() const = 0;

    //! A new physics simulation of that kind (EPhysicsSimulationKind) pulling bodies down
    //! with gravity, or null for none; the caller drops it.
    virtual physics::IPhysicsSimulation* createPhysicsSimulation(s32 type, f32 gravity) = 0;
    //! A new script engine or null; the caller drops it.
    virtual IScriptEngine* createScriptEngine(bool flag1, bool flag2) = 0;
    //! A new network support object or null; the caller drops it.
    virtual net::INetworkSupport* createNetworkSupport() = 0;
    //! A new behaviour of that type id (ETarnoBehaviourType) for the scene manager, with the
    //! device's cursor control, or null for an unknown id; the caller drops it. Actions make
    //! the behaviours they drive (bullets, moves over time) through it.
    virtual scene::ISceneNodeAnimator* createBehaviour(s32 typeId,
                                                       scene::ISceneManager* sceneManager) = 0;

    // The four operations below work on the per-user settings store; subKey is a
    // backslash-separated key path such as "Software\\Halvorn\\QuillstoneApp".

    //! Reads a 32-bit value of the per-user store.
    virtual bool readRegistryValue(const c8* subKey, const c8* valueName, s32& value) = 0;
    //! Reads a value into buffer; size is its capacity in and the length read out.
    virtual bool readRegistryValue(const c8* subKey, const c8* valueName, c8* buffer,
                                   u32& size) = 0;
    //! Writes a 32-bit value into the per-user store.
    virtual bool writeRegistryValue(const c8* subKey, const c8* valueName, s32 value) = 0;
    //! Writes a text value into the per-user store.
    virtual bool writeRegistryString(const c8* subKey, const c8* valueName, const c8* text) = 0;

protected:
    //! Becomes the instance getInstance() returns.
    VantorServices();
    ~VantorServices() override;
};

} // namespace vantor
} // namespace irr
