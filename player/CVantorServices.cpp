/*
 * Gives the engine one object through which to reach the player's device, sound, document and
 * settings, and to create components. The device and sound engine are held by reference count from
 * constructor to destructor. The document and control interface are plain pointers, null until
 * their setters are called, so whoever sets them must keep them alive or set them back to null.
 * The registry-style calls pass straight to the settings store and return its result unchanged.
 */
#include "player/CVantorServices.h"

#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/EPhysicsSimulationKind.h"
#include "engine/ISoundEngine.h"
#include "net/CNetworkSupport.h"
#include "physics/CBulletPhysicsSimulation.h"
#include "platform/CUserSettingsStore.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

namespace irr
{
namespace vantor
{

// The settings store is created even without a device; it is then given a null logger.
CVantorServices::CVantorServices(IrrlichtDevice* device, sound::ISoundEngine* soundEngine)
    : Device(device), SoundEngine(soundEngine),
      SettingsStore(new CUserSettingsStore(device ? device->getLogger() : nullptr))
{
    if (Device)
        Device->grab();
    if (SoundEngine)
        SoundEngine->grab();
}

CVantorServices::~CVantorServices()
{
    // This gives up the reference that came from new in the constructor. The store goes before the
    // device because it was handed that device's logger.
    SettingsStore->drop();
    if (SoundEngine)
        SoundEngine->drop();
    if (Device)
        Device->drop();
}

void CVantorServices::setDocument(CTarnoDocument* document)
{
    Document = document;
}

CTarnoDocument* CVantorServices::getDocument() const
{
    return Document;
}

IQSControlInterface* CVantorServices::getControlInterface() const
{
    return ControlInterface;
}

void CVantorServices::setControlInterface(IQSControlInterface* controlInterface)
{
    ControlInterface = controlInterface;
}

IrrlichtDevice* CVantorServices::getDevice() const
{
    return Device;
}

sound::ISoundEngine* CVantorServices::getSoundEngine() const
{
    return SoundEngine;
}

physics::IPhysicsSimulation* CVantorServices::createPhysicsSimulation(s32 type, f32 gravity)
{
    // Bullet is the one kind built here; any other type, or a missing device, gives null, which
    // callers must be ready for.
    if (type != physics::EPSK_BULLET || !Device)
        return nullptr;
    return new physics::CBulletPhysicsSimulation(Device, gravity);
}

IScriptEngine* CVantorServices::createScriptEngine(bool flag1, bool flag2)
{
    return new CSpidermonkeyScriptEngine(Device, nullptr, flag1, flag2, false);
}

net::INetworkSupport* CVantorServices::createNetworkSupport()
{
    return new net::CNetworkSupport();
}

scene::ISceneNodeAnimator* CVantorServices::createBehaviour(s32 typeId,
                                                            scene::ISceneManager* sceneManager)
{
    // Without a device the behaviour is still requested, with a null cursor control.
    return scene::CTarnoBehaviourFactory::create(typeId, sceneManager,
                                                 Device ? Device->getCursorControl() : nullptr);
}

bool CVantorServices::readRegistryValue(const c8* subKey, const c8* valueName, s32& value)
{
    return SettingsStore->readSettingInt32(subKey, valueName, value);
}

bool CVantorServices::readRegistryValue(const c8* subKey, const c8* valueName, c8* buffer,
                                        u32& size)
{
    return SettingsStore->readSettingValue(subKey, valueName, buffer, size);
}

bool CVantorServices::writeRegistryValue(const c8* subKey, const c8* valueName, s32 value)
{
    return SettingsStore->writeSettingInt32(subKey, valueName, value);
}

bool CVantorServices::writeRegistryString(const c8* subKey, const c8* valueName, const c8* text)
{
    return SettingsStore->writeSettingString(subKey, valueName, text);
}

} // namespace vantor
} // namespace irr
