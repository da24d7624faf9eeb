#pragma once

#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/ISceneNodeDeletionQueueClearCallback.h"
#include "engine/INetworkRequestCallback.h"
#include "player/CFramePacer.h"
#include "player/CInitializedScenes.h"
#include "player/CVideoStreams.h"
#include "player/PlayerDeviceCreation.h"
#include "player/SPlayerOptions.h"
#include "player/SPlayerSettings.h"

#include <irrlicht.h>

#include <unordered_map>

class CTarnoDocument;
class CTarnoScene;
class CTarnoVariableStore;
class CTarnoWarningAndErrorReceiver;

namespace irr
{
class CDebugConsole;
class CInputRecorder;
class CInputScript;
class COculusRiftSupport;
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
class CPlayer : public IEventReceiver,
                public net::INetworkRequestCallback,
                public IQSControlInterface,
                public IQSPlayerScriptHost,
                public scene::ISceneNodeDeletionQueueClearCallback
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

    //! 0 when the run did its job or the user cancelled it in the headset's detection; 1
    //! when something failed (no device, a document that could not be read, a screenshot or
    //! state dump that could not be written).
    int getExitStatus() const;

    //! Builds the window caption and sets it when it changed.
    void updateWindowCaption(bool loading);

    //! Prints a line to the debug console (and the --log file).
    void printToConsole(const wchar_t* text, bool repeatsAllowed) override;

    //! Shows a scene: its scene manager becomes the active one.
    void activateScene(CTarnoScene* scene);

    void switchToScene(const c8* sceneName) override;
    void reloadScene(const c8* sceneName) override;
    void setActiveCamera(scene::ICameraSceneNode* camera) override;
    IQSVariable* getVariable(const c8* name, bool createIfMissing) override;
    void onVariableChanged(IQSVariable* variable) override;
    //! Started on the first call, or at start-up when the document has scripts.
    IScriptEngine* getScriptEngine() override;
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return PhysicsSimulation; }
    void storeOrLoadVariable(IQSVariable* variable, bool load) override;
    void setBehaviorEventReceiver(scene::ISceneNodeAnimator* behaviour) override;
    s32 registerActionHandler(IQSActionHandler* actionList) override;
    video::IVideoStreamControl* getVideoStream(const c8* fileName, bool create,
                                               IQSActionHandler* finishedActions) override;
    net::INetworkSupport* getNetworkSupport() override { return NetworkSupport; }
    //! Opens http and https pages with xdg-open; automated runs only log the address.
    void openWebPage(const c8* url) override;

    void setScriptHandlerName(EScriptHandler handler, const c8* name) override;
    scene::ITriangleSelector* getWorldSelector() const override { return WorldSelector; }
    bool isRunningFrameEvents() const override { return InFrameEvent; }
    //! Sets the console-enabled flag and the caption that goes with it.
    void setCloseOnEscapePressed(bool close) override;
    IQSActionHandler* getActionHandler(s32 handle) const override;
    net::INetworkRequestCallback* getNetworkRequestCallback() override { return this; }
    video::IMaterialRendererServices* getShaderServices() const override { return ShaderServices; }
    void setShaderServices(video::IMaterialRendererServices* services) override
    {
        ShaderServices = services;
    }

    bool OnEvent(const SEvent& event) override;
    void onNetworkRequestFinished(s32 id, const c8* data, u32 length) override;
    //! A deleted node's triangles leave the shown scene's static physics world.
    void OnDeleteSceneNode(scene::ISceneManager* sceneManager, scene::ISceneNode* node) override;

    //! The device, or null when none could be created.
    IrrlichtDevice* getDevice() const { return Device; }
    //! The trailer in force.
    const SPlayerSettings& getSettings() const { return Settings; }
    //! The document; null only when there is no device.
    CTarnoDocument* getDocument() const { return Document; }
    scene::ISceneManager* getActiveSceneManager() const override { return ActiveSceneManager; }
    //! Replaces the active scene manager (grabbed; null allowed).
    void setActiveSceneManager(scene::ISceneManager* sceneManager);
    //! The window caption last set.
    const core::stringc& getLastCaption() const { return LastCaption; }
    //! Frames drawn by run() so far.
    u32 getFrameCount() const { return FrameCount; }
    //! The services object; null only when there is no device.
    vantor::CVantorServices* getServices() const { return Services; }
    //! The scene shown, or null.
    CTarnoScene* getActiveScene() const { return ActiveScene; }
    //! The scenes shown so far with what was prepared for them.
    const CInitializedScenes& getInitializedScenes() const { return InitializedScenes; }
    //! The head-mounted display support; null when none was asked for.
    COculusRiftSupport* getHeadset() const { return Headset; }
    bool isHeadsetActive() const { return HMDActive; }
    //! The debug console; null outside debug mode.
    CDebugConsole* getConsole() const { return Console; }
    //! The variables; null only when there is no device.
    CTarnoVariableStore* getVariables() const { return Variables; }
    scene::ISceneNodeAnimator* getBehaviorEventReceiver() const override
    {
        return BehaviorEventReceiver;
    }
    //! The open video streams.
    const CVideoStreams& getVideoStreams() const { return VideoStreams; }

