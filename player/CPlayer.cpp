/*
 * Drives one run of a document, from start-up to exit status. The constructor reads the settings,
 * opens the device, loads the document and shows its first scene; run() then draws frames until
 * the device closes or the frame limit is reached. Construction can stop early without a device,
 * so run() and getExitStatus() test Device first. The active scene's manager, world selector and
 * physics simulation change together in activateScene(), and InitializedScenes remembers them for
 * a later return. Events arrive through OnEvent(), which feeds the recorder, console, scripts and
 * scene in that order. Failures passed to reportFailure() turn the exit status to 1.
 */
#include "player/CPlayer.h"

#include "actions/CTarnoVariableStore.h"
#include "actions/IQSActionHandler.h"
#include "behaviours/CTarnoAnimatorCameraFPS.h"
#include "behaviours/CTarnoAnimatorCameraModelViewer.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"
#include "record/CTarnoWarningAndErrorReceiver.h"
#include "engine/CTarnoRealTime.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/IPhysicsSimulation.h"
#include "engine/ISoundEngine.h"
#include "sound/CSoundDeviceOpener.h"
#include "sound/CSoundEngine.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneGraph.h"
#include "engine/INetworkSupport.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "platform/BackBufferCapture.h"
#include "platform/CFolderLookupArchive.h"
#include "platform/CX11DisplayConnection.h"
#include "platform/CPosixReadFile.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "platform/WebBrowser.h"
#include "platform/X11Window.h"
#include "player/CDebugConsole.h"
#include "player/CInputRecorder.h"
#include "player/COculusRiftSupport.h"
#include "player/COpenXRHeadset.h"
#include "player/CSimulatedHeadset.h"
#include "player/CInputScript.h"
#include "player/PlayerWindowIdentity.h"
#include "player/CPlayerLog.h"
#include "player/CVantorServices.h"
#include "player/DocumentLoadFailure.h"
#include "player/LoadingScreen.h"
#include "player/PlayerIcon.h"
#include "player/PlayerStateDump.h"
#include "player/ScenePhysics.h"
#include "player/SWindowCaptionState.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptPlayerNatives.h"
#include "scripting/ScriptPreludes.h"
#include "video/CFFmpegVideoStreamControl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace irr
{
namespace
{

// Set by the constructor; the destructor clears it only while it still points to the player being
// destroyed, so a player built later keeps its entry.
CPlayer* Instance = nullptr;

//! The engine generator's own start value, so fixed-step runs draw what a fresh start does.
const s32 FixedRandomSeed = 0x0f0f0f0f;

const c8 DeviceFailureText[] =
    "Could not create device.\nUpdating your 3D drivers or using different settings might help.";

const c8 HeadsetRenderingFailureText[] =
    "The 3D hardware in this system doesn't seem to be capable of rendering for the Oculus "
    "Rift, sorry.";

//! Reads a whole file; false when it cannot be opened.
bool readWholeFile(const c8* path, core::stringc& contents)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // The length is not asked for beforehand, the bytes are gathered until a read returns none. An
    // empty file therefore gives true with empty contents, which applyScriptFile() treats as no
    // script.
    core::array<c8> bytes;
    c8 chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(chunk[i]);
    std::fclose(file);
    contents = core::stringc(bytes.const_pointer(), bytes.size());
    return true;
}

//! Whether the camera's behaviours steer it with the mouse, so that the cursor is hidden.
bool hidesCursor(scene::ICameraSceneNode* camera)
{
    if (!camera)
        return false;
    // One behaviour that looks without a button is enough. A behaviour that needs the button does
    // not end the search, since a later one may still hide the cursor.
    for (scene::ISceneNodeAnimator* behaviour : camera->getAnimators())
    {
        // Looking only while a button is held keeps the cursor.
        if (behaviour->getType() == scene::ESNAT_CAMERA_FPS)
            return true;
        if (auto* fps = dynamic_cast<scene::CTarnoAnimatorCameraFPS*>(behaviour))
            if (!fps->getLookOnlyWhenMouseDown())
                return true;
        if (auto* viewer = dynamic_cast<scene::CTarnoAnimatorCameraModelViewer*>(behaviour))
            if (!viewer->getLookOnlyWhenMouseDown())
                return true;
    }
    return false;
}

//! The script handler's button number for a mouse button event, or -1 for other events.
s32 mouseButton(EMOUSE_INPUT_EVENT event, bool released)
{
    // The engine numbers the left, right and middle press events 0 to 2 and the release events 3
    // to 5, so the distance from the first one is the button. Middle release: 5 - 3 = 2 when
    // releases are asked for, but 5 - 0 = 5, hence -1, when presses are.
    const s32 first = released ? EMIE_LMOUSE_LEFT_UP : EMIE_LMOUSE_PRESSED_DOWN;
    const s32 button = s32(event) - first;
    return button >= 0 && button <= 2 ? button : -1;
}

} // namespace

