#pragma once

#include <irrlicht.h>

class CTarnoDocument;
class CUserSettingsStore;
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

//! The hub through which nodes, behaviours and actions reach the player's singletons.
//! The most recently constructed live instance is reachable through getInstance().
class CVantorServices : public virtual IReferenceCounted
{
public:
    //! Grabs the device and the sound engine (which may be null).
    CVantorServices(IrrlichtDevice* device, sound::ISoundEngine* soundEngine);
    ~CVantorServices() override;

    //! The most recently constructed services object while any is alive, else null.
    static CVantorServices* getInstance();

    //! Sets the document (not grabbed: the player owns it).
    void setDocument(CTarnoDocument* document);
    //! The document, or null before loading.
    CTarnoDocument* getDocument() const;
    //! The running player's control interface, or null.
    IQSControlInterface* getControlInterface() const;
    //! Sets the control interface (not grabbed: it is the player itself).
    void setControlInterface(IQSControlInterface* controlInterface);
    //! The device.
    IrrlichtDevice* getDevice() const;
    //! The sound engine, or null when the player runs without sound.
    sound::ISoundEngine* getSoundEngine() const;

    //! A new physics simulation of that kind (EPhysicsSimulationKind) pulling bodies down
    //! with gravity, or null for none; the caller drops it.
    physics::IPhysicsSimulation* createPhysicsSimulation(s32 type, f32 gravity);
    //! A new script engine or null; the caller drops it.
    IScriptEngine* createScriptEngine(bool flag1, bool flag2);
    //! A new network support object or null; the caller drops it.
    net::INetworkSupport* createNetworkSupport();

    // The four operations below work on the per-user settings store; subKey is a
    // backslash-separated key path such as "Software\\Halvorn\\QuillstoneApp".

    //! Reads a 32-bit value of the per-user store.
    bool readRegistryValue(const c8* subKey, const c8* valueName, s32& value);
    //! Reads a value into buffer; size is its capacity in and the length read out.
    bool readRegistryValue(const c8* subKey, const c8* valueName, c8* buffer, u32& size);
    //! Writes a 32-bit value into the per-user store.
    bool writeRegistryValue(const c8* subKey, const c8* valueName, s32 value);
    //! Writes a text value into the per-user store.
    bool writeRegistryString(const c8* subKey, const c8* valueName, const c8* text);
    //! The per-user settings store behind the four operations above, for the variable store.
    CUserSettingsStore* getSettingsStore() const { return SettingsStore; }

private:
    IrrlichtDevice* Device;
    sound::ISoundEngine* SoundEngine;
    CTarnoDocument* Document = nullptr;
    IQSControlInterface* ControlInterface = nullptr;
    CUserSettingsStore* SettingsStore;
};

} // namespace vantor
} // namespace irr
