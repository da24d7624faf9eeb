#pragma once

#include "net/INetworkRequestCallback.h"
#include "player/CFramePacer.h"
#include "player/PlayerDeviceCreation.h"
#include "player/SPlayerOptions.h"
#include "player/SPlayerSettings.h"

#include <irrlicht.h>

class CTarnoDocument;
class CTarnoScene;
class CTarnoWarningAndErrorReceiver;

namespace irr
{
class CInputScript;
class CPlayerLog;
class IScriptEngine;

namespace sound
{
class ISoundEngine;
}
namespace net
{
class INetworkSupport;
}
namespace vantor
{
class CVantorServices;
}

//! The player: its constructor does the whole start-up (trailer, device, loading screen,
//! document, services), run() is the frame loop, the destructor releases everything.
class CPlayer : public IEventReceiver, public net::INetworkRequestCallback
{
public:
    //! Starts up from the executable at executablePath (its trailer and appended
    //! document), making the device through createDevice.
    CPlayer(const SPlayerOptions& options, const core::stringc& executablePath,
            const DeviceFactory& createDevice);
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    //! The one running player, or null.
    static CPlayer* getInstance();

    //! The frame loop; returns when the device stops running or the frame limit is hit.
    void run();

    //! Builds the window caption and sets it when it changed.
    void updateWindowCaption(bool loading);

    //! Prints a line to the debug console (and the --log file).
    void printToConsole(const wchar_t* text, bool repeatsAllowed);

    //! Shows a scene: its scene manager becomes the active one.
    void activateScene(CTarnoScene* scene);

    //! Makes camera the active camera once the current frame has ended.
    void setActiveCamera(scene::ICameraSceneNode* camera);

    bool OnEvent(const SEvent& event) override;
    void onNetworkRequestFinished(s32 id, const c8* data, u32 length) override;

    //! The device, or null when none could be created.
    IrrlichtDevice* getDevice() const { return Device; }
    //! The trailer in force.
    const SPlayerSettings& getSettings() const { return Settings; }
    //! The document; null only when there is no device.
    CTarnoDocument* getDocument() const { return Document; }
    //! The scene manager of the shown scene, or null.
    scene::ISceneManager* getActiveSceneManager() const { return ActiveSceneManager; }
    //! Replaces the active scene manager (grabbed; null allowed).
    void setActiveSceneManager(scene::ISceneManager* sceneManager);
    //! The window caption last set.
    const core::stringc& getLastCaption() const { return LastCaption; }
    //! Frames drawn by run() so far.
    u32 getFrameCount() const { return FrameCount; }
    //! The services object; null only when there is no device.
    vantor::CVantorServices* getServices() const { return Services; }

private:
    void readTrailer(const core::stringc& executablePath);
    void applyDesktopResolution();
    SIrrlichtCreationParameters makeCreationParameters() const;
    void setWindowIcon();
    void startFixedStep();
    io::IReadFile* openArchive();
    void loadDocument();
    void applyScriptFile();
    void runStartupScripts(CTarnoWarningAndErrorReceiver* receiver);
    bool isWindowActive() const;
    void drawFrame();
    void updateSoundListener();
    void applyPendingCamera();
    void finishFrame();
    void writeScreenshot();
    void logLine(const c8* text);

    IrrlichtDevice* Device = nullptr;
    SPlayerSettings Settings;
    //! Whether Settings came from a trailer (only then is there an appended archive).
    bool HasTrailer = false;
    io::IReadFile* ExecutableFile = nullptr;
    CTarnoDocument* Document = nullptr;
    //! The scene shown; its background colour clears each frame.
    CTarnoScene* ActiveScene = nullptr;
    IScriptEngine* ScriptEngine = nullptr;
    sound::ISoundEngine* SoundEngine = nullptr;
    vantor::CVantorServices* Services = nullptr;
    bool ConsoleEnabled = false;
    bool DebugMode = false;
    bool InFrameEvent = false;
    bool HMDActive = false;
    core::stringc LastCaption;
    scene::ISceneManager* ActiveSceneManager = nullptr;
    scene::ICameraSceneNode* PendingCamera = nullptr;
    bool PhysicsEnabled = false;
    net::INetworkSupport* NetworkSupport = nullptr;

    SPlayerOptions Options;
    CPlayerLog* Log = nullptr;
    CInputScript* Input = nullptr;
    CFramePacer Pacer;
    u32 FrameCount = 0;
};

} // namespace irr