// Each step uses what the earlier ones left behind, so their order matters. An early return leaves
// Device, Document and Services null, and the object can still be asked for its exit status and
// destroyed.
CPlayer::CPlayer(const SPlayerOptions& options, const core::stringc& executablePath,
                 const DeviceFactory& createDevice)
    : DebugMode(options.Debug),
      VideoStreams(
          [this](const c8* fileName) -> video::IVideoStreamControl* {
              // Runs when a stream is first wanted, not here, so it sees the Device and
              // SoundEngine of that moment. SoundEngine may be null then, when no audio could be
              // mixed.
              return Device ? new video::CFFmpegVideoStreamControl(Device, SoundEngine, fileName)
                            : nullptr;
          }),
      Options(options)
{
    // Assigned before the other steps so that getInstance() already answers while the start-up
    // scripts run.
    Instance = this;
    if (!Options.LogPath.empty())
    {
        // Opened before the other steps so that their failures are logged. A log that cannot be
        // opened is said on stderr but does not change the exit status.
        Log = new CPlayerLog(Options.LogPath.c_str());
        if (!Log->isOpen())
            std::fprintf(stderr, "Could not open the log file %s\n", Options.LogPath.c_str());
    }

    // Fills Settings, which the desktop size, the headset test and the device parameters below all
    // read.
    readTrailer(executablePath);
    applyDesktopResolution();
    if (Options.HeadMountedDisplay || Options.SimulatedHeadset ||
        (Settings.Flags & EPSF_HEAD_MOUNTED_DISPLAY))
    {
        detectHeadset();
        // The user chose to cancel, so no device is opened; getExitStatus() still gives 0 for this
        // case.
        if (Headset && Headset->isQuitRequested())
            return;
    }
    if (!openDevice(createDevice))
        return;
    // Opened while the loading screen is drawn, which takes as long.
    sound::CSoundDeviceOpener soundOutput;
    // Before anything else adds a material renderer, so that the ids come out fixed.
    video::registerTarnoMaterialTypes(Device);
    if (HMDActive && !Headset->initRendering(Device))
    {
        // Play goes on in the window: with this flag off, drawFrame() takes the monitor path and
        // F11 no longer reaches the headset.
        HMDActive = false;
        platform::showMessageBox(HeadsetRenderingFailureText, "");
        logLine(HeadsetRenderingFailureText);
    }
    const video::SExposedVideoData& window = Device->getVideoDriver()->getExposedVideoData();
    platform::focusWindowWithoutWindowManager(window);
    platform::setWindowIdentity(window, PlayerWindowInstance, PlayerWindowClass);
    setWindowIcon();
    // Comes before the document is loaded, so that times and random numbers used while loading
    // already follow the fixed clock and seed.
    startFixedStep();

    drawLoadingScreen(Device, Settings);
    updateWindowCaption(true);

    // Without an audio device the engine plays silently; only when OpenAL cannot mix at
    // all does the player run without one (said on the log).
    SoundEngine = sound::CSoundEngine::create(Device, soundOutput);
    Services = new vantor::CVantorServices(Device, SoundEngine);
    Services->setControlInterface(this);
    Variables = new CTarnoVariableStore(Services->getSettingsStore(), SoundEngine);
    Document = new CTarnoDocument(Device, SoundEngine);
    // Collects what the loader has to say, the embedded scripts included. It is detached from the
    // document after loading but kept until runStartupScripts() has read those scripts from it.
    CTarnoWarningAndErrorReceiver* receiver = new CTarnoWarningAndErrorReceiver();
    Document->setWarningReceiver(receiver);
    loadDocument();
    Document->setWarningReceiver(nullptr);

    // Known only once the document is loaded, and needed before activateScene(), because
    // createPhysics() looks at this flag for the first scene.
    PhysicsEnabled = Document->getPublishSettings().isPhysicsEnabled();
    if (HMDActive)
        Headset->setWorldScale(Document->getPublishSettings().Hmd.Scale);
    NetworkSupport = Services->createNetworkSupport();
    Services->setDocument(Document);
    if (DebugMode)
    {
        // The size comes from the same parameters the device was asked for, adjusted for the
        // headset while one is active.
        Console = new CDebugConsole(Device->getGUIEnvironment(),
                                    makeCreationParameters().WindowSize, HMDActive);
        // Also lets Escape close the window, see OnEvent().
        ConsoleEnabled = true;
    }
    updateWindowCaption(false);

    // Shown before the scripts run, so that the script engine they start gets an active scene
    // manager from createScriptEngine().
    activateScene(Document->getCurrentScene());
    applyScriptFile();
    runStartupScripts(receiver);
    receiver->drop();

    if (!Options.InputPath.empty())
    {
        Input = new CInputScript();
        // A script that loads may still have lines that do not parse; those are said too.
        core::stringc error;
        Input->load(Options.InputPath.c_str(), error);
        if (!error.empty())
            logLine(error.c_str());
    }
    if (!Options.RecordPath.empty())
        openRecording();
}

// Leaves Device set and returns true, or says why not and returns false. Both failures end in exit
// status 1: a missing display through reportFailure(), a refused device because Device stays null.
bool CPlayer::openDevice(const DeviceFactory& factory)
{
    const SIrrlichtCreationParameters parameters = makeCreationParameters();
    // Held until the device has connected too, so that a bare X server does not reset
    // in between and keep the device waiting.
    platform::CX11DisplayConnection display;
    core::stringc noDisplay;
    // The null driver draws nothing and needs no X server, so it skips the display test and can
    // run without one.
    if (parameters.DriverType != video::EDT_NULL && !display.open(noDisplay))
    {
        // Said once here, instead of once per fall-back round in the log only.
        reportFailure(core::stringc("Could not create device: ") + noDisplay);
        return false;
    }
    Device = createDeviceWithFallback(parameters, !HMDActive, factory);
    if (Device)
        return true;
    platform::showMessageBox(DeviceFailureText, "");
    logLine(DeviceFailureText);
    return false;
}

void CPlayer::openRecording()
{
    // Called at the end of the constructor, so events from start-up are not recorded. When the
    // file cannot be opened, Recorder goes back to null, which OnEvent() reads as not recording;
    // play goes on, but the exit status becomes 1.
    Recorder = new CInputRecorder();
    if (Recorder->open(Options.RecordPath.c_str()))
        return;
    delete Recorder;
    Recorder = nullptr;
    reportFailure(core::stringc("Could not write the input recording ") + Options.RecordPath);
}

CPlayer::~CPlayer()
{
    // Services is reference counted and may have other holders, so it must forget the player
    // before anything below is released.
    if (Services)
        Services->setControlInterface(nullptr);
    // Scene managers outlive the player while the document is released.
    for (u32 i = 0; i < InitializedScenes.getCount(); ++i)
        if (scene::CTarnoSceneManager* tarno =
                scene::CTarnoSceneManager::from(InitializedScenes.get(i).Scene->getSceneManager()))
            tarno->setDeletionCallback(nullptr);
    delete Console;
    // A slot can be null, since registerActionHandler() gives a null list a handle as well.
    for (u32 i = 0; i < ActionHandlers.size(); ++i)
        if (ActionHandlers[i])
            ActionHandlers[i]->drop();
    if (BehaviorEventReceiver)
        BehaviorEventReceiver->drop();
    // Built on the settings store of Services and on the sound engine, so it goes before both of
    // them.
    delete Variables;
    // The streams were created with the device and the sound engine and have to be gone before
    // those are dropped.
    VideoStreams.clear();
    if (PendingCamera)
        PendingCamera->drop();
    if (Headset)
        Headset->drop();
    if (SoundEngine)
        SoundEngine->drop();
    if (ActiveSceneManager)
        ActiveSceneManager->drop();
    if (ScriptEngine)
        ScriptEngine->drop();
    if (Device)
        Device->drop();
    if (Services)
        Services->drop();
    if (NetworkSupport)
        NetworkSupport->drop();
    if (ExecutableFile)
        ExecutableFile->drop();
    if (Document)
        Document->drop();
    // The step is shared by the whole process, not held by the player. Cleared here, it leaves a
    // player created afterwards on the real clock.
    if (Options.FixedStepMs)
        CTarnoRealTime::setFixedStep(0);
    delete Input;
    delete Recorder;
    delete Log;
    if (Instance == this)
        Instance = nullptr;
}

