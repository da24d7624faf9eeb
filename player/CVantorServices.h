#pragma once

#include "engine/VantorServices.h"

class CTarnoDocument;
class CUserSettingsStore;

namespace irr
{
namespace vantor
{

//! The player's services object: hands out its device, sound engine, control interface and
//! settings store, and makes the physics, script and network components.
class CVantorServices : public VantorServices
{
public:
    //! Grabs the device and the sound engine (which may be null).
    CVantorServices(IrrlichtDevice* device, sound::ISoundEngine* soundEngine);
    ~CVantorServices() override;

    //! Sets the document (not grabbed: the player owns it).
    void setDocument(CTarnoDocument* document);
    //! The document, or null before loading.
    CTarnoDocument* getDocument() const;
    //! The running player's control interface, or null.
    IQSControlInterface* getControlInterface() const override;
    //! Sets the control interface (not grabbed: it is the player itself).
    void setControlInterface(IQSControlInterface* controlInterface) override;
    //! The device.
    IrrlichtDevice* getDevice() const override;
    //! The sound engine, or null when the player runs without sound.
    sound::ISoundEngine* getSoundEngine() const override;

    //! A new physics simulation of that kind (EPhysicsSimulationKind) pulling bodies down
    //! with gravity, or null for none; the caller drops it.
    physics::IPhysicsSimulation* createPhysicsSimulation(s32 type, f32 gravity) override;
    //! A new script engine or null; the caller drops it.
    IScriptEngine* createScriptEngine(bool flag1, bool flag2) override;
    //! A new network support object or null; the caller drops it.
    net::INetworkSupport* createNetworkSupport() override;
    scene::ISceneNodeAnimator* createBehaviour(s32 typeId,
                                               scene::ISceneManager* sceneManager) override;

    //! Reads a 32-bit value of the per-user store.
    bool readRegistryValue(const c8* subKey, const c8* valueName, s32& value) override;
    //! Reads a value into buffer; size is its capacity in and the length read out.
    bool readRegistryValue(const c8* subKey, const c8* valueName, c8* buffer, u32& size) override;
    //! Writes a 32-bit value into the per-user store.
    bool writeRegistryValue(const c8* subKey, const c8* valueName, s32 value) override;
    //! Writes a text value into the per-user store.
    bool writeRegistryString(const c8* subKey, const c8* valueName, const c8* text) override;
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