private:
    void readTrailer(const core::stringc& executablePath);
    void applyDesktopResolution();
    SIrrlichtCreationParameters makeCreationParameters() const;
    //! Whether an automation switch was given: nobody answers dialogs.
    bool isAutomated() const;
    void detectHeadset();
    //! Creates the device, with the fall-backs; false (said why) when none could be made.
    bool openDevice(const DeviceFactory& factory);
    void setWindowIcon();
    void startFixedStep();
    void mountDocumentFolder();
    io::IReadFile* openArchive(core::stringc& failure);
    core::stringc describeDocument() const;
    void loadDocument();
    void createScriptEngine();
    void applyScriptFile();
    void runStartupScripts(CTarnoWarningAndErrorReceiver* receiver);
    CTarnoScene* findScene(const c8* sceneName);
    void prepareFirstShowing(CTarnoScene* scene);
    void showStartCamera(CTarnoScene* scene);
    void createPhysics(CTarnoScene* scene, scene::ITriangleSelector* worldSelector);
    void callScriptHandlers(const SEvent& event);
    bool isWindowActive() const;
    //! Milliseconds on the frame clock since the frame loop started (0 before).
    u32 runClockMs() const;
    void openRecording();
    void drawFrame();
    void updateSoundListener();
    void applyPendingCamera();
    void finishFrame();
    void writeScreenshot();
    //! Writes when the first frame was shown, for --first-frame-time.
    void writeFirstFrameTime();
    void logLine(const c8* text);
    void reportFailure(const core::stringc& text);
    void showFailureText(const core::stringc& text);

    IrrlichtDevice* Device = nullptr;
    SPlayerSettings Settings;
    //! Whether Settings came from a trailer (only then is there an appended archive).
    bool HasTrailer = false;
    io::IReadFile* ExecutableFile = nullptr;
    core::stringc ExecutablePath;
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
    //! Made when the head-mounted display was asked for.
    COculusRiftSupport* Headset = nullptr;
    core::stringc LastCaption;
    scene::ISceneManager* ActiveSceneManager = nullptr;
    scene::ICameraSceneNode* PendingCamera = nullptr;
    bool PhysicsEnabled = false;
    //! The shown scene's physics simulation (the initialized-scene entry owns it), or null.
    physics::IPhysicsSimulation* PhysicsSimulation = nullptr;
    net::INetworkSupport* NetworkSupport = nullptr;
    CDebugConsole* Console = nullptr;
    CInitializedScenes InitializedScenes;
    //! The shown scene's world triangle selector (the initialized-scene entry owns it).
    scene::ITriangleSelector* WorldSelector = nullptr;
    CTarnoVariableStore* Variables = nullptr;
    core::stringc KeyDownHandler;
    core::stringc KeyUpHandler;
    core::stringc MouseDownHandler;
    core::stringc MouseUpHandler;
    scene::ISceneNodeAnimator* BehaviorEventReceiver = nullptr;
    core::array<IQSActionHandler*> ActionHandlers;
    //! Each registered list's handle, so that registering stays constant in time.
    std::unordered_map<IQSActionHandler*, s32> ActionHandlerIds;
    //! The services of the shader constant callback in progress, or null.
    video::IMaterialRendererServices* ShaderServices = nullptr;
    CVideoStreams VideoStreams;

    SPlayerOptions Options;
    CPlayerLog* Log = nullptr;
    CInputScript* Input = nullptr;
    CInputRecorder* Recorder = nullptr;
    //! When the frame loop started on the frame clock; replayed and recorded event times
    //! count from there.
    u32 RunStartMs = 0;
    bool Running = false;
    CFramePacer Pacer;
    u32 FrameCount = 0;
    //! Whether a failure was reported; the exit status is then 1.
    bool Failed = false;
};

} // namespace irr