int CPlayer::getExitStatus() const
{
    // Cancelling at the headset question counts as success although no device exists. Without a
    // cancel a missing device gives 1, and a reported failure gives 1 even when frames were drawn.
    const bool cancelled = Headset && Headset->isQuitRequested();
    return (Device || cancelled) && !Failed ? 0 : 1;
}

CPlayer* CPlayer::getInstance()
{
    return Instance;
}

void CPlayer::readTrailer(const core::stringc& executablePath)
{
    // Defaults come first, so that an empty executable path still leaves usable settings.
    Settings.setDefaults();
    ExecutablePath = executablePath;
    if (executablePath.empty())
        return;
    // Kept open for the player's lifetime, because openArchive() reads the appended document
    // through it, at start-up and again for every scene reload.
    ExecutableFile = platform::CPosixReadFile::open(executablePath);
    HasTrailer = Settings.read(ExecutableFile);
}

void CPlayer::applyDesktopResolution()
{
    // Running windowed on request wins over the document's wish for the desktop size.
    if (!(Settings.Flags & EPSF_DESKTOP_RESOLUTION) || Options.Windowed)
        return;
    // The engine's null device knows no desktop on X11, so the screen is asked directly.
    const core::dimension2du desktop = platform::getDesktopResolution();
    // A size of 0 in either direction means the screen could not be asked, and the size from the
    // settings stays.
    if (desktop.Width > 0 && desktop.Height > 0)
    {
        Settings.WindowWidth = s32(desktop.Width);
        Settings.WindowHeight = s32(desktop.Height);
    }
}

// Builds the parameters from the settings, with the command line's choices on top. It is used
// twice, for the device and for the console's size, and its result depends on HMDActive at the
// time of the call.
SIrrlichtCreationParameters CPlayer::makeCreationParameters() const
{
    SIrrlichtCreationParameters parameters;
    // A negative option means that none was given; 0 cannot serve for that, as it is the null
    // driver.
    parameters.DriverType =
        video::E_DRIVER_TYPE(Options.DriverType >= 0 ? Options.DriverType : Settings.DriverType);
    // Negative sizes are raised to 0 before the conversion; -1 would otherwise become 4294967295.
    parameters.WindowSize = core::dimension2du(u32(core::max_(Settings.WindowWidth, 0)),
                                               u32(core::max_(Settings.WindowHeight, 0)));
    parameters.Bits = Settings.ColourBits;
    parameters.ZBufferBits = Settings.ZBits;
    parameters.Fullscreen = Settings.FullScreen && !Options.Windowed;
    parameters.Stencilbuffer = Settings.Stencil;
    parameters.Vsync = Settings.VSync;
    parameters.AntiAlias = Settings.AntiAlias ? 1 : 0;
    parameters.WithAlphaChannel = false;
    parameters.IgnoreInput = false;
    parameters.Stereobuffer = false;
    // The player receives events, log lines included, while the device is still being created.
    // OnEvent() must therefore cope with a null Device.
    parameters.EventReceiver = const_cast<CPlayer*>(this);
    parameters.WindowId = nullptr;
    // Done last, so that what the headset needs replaces the values set above.
    if (HMDActive)
        Headset->adjustCreationParameters(parameters);
    return parameters;
}

bool CPlayer::isAutomated() const
{
    // One of these is enough, even just a document or log path. detectHeadset() then goes on
    // without asking, as a message box would wait for an answer that nobody gives. The driver type
    // counts from 0 on, because 0 is the null driver.
    return Options.SimulatedHeadset || Options.FrameLimit || Options.FixedStepMs ||
           Options.DriverType >= 0 || !Options.DocumentPath.empty() || !Options.InputPath.empty() ||
           !Options.DumpStatePath.empty() || !Options.LogPath.empty() ||
           !Options.FirstFrameTimePath.empty();
}

void CPlayer::detectHeadset()
{
    IHeadsetBackend* backend = nullptr;
    // Kept beside the general pointer so that the callback can ask for the reason of a failure; it
    // stays null for the simulated headset, which has none to give.
    COpenXRHeadset* openXR = nullptr;
    if (Options.SimulatedHeadset)
    {
        auto* simulated = new CSimulatedHeadset();
        simulated->setHeadOrientation(Options.HeadOrientation);
        backend = simulated;
    }
    else
        backend = openXR = new COpenXRHeadset();
    Headset = new COculusRiftSupport(backend);
    // Gives up the reference from creation. The callback still uses openXR after this, so it
    // relies on Headset holding the backend.
    backend->drop();
    HMDActive = Headset->detect(
        [this, openXR](const c8* text)
        {
            // Read inside the callback, so that after another try it is the reason of the latest
            // attempt.
            const core::stringc why = openXR ? openXR->getFailure() : core::stringc();
            if (isAutomated())
            {
                // Runs that nobody watches go on at once, on the monitor.
                const core::stringc line =
                    core::stringc("Head-mounted display not found, playing on the monitor") +
                    (why.empty() ? core::stringc() : core::stringc(" (") + why + ")");
                std::fprintf(stderr, "%s\n", line.c_str());
                logLine(line.c_str());
                return COculusRiftSupport::EDA_CONTINUE;
            }
            switch (platform::askCancelTryAgainContinue(text, "Oculus Rift Detection"))
            {
            case platform::EMBA_CANCEL:
                return COculusRiftSupport::EDA_CANCEL;
            case platform::EMBA_TRY_AGAIN:
                return COculusRiftSupport::EDA_TRY_AGAIN;
            default:
                return COculusRiftSupport::EDA_CONTINUE;
            }
        });
}

void CPlayer::setWindowIcon()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    // Other drivers, the null driver among them, go without an icon.
    if (driver->getDriverType() != video::EDT_OPENGL)
        return;
    // The last argument keeps the file from freeing the bytes when it is dropped: they are part of
    // the program, not heap memory. The cast is there only because the call takes a pointer to
    // non-const data.
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        const_cast<u8*>(PlayerIconPng), s32(PlayerIconPngSize), "quillstone-player.png", false);
    video::IImage* icon = driver->createImageFromFile(file);
    file->drop();
    if (!icon)
        return;
    platform::setWindowIcon(driver->getExposedVideoData(), icon);
    icon->drop();
}

void CPlayer::startFixedStep()
{
    if (!Options.FixedStepMs)
        return;
    ITimer* timer = Device->getTimer();
    // Stopped, the timer moves only when finishFrame() sets it. With a step of 20 the first frame
    // is drawn at 0, the second at 20 and the third at 40, however long each takes.
    timer->stop();
    timer->setTime(0);
    CTarnoRealTime::setFixedStep(Options.FixedStepMs);
    // Random positions, clone ids and particles all draw from this one generator.
    Device->getRandomizer()->reset(FixedRandomSeed);
}

void CPlayer::mountDocumentFolder()
{
    // A document named on the command line decides the folder; otherwise it is the executable's.
    // For /data/show/main the folder /data/show is mounted.
    const core::stringc& document =
        Options.DocumentPath.empty() ? ExecutablePath : Options.DocumentPath;
    if (document.empty())
        return;
    // Files the document names are found beside it, looked up one by one when asked for.
    io::IFileSystem* fileSystem = Device->getFileSystem();
    // The file system takes over the creation reference: this overload does not grab.
    fileSystem->addFileArchive(new platform::CFolderLookupArchive(
        fileSystem->getFileDir(fileSystem->getAbsolutePath(document.c_str()))));
}

// Returns a reader the caller must drop, or null. Null with a filled failure is an error, while
// null with an empty failure means that there is no document to open, which loadDocument() accepts
// silently.
io::IReadFile* CPlayer::openArchive(core::stringc& failure)
{
    if (!Options.DocumentPath.empty())
    {
        // Named without its folder, as the appended document is, so that the names the
        // document stores reach the engine as they are.
        const io::path path = Options.DocumentPath.c_str();
        io::IReadFile* file =
            platform::CPosixReadFile::open(path, Device->getFileSystem()->getFileBasename(path));
        if (!file)
            failure = core::stringc("Could not open the document ") + Options.DocumentPath + ": " +
                      std::strerror(errno);
        return file;
    }
    // An executable without an appended document is no failure, so the text stays empty.
    if (!HasTrailer || !ExecutableFile)
        return nullptr;
    long offset = 0;
    long size = 0;
    // Checks the area against the executable's real length, so that a trailer pointing beyond the
    // file ends in a message and not in a read past its end.
    if (!Settings.archiveArea(ExecutableFile->getSize(), offset, size))
    {
        failure = core::stringc("Could not read ") + describeDocument() +
                  ": it lies outside the executable";
        return nullptr;
    }
    ExecutableFile->seek(offset);
    // The reader is a window on ExecutableFile, where position 0 is the document's first byte and
    // the end is its last, so the loader sees a file of its own.
    return Device->getFileSystem()->createLimitReadFile("archive", ExecutableFile, offset, size);
}

core::stringc CPlayer::describeDocument() const
{
    if (!Options.DocumentPath.empty())
        return core::stringc("the document ") + Options.DocumentPath;
    return core::stringc("the document appended to ") + ExecutablePath;
}

// A document that cannot be loaded does not stop the player: the reason is logged, shown in the
// window and turned into exit status 1, and the run goes on.
void CPlayer::loadDocument()
{
    // Mounted before loading, so that files the document names can be found while it is read.
    mountDocumentFolder();
    core::stringc failure;
    io::IReadFile* archive = openArchive(failure);
    if (archive)
    {
        const s32 result = Document->load(archive, nullptr);
        // The description is made from the archive, so it has to come before the drop below.
        if (result != CTarnoDocument::LOAD_OK)
            failure = core::stringc("Could not read ") + describeDocument() + ": " +
                      describeLoadFailure(result, archive);
        archive->drop();
    }
    // Covers a successful load as well as a player without any document.
    if (failure.empty())
        return;
    reportFailure(failure);
    showFailureText(failure);
}

// Gives null while there is no device. Code that must not start an engine for nothing, such as
// OnEvent() and drawFrame(), tests ScriptEngine itself and does not call this.
IScriptEngine* CPlayer::getScriptEngine()
{
    // Documents without scripts never start the JavaScript engine; what an engine started
    // later sees is what it would have seen from the start: the preludes only define
    // functions, and handlers and frame functions come from scripts.
    if (!ScriptEngine && Device)
        createScriptEngine();
    return ScriptEngine;
}

void CPlayer::createScriptEngine()
{
    // Assigned before the natives and preludes are set up, so that a call to getScriptEngine() in
    // between returns this engine and does not make a second one.
    ScriptEngine = new CSpidermonkeyScriptEngine(Device, SoundEngine, true, true, false);
    registerPlayerScriptNatives(ScriptEngine);
    for (const c8* prelude : {frameEventPrelude(), httpCallbackPrelude(), shaderCallbackPrelude()})
        ScriptEngine->executeCode(prelude);
    // activateScene() passes the scene manager on only to an engine that already exists; one
    // started later catches up here.
    if (ActiveSceneManager)
        ScriptEngine->setSceneManager(ActiveSceneManager);
}

// Runs after the document is loaded and before the start-up scripts, so that the file's text takes
// the place of the document's global script in time. A file that cannot be read gives a warning
// only, and the document keeps its own script.
void CPlayer::applyScriptFile()
{
    if (!Options.HasScript)
        return;
    core::stringc contents;
    if (!readWholeFile(Options.ScriptPath.c_str(), contents))
    {
        core::stringw text = L"Warning: could not open script file ";
        text += platform::decodeUtf8(Options.ScriptPath.c_str());
        printToConsole(text.c_str(), false);
        return;
    }
    if (!contents.empty())
        Document->setGlobalScript(contents);
}

void CPlayer::runStartupScripts(CTarnoWarningAndErrorReceiver* receiver)
{
    // The global script runs first, so the embedded ones can use what it defines. The first script
    // to run is what starts the engine.
    if (!Document->getGlobalScript().empty())
        getScriptEngine()->executeCode(Document->getGlobalScript().c_str(), "script");
    for (u32 i = 0; i < receiver->getEntryCount(); ++i)
    {
        const CTarnoWarningData* entry = receiver->getEntry(s32(i));
        // The receiver also holds plain warnings; those are not code and are passed over.
        if (entry->Kind == CTarnoWarningAndErrorReceiver::EmbeddedScript)
            getScriptEngine()->executeCode(entry->Text.c_str(), entry->Name.c_str());
    }
}

// Makes a scene the active one, and prepares it when it has not been shown yet. Null is ignored,
// so switchToScene() can pass on the result of findScene() unchecked.
void CPlayer::activateScene(CTarnoScene* scene)
{
    if (!scene)
        return;
    ActiveScene = scene;
    setActiveSceneManager(scene->getSceneManager());
    // Streams still playing go on in the new scene.
    VideoStreams.removeFinished();
    // Everything below works on the scene manager, so a scene without one stops here.
    if (!ActiveSceneManager)
        return;
    if (ScriptEngine)
        ScriptEngine->setSceneManager(ActiveSceneManager);
    // An entry exists once createPhysics() has run for the scene. Going from A to B and back to A
    // therefore prepares A and B once each, and the return only restores A's pointers and cursor.
    if (const CInitializedScenes::SInitializedSceneData* entry = InitializedScenes.find(scene))
    {
        // Shown before: everything stays as it was left, the camera included.
        WorldSelector = entry->WorldSelector;
        PhysicsSimulation = entry->PhysicsSimulation;
        Device->getCursorControl()->setVisible(!hidesCursor(ActiveSceneManager->getActiveCamera()));
        return;
    }
    prepareFirstShowing(scene);
}

// Sets up what a scene needs once: the world selector for collisions, the gravity, a camera and
// the physics. createPhysics() enters it in InitializedScenes, so later showings skip all this.
void CPlayer::prepareFirstShowing(CTarnoScene* scene)
{
    scene::IMetaTriangleSelector* selector = scene->createWorldTriangleSelector(true);
    if (scene::CTarnoSceneManager* tarno = scene::CTarnoSceneManager::from(ActiveSceneManager))
    {
        tarno->setWorldCollisionSelector(selector);
        // Collision responses read the scene's gravity from its manager.
        tarno->setGravity(scene->getGravity());
    }
    scene::CTarnoBehaviourServices::setWorldTriangleSelector(ActiveSceneManager->getRootSceneNode(),
                                                             selector);
    showStartCamera(scene);
    createPhysics(scene, selector);
    // A plain pointer without a reference of its own. It relies on the entry in InitializedScenes
    // to keep the selector alive after the drop below, which is why reloadScene() clears it before
    // removing the entry.
    WorldSelector = selector;
    if (selector)
        selector->drop();
}

void CPlayer::createPhysics(CTarnoScene* scene, scene::ITriangleSelector* worldSelector)
{
    physics::IPhysicsSimulation* simulation =
        PhysicsEnabled ? createScenePhysics(Services, scene, worldSelector) : nullptr;
    // Entered even when there is no simulation, since the entry is also what marks the scene as
    // shown. It has to come before the drop below, because PhysicsSimulation is a plain pointer
    // that relies on the entry's reference.
    InitializedScenes.add(scene, worldSelector, simulation);
    PhysicsSimulation = simulation;
    if (!simulation)
        return;
    simulation->drop();
    // Asked for only when there is a simulation, which OnDeleteSceneNode() has to clear of deleted
    // nodes.
    if (scene::CTarnoSceneManager* tarno = scene::CTarnoSceneManager::from(ActiveSceneManager))
        tarno->setDeletionCallback(this);
}

// Uses the document's start camera when there is one. Otherwise it makes a free-look camera,
// placed at the scene's default view if it has one and else at the origin looking along z.
void CPlayer::showStartCamera(CTarnoScene* scene)
{
    gui::ICursorControl* cursor = Device->getCursorControl();
    if (scene::ISceneNode* start = scene->findStartCamera())
    {
        // The cast is unchecked, so findStartCamera() must return nothing but cameras.
        scene::ICameraSceneNode* camera = static_cast<scene::ICameraSceneNode*>(start);
        camera->setInputReceiverEnabled(true);
        ActiveSceneManager->setActiveCamera(camera);
        cursor->setVisible(!hidesCursor(camera));
        return;
    }
    scene::ICameraSceneNode* camera =
        new CTarnoCameraSceneNode(ActiveSceneManager->getRootSceneNode(), ActiveSceneManager, -1,
                                  core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->setInputReceiverEnabled(true);
    if (scene::ISceneNodeAnimator* look = scene::CTarnoBehaviourFactory::create(
            scene::ETBT_CAMERA_FPS, ActiveSceneManager, cursor))
    {
        camera->addAnimator(look);
        look->drop();
    }
    core::vector3df position;
    core::vector3df target;
    // False leaves the position and target given at creation in force.
    if (scene->getDefaultCameraView(position, target))
    {
        camera->setPosition(position);
        camera->setTarget(target);
    }
    ActiveSceneManager->setActiveCamera(camera);
    // The root node holds the camera as its child; only the reference from creation is given up.
    camera->drop();
    cursor->setVisible(false);
}

// Returns the first scene with exactly this name. A null name gives null silently, an unknown one
// null with a line on the console.
CTarnoScene* CPlayer::findScene(const c8* sceneName)
{
    if (!Document || !sceneName)
        return nullptr;
    for (u32 i = 0; i < Document->getSceneCount(); ++i)
        if (Document->getScene(s32(i))->getName() == sceneName)
            return Document->getScene(s32(i));
    core::stringw text = L"The scene does not exist: ";
    text += platform::decodeUtf8(sceneName);
    printToConsole(text.c_str(), false);
    return nullptr;
}

void CPlayer::switchToScene(const c8* sceneName)
{
    activateScene(findScene(sceneName));
}

// Reads one scene again from the document and forgets what was prepared for it. If it was on
// screen it is prepared and shown anew at once, otherwise when it is next activated.
void CPlayer::reloadScene(const c8* sceneName)
{
    CTarnoScene* scene = findScene(sceneName);
    if (!scene)
        return;
    core::stringc failure;
    io::IReadFile* archive = openArchive(failure);
    if (!archive)
    {
        logLine(failure.c_str());
        return;
    }
    // Settled before the reload, as the scene may have another manager afterwards.
    const bool wasShown = scene->getSceneManager() == ActiveSceneManager;
    const s32 result = Document->reloadSceneFromFile(archive, scene);
    archive->drop();
    if (result != CTarnoDocument::LOAD_OK)
        return;
    if (wasShown)
    {
        // Both point to objects kept by the entry that is removed next and would dangle after it.
        WorldSelector = nullptr;
        PhysicsSimulation = nullptr;
    }
    // Without its entry the scene counts as never shown, so activateScene() builds the selector,
    // camera and physics again from the new nodes.
    InitializedScenes.remove(scene);
    if (scene->getSceneManager())
        scene::CTarnoBehaviourServices::setReloaded(scene->getSceneManager(), true);
    if (wasShown)
        activateScene(scene);
}

IQSVariable* CPlayer::getVariable(const c8* name, bool createIfMissing)
{
    return Variables ? Variables->getVariable(name, createIfMissing, ActiveSceneManager) : nullptr;
}

void CPlayer::onVariableChanged(IQSVariable* variable)
{
    if (Variables)
        Variables->onVariableChanged(variable, ActiveSceneManager);
}

void CPlayer::storeOrLoadVariable(IQSVariable* variable, bool load)
{
    if (Variables)
        Variables->storeOrLoadVariable(variable, load);
}

void CPlayer::setBehaviorEventReceiver(scene::ISceneNodeAnimator* behaviour)
{
    if (BehaviorEventReceiver)
        BehaviorEventReceiver->drop();
    BehaviorEventReceiver = nullptr;
    // Any other behaviour, or null, just leaves the receiver empty. The numbers are compared
    // because the script type comes from another enum than the engine's own types.
    if (behaviour && s32(behaviour->getType()) == scene::ETBT_EXTENSION_SCRIPT)
    {
        behaviour->grab();
        BehaviorEventReceiver = behaviour;
    }
}

s32 CPlayer::registerActionHandler(IQSActionHandler* actionList)
{
    // Looks the list up and enters it in one step; the number of lists so far is the handle used
    // if it is new. With three lists known, a fourth gets 3, and registering it again returns 3
    // and adds nothing.
    const auto known = ActionHandlerIds.emplace(actionList, s32(ActionHandlers.size()));
    if (!known.second)
        return known.first->second;
    if (actionList)
        actionList->grab();
    ActionHandlers.push_back(actionList);
    return known.first->second;
}

video::IVideoStreamControl* CPlayer::getVideoStream(const c8* fileName, bool create,
                                                    IQSActionHandler* finishedActions)
{
    return VideoStreams.get(fileName, create, finishedActions, ActiveSceneManager);
}

void CPlayer::openWebPage(const c8* url)
{
    core::stringw text;
    // Each refusal picks its own text and ends at the printing below; a page that was opened
    // returns without a word. The test for automated runs is narrower than isAutomated(): a
    // document path or a log alone does not keep pages from opening.
    if (!platform::isWebUrl(url))
        text = L"Not opening the web page, only http and https addresses are opened: ";
    else if (Options.FrameLimit || Options.FixedStepMs || !Options.InputPath.empty())
        text = L"Web page not opened in an automated run: ";
    else if (!platform::openInDesktopBrowser(url))
        text = L"Could not start xdg-open for the web page ";
    else
        return;
    text += platform::decodeUtf8(url ? url : "");
    printToConsole(text.c_str(), true);
}

IQSActionHandler* CPlayer::getActionHandler(s32 handle) const
{
    // Null stands for a handle out of range as well as for one registered with a null list, so
    // callers have to check it.
    return handle >= 0 && u32(handle) < ActionHandlers.size() ? ActionHandlers[u32(handle)]
                                                              : nullptr;
}

void CPlayer::setCloseOnEscapePressed(bool close)
{
    // The same flag governs Escape and is part of the caption, which is why the caption is
    // composed again.
    ConsoleEnabled = close;
    updateWindowCaption(false);
}

void CPlayer::setScriptHandlerName(EScriptHandler handler, const c8* name)
{
    // The order must match the values of EScriptHandler, which index this array. A null name
    // clears the handler, since callScriptHandlers() skips empty ones.
    core::stringc* const names[] = {&KeyDownHandler, &KeyUpHandler, &MouseDownHandler,
                                    &MouseUpHandler};
    *names[handler] = name ? name : "";
}

void CPlayer::setActiveSceneManager(scene::ISceneManager* sceneManager)
{
    // The new manager is grabbed before the old one is dropped, so setting the same manager again
    // cannot release it in between.
    if (sceneManager)
        sceneManager->grab();
    if (ActiveSceneManager)
        ActiveSceneManager->drop();
    ActiveSceneManager = sceneManager;
}

void CPlayer::setActiveCamera(scene::ICameraSceneNode* camera)
{
    if (!camera)
        return;
    // Held until applied, so that a camera deleted in the meantime is never touched.
    camera->grab();
    // A later request replaces one not yet applied, so the last camera asked for wins.
    if (PendingCamera)
        PendingCamera->drop();
    PendingCamera = camera;
}

void CPlayer::updateWindowCaption(bool loading)
{
    SWindowCaptionState state;
    state.HasDevice = Device != nullptr;
    state.HasDocument = Document != nullptr;
    if (Document)
    {
        state.Title = Document->getPublishSettings().Title;
        state.ShowFrameRate = Document->getPublishSettings().showsFrameRate();
    }
    state.Loading = loading;
    state.ConsoleEnabled = ConsoleEnabled;
    state.FrameRate = Device ? Device->getVideoDriver()->getFPS() : 0;
    const core::stringc caption = state.compose();
    // Skips the call to the window when nothing changed, which makes it cheap for drawFrame() to
    // come here every frame.
    if (!Device || caption == LastCaption)
        return;
    platform::setWindowTitle(Device->getVideoDriver()->getExposedVideoData(), caption.c_str());
    LastCaption = caption;
}

void CPlayer::printToConsole(const wchar_t* text, bool repeatsAllowed)
{
    if (!text)
        return;
    // Logged whether or not there is a console; without debug mode the log is the only place the
    // text goes.
    logLine(platform::encodeUtf8(text).c_str());
    if (Console)
        Console->print(text, repeatsAllowed);
}

void CPlayer::logLine(const c8* text)
{
    if (Log)
        Log->writeLine(text);
}

void CPlayer::reportFailure(const core::stringc& text)
{
    std::fprintf(stderr, "quillstone-player: %s\n", text.c_str());
    logLine(text.c_str());
    // Ends nothing by itself: the run goes on, and the exit status tells of the failure at the
    // end.
    Failed = true;
}

void CPlayer::showFailureText(const core::stringc& text)
{
    gui::IGUIEnvironment* gui = Device->getGUIEnvironment();
    const core::dimension2du size = Device->getVideoDriver()->getScreenSize();
    // Eight pixels stay free on both sides, so in a window 640 wide the text wraps between 8 and
    // 632. The label belongs to the GUI, which drawFrame() draws only when no headset is active.
    gui::IGUIStaticText* label =
        gui->addStaticText(platform::decodeUtf8(text.c_str()).c_str(),
                           core::recti(8, 0, s32(size.Width) - 8, s32(size.Height)), false, true);
    label->setOverrideColor(video::SColor(0xFFFFFFFF));
    label->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
}

bool CPlayer::OnEvent(const SEvent& event)
{
    // Comes first, so that events consumed further down, such as Escape, are recorded too. A
    // failed write ends the recording, so it is reported once and not for every event after it.
    if (Recorder && !Recorder->record(event, runClockMs()))
    {
        delete Recorder;
        Recorder = nullptr;
        reportFailure(core::stringc("Could not write the input recording ") + Options.RecordPath);
    }
    if (event.EventType == EET_LOG_TEXT_EVENT)
    {
        printToConsole(platform::decodeUtf8(event.LogEvent.Text).c_str(), false);
        // Tells the engine's logger that the line is dealt with, so that it does not print it as
        // well.
        return true;
    }
    // Takes both the press and the release, so neither reaches the scripts or the scene.
    if (ConsoleEnabled && event.EventType == EET_KEY_INPUT_EVENT &&
        event.KeyInput.Key == KEY_ESCAPE)
    {
        if (Device)
            Device->closeDevice();
        return true;
    }
    // Acts on the release, because a held key repeats its press and would switch back and forth.
    // The event still goes on to the scripts and the scene.
    if (HMDActive && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == KEY_F11 &&
        !event.KeyInput.PressedDown)
        Headset->toggleDistortion();
    if (ScriptEngine)
        callScriptHandlers(event);
    return ActiveSceneManager && ActiveSceneManager->postEventFromUser(event);
}

void CPlayer::callScriptHandlers(const SEvent& event)
{
    if (event.EventType == EET_KEY_INPUT_EVENT)
    {
        const core::stringc& name = event.KeyInput.PressedDown ? KeyDownHandler : KeyUpHandler;
        if (!name.empty())
            ScriptEngine->callFunction(name.c_str(), s32(event.KeyInput.Key));
        return;
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return;
    // An event fits at most one of the two passes. Left release is 3: the first pass gives button
    // 0 and calls the mouse-up handler, the second gives -1. Moves and the wheel give -1 in both.
    for (const bool released : {true, false})
    {
        const s32 button = mouseButton(event.MouseInput.Event, released);
        const core::stringc& name = released ? MouseUpHandler : MouseDownHandler;
        if (button >= 0 && !name.empty())
            ScriptEngine->callFunction(name.c_str(), button);
    }
}

void CPlayer::onNetworkRequestFinished(s32 id, const c8* data, u32 length)
{
    // Called for missing data too, with an empty string and length 0, so that the script learns
    // that the request has ended.
    if (ScriptEngine)
        ScriptEngine->callFunction("qstDoHTTPRequestFinishImpl", id, data ? data : "",
                                   data ? length : 0);
}

void CPlayer::OnDeleteSceneNode(scene::ISceneManager* sceneManager, scene::ISceneNode* node)
{
    // PhysicsSimulation belongs to the active scene, so a node of another scene manager must not
    // be looked up in it.
    if (PhysicsSimulation && sceneManager == ActiveSceneManager)
        removeFromStaticWorld(PhysicsSimulation, node);
}

bool CPlayer::isWindowActive() const
{
    // The null driver has no window that could lose the focus. Counted or fixed-step runs
    // must not depend on the focus either: without a window manager nobody gives it.
    return Device->getVideoDriver()->getDriverType() == video::EDT_NULL || Options.FrameLimit ||
           Options.FixedStepMs || Device->isWindowActive();
}

void CPlayer::run()
{
    if (!Device)
        return;
    ITimer* timer = Device->getTimer();
    // Zero point of runClockMs(), by which recorded events are stamped and scripted ones are
    // posted, so both count from the start of the loop and not from the program's.
    RunStartMs = CTarnoRealTime::now(timer);
    Running = true;
    Pacer.start(RunStartMs);
    while (Device->run())
    {
        if (!isWindowActive())
        {
            // Nothing is drawn or counted while another window has the focus, but the loop keeps
            // calling Device->run(), so events are still handled.
            Device->sleep(100);
            continue;
        }
        // A fixed step is a virtual clock: every pass draws a frame.
        if (!Options.FixedStepMs &&
            !Pacer.isFrameDue(CTarnoRealTime::now(timer), HMDActive || VideoStreams.isAnyPlaying()))
        {
            Device->sleep(0);
            continue;
        }
        // Posted before drawing, so that the frame due at this time already shows their effect.
        if (Input)
            Input->postDueEvents(Device, runClockMs());
        drawFrame();
        finishFrame();
        // finishFrame() has counted the frame by now, so a limit of 3 draws exactly three. A limit
        // of 0 means none.
        if (Options.FrameLimit && FrameCount >= Options.FrameLimit)
            break;
    }
    // Written after the loop, whichever way it ended, while the device and the scene are still
    // there.
    if (!Options.DumpStatePath.empty() &&
        !writePlayerStateDump(Options.DumpStatePath.c_str(), Document, ActiveSceneManager,
                              Variables, FrameCount, Device->getTimer()->getTime()))
        reportFailure(core::stringc("Could not write the state dump ") + Options.DumpStatePath);
}

u32 CPlayer::runClockMs() const
{
    // Stays 0 until run() starts the clock.
    return Running ? CTarnoRealTime::now(Device->getTimer()) - RunStartMs : 0;
}

void CPlayer::drawFrame()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    // Black when no scene could be activated, for instance because the document failed to load.
    const video::SColor clearColour =
        ActiveScene ? ActiveScene->getBackgroundColor() : video::SColor(0xFF000000);

    // A scene switch during the frame may replace the active scene manager.
    scene::ISceneManager* sceneManager = ActiveSceneManager;
    // Taken before the network update and the scripts, which can switch scenes. The frame then
    // draws the scene it began with, and this reference keeps its manager alive until the end.
    if (sceneManager)
        sceneManager->grab();
    if (NetworkSupport)
        NetworkSupport->update();

    driver->beginScene(true, true, clearColour);
    VideoStreams.update(ActiveSceneManager);
    if (PhysicsSimulation)
        PhysicsSimulation->update();
    if (HMDActive)
    {
        // Only the scene as both eyes see it reaches the window.
        Headset->renderFrame(sceneManager, clearColour);
    }
    else
    {
        if (sceneManager)
            sceneManager->drawAll();
        if (ScriptEngine)
        {
            // True just for the length of this call, so that code reached from it can tell that a
            // frame function is running.
            InFrameEvent = true;
            ScriptEngine->callFunction("qstInternalCallFrameEventFunctions");
            InFrameEvent = false;
        }
        Device->getGUIEnvironment()->drawAll();
    }
    // The back buffer still holds the frame here; after the swap it is undefined.
    if (!Options.ScreenshotPath.empty() && FrameCount + 1 == Options.FrameLimit)
        writeScreenshot();
    driver->endScene();
    // finishFrame() has not counted yet, so 0 is the first frame. Coming after endScene(), the
    // time includes showing it.
    if (FrameCount == 0 && !Options.FirstFrameTimePath.empty())
        writeFirstFrameTime();

    // Follows the drawing, which brings the camera's absolute position up to date. A camera asked
    // for during the frame takes over after it, so one frame is not drawn with two cameras.
    updateSoundListener();
    applyPendingCamera();
    if (Document->getPublishSettings().showsFrameRate())
        updateWindowCaption(false);
    if (sceneManager)
        sceneManager->drop();
}

void CPlayer::updateSoundListener()
{
    if (!SoundEngine || !ActiveSceneManager)
        return;
    scene::ICameraSceneNode* camera = ActiveSceneManager->getActiveCamera();
    if (!camera)
        return;
    const core::vector3df position = camera->getAbsolutePosition();
    // The direction is the way from the camera to its target and is not normalised: from (0,0,0)
    // to (0,0,100) it is (0,0,100).
    SoundEngine->setListenerPosition(position, camera->getTarget() - position,
                                     camera->getUpVector(), core::vector3df(0, 1, 0));
}

void CPlayer::applyPendingCamera()
{
    // A camera outside the active scene's graph stays pending and is tried again after each frame,
    // so it can still take over once its scene is shown.
    if (!PendingCamera || !ActiveSceneManager ||
        !scene::isInSceneGraph(PendingCamera, ActiveSceneManager))
        return;
    ActiveSceneManager->setActiveCamera(PendingCamera);
    PendingCamera->drop();
    PendingCamera = nullptr;
}

void CPlayer::finishFrame()
{
    ++FrameCount;
    if (Options.FixedStepMs)
    {
        // Moves both clocks by one step after the frame, the device's timer here and the real-time
        // one below, so that they agree. With a step of 20 the timer reads 60 after the third
        // frame.
        ITimer* timer = Device->getTimer();
        timer->setTime(timer->getTime() + Options.FixedStepMs);
        CTarnoRealTime::advanceFrame();
    }
}

void CPlayer::writeFirstFrameTime()
{
    // Read first: opening the file is no part of the start-up measured.
    timespec now;
    // The monotonic clock ignores changes of the date, so a program that started the player can
    // subtract its own reading of this clock.
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The long long factor keeps the product from overflowing where time_t is narrower. 12 s and
    // 500 ns give 12000000500.
    const long long nanoseconds = now.tv_sec * 1000000000LL + now.tv_nsec;
    std::FILE* file = std::fopen(Options.FirstFrameTimePath.c_str(), "w");
    bool written = file && std::fprintf(file, "%lld\n", nanoseconds) > 0;
    // Buffered text may reach the disk only on closing, so a full disk can show here first.
    if (file && std::fclose(file) != 0)
        written = false;
    if (!written)
        reportFailure(core::stringc("Could not write the first frame time ") +
                      Options.FirstFrameTimePath);
}

void CPlayer::writeScreenshot()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::IImage* image = platform::captureBackBuffer(driver);
    // A failed capture gives no image and counts as a failed write. drawFrame() calls this before
    // endScene() on the last frame of the limit: with a limit of 10, when FrameCount is 9.
    const bool written = image && driver->writeImageToFile(image, Options.ScreenshotPath.c_str());
    if (image)
        image->drop();
    if (!written)
        reportFailure(core::stringc("Could not write the screenshot ") + Options.ScreenshotPath);
}

} // namespace irr
