#include "player/CPlayer.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"
#include "document/CTarnoWarningAndErrorReceiver.h"
#include "engine/CTarnoRealTime.h"
#include "engine/ISoundEngine.h"
#include "engine/TarnoMaterialTypes.h"
#include "net/INetworkSupport.h"
#include "platform/BackBufferCapture.h"
#include "platform/CPosixReadFile.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "platform/X11Window.h"
#include "player/CInputScript.h"
#include "player/CPlayerLog.h"
#include "player/CVantorServices.h"
#include "player/LoadingScreen.h"
#include "player/PlayerIcon.h"
#include "player/PlayerStateDump.h"
#include "player/SWindowCaptionState.h"
#include "scripting/IScriptEngine.h"

#include <cstdio>

namespace irr
{
namespace
{

CPlayer* Instance = nullptr;

const c8 DeviceFailureText[] =
    "Could not create device.\nUpdating your 3D drivers or using different settings might help.";

bool isInSceneGraph(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
    scene::ISceneNode* root = sceneManager->getRootSceneNode();
    for (; node; node = node->getParent())
        if (node == root)
            return true;
    return false;
}

//! Reads a whole file; false when it cannot be opened.
bool readWholeFile(const c8* path, core::stringc& contents)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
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

} // namespace

CPlayer::CPlayer(const SPlayerOptions& options, const core::stringc& executablePath,
                 const DeviceFactory& createDevice)
    : DebugMode(options.Debug), Options(options)
{
    Instance = this;
    if (!Options.LogPath.empty())
    {
        Log = new CPlayerLog(Options.LogPath.c_str());
        if (!Log->isOpen())
            std::fprintf(stderr, "Could not open the log file %s\n", Options.LogPath.c_str());
    }

    readTrailer(executablePath);
    applyDesktopResolution();
    // Head-mounted display support is a component of its own; without it the display
    // stays off and the device fall-back applies.
    Device = createDeviceWithFallback(makeCreationParameters(), !HMDActive, createDevice);
    if (!Device)
    {
        platform::showMessageBox(DeviceFailureText, "");
        logLine(DeviceFailureText);
        return;
    }
    // Before anything else adds a material renderer, so that the ids come out fixed.
    video::registerTarnoMaterialTypes(Device);
    platform::focusWindowWithoutWindowManager(Device->getVideoDriver()->getExposedVideoData());
    setWindowIcon();
    startFixedStep();

    drawLoadingScreen(Device, Settings);
    updateWindowCaption(true);

    // The sound engine is a component of its own; until it is created here the player
    // runs without sound.
    Services = new vantor::CVantorServices(Device, SoundEngine);
    Document = new CTarnoDocument(Device, SoundEngine);
    CTarnoWarningAndErrorReceiver* receiver = new CTarnoWarningAndErrorReceiver();
    Document->setWarningReceiver(receiver);
    if (io::IReadFile* archive = openArchive())
    {
        // A document that cannot be read leaves the player without a scene: black frames.
        Document->load(archive, nullptr);
        archive->drop();
    }
    Document->setWarningReceiver(nullptr);

    PhysicsEnabled = Document->getPublishSettings().isPhysicsEnabled();
    NetworkSupport = Services->createNetworkSupport();
    Services->setDocument(Document);
    ConsoleEnabled = DebugMode;
    updateWindowCaption(false);

    ScriptEngine = Services->createScriptEngine(true, true);
    activateScene(Document->getCurrentScene());
    applyScriptFile();
    runStartupScripts(receiver);
    receiver->drop();

    if (!Options.InputPath.empty())
    {
        Input = new CInputScript();
        core::stringc error;
        if (!Input->load(Options.InputPath.c_str(), error))
            logLine(error.c_str());
    }
}

CPlayer::~CPlayer()
{
    if (PendingCamera)
        PendingCamera->drop();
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
    if (Options.FixedStepMs)
        CTarnoRealTime::setFixedStep(0);
    delete Input;
    delete Log;
    if (Instance == this)
        Instance = nullptr;
}

CPlayer* CPlayer::getInstance()
{
    return Instance;
}

void CPlayer::readTrailer(const core::stringc& executablePath)
{
    Settings.setDefaults();
    if (executablePath.empty())
        return;
    ExecutableFile = platform::CPosixReadFile::open(executablePath);
    HasTrailer = Settings.read(ExecutableFile);
}

void CPlayer::applyDesktopResolution()
{
    if (!(Settings.Flags & EPSF_DESKTOP_RESOLUTION) || Options.Windowed)
        return;
    // The engine's null device knows no desktop on X11, so the screen is asked directly.
    const core::dimension2du desktop = platform::getDesktopResolution();
    if (desktop.Width > 0 && desktop.Height > 0)
    {
        Settings.WindowWidth = s32(desktop.Width);
        Settings.WindowHeight = s32(desktop.Height);
    }
}

SIrrlichtCreationParameters CPlayer::makeCreationParameters() const
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType =
        video::E_DRIVER_TYPE(Options.DriverType >= 0 ? Options.DriverType : Settings.DriverType);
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
    parameters.EventReceiver = const_cast<CPlayer*>(this);
    parameters.WindowId = nullptr;
    return parameters;
}

void CPlayer::setWindowIcon()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    if (driver->getDriverType() != video::EDT_OPENGL)
        return;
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
    timer->stop();
    timer->setTime(0);
    CTarnoRealTime::setFixedStep(Options.FixedStepMs);
}

io::IReadFile* CPlayer::openArchive()
{
    io::IFileSystem* fileSystem = Device->getFileSystem();
    if (!Options.DocumentPath.empty())
    {
        const io::path path = fileSystem->getAbsolutePath(Options.DocumentPath.c_str());
        io::IReadFile* file = fileSystem->createAndOpenFile(path);
        if (!file)
        {
            logLine((core::stringc("Could not open the document ") + Options.DocumentPath).c_str());
            return nullptr;
        }
        // Files the document names are looked up next to it.
        fileSystem->addFileArchive(fileSystem->getFileDir(path), false, false, io::EFAT_FOLDER);
        return file;
    }
    if (!HasTrailer || !ExecutableFile)
        return nullptr;
    // The archive must lie between the program image and the trailer.
    const long end = ExecutableFile->getSize() - long(SPlayerSettings::Size);
    const long offset = long(Settings.ArchiveOffset);
    if (offset > end)
    {
        logLine("The appended document lies outside the executable.");
        return nullptr;
    }
    const long size = core::min_(long(Settings.ArchiveSize), end - offset);
    ExecutableFile->seek(offset);
    return fileSystem->createLimitReadFile("archive", ExecutableFile, offset, size);
}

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
    if (!ScriptEngine)
        return;
    if (!Document->getGlobalScript().empty())
        ScriptEngine->executeCode(Document->getGlobalScript().c_str(), "script");
    for (u32 i = 0; i < receiver->getEntryCount(); ++i)
    {
        const CTarnoWarningData* entry = receiver->getEntry(s32(i));
        if (entry->Kind == CTarnoWarningAndErrorReceiver::EmbeddedScript)
            ScriptEngine->executeCode(entry->Text.c_str(), entry->Name.c_str());
    }
}

void CPlayer::activateScene(CTarnoScene* scene)
{
    if (!scene)
        return;
    ActiveScene = scene;
    setActiveSceneManager(scene->getSceneManager());
    if (!ActiveSceneManager)
        return;
    if (ScriptEngine)
        ScriptEngine->setSceneManager(ActiveSceneManager);
    if (ActiveSceneManager->getActiveCamera())
        return;
    if (scene::ISceneNode* start = scene->findStartCamera())
    {
        ActiveSceneManager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(start));
        return;
    }
    scene::ICameraSceneNode* camera = ActiveSceneManager->addCameraSceneNode(
        nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
    if (scene->getType() == 0)
    {
        const CTarno3DScene* scene3D = static_cast<const CTarno3DScene*>(scene);
        camera->setPosition(scene3D->DefaultCameraPosition);
        camera->setTarget(scene3D->DefaultCameraTarget);
    }
}

void CPlayer::setActiveSceneManager(scene::ISceneManager* sceneManager)
{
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
    if (!Device || caption == LastCaption)
        return;
    Device->setWindowCaption(platform::decodeUtf8(caption.c_str()).c_str());
    LastCaption = caption;
}

void CPlayer::printToConsole(const wchar_t* text, bool repeatsAllowed)
{
    logLine(platform::encodeUtf8(text).c_str());
}

void CPlayer::logLine(const c8* text)
{
    if (Log)
        Log->writeLine(text);
}

bool CPlayer::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_LOG_TEXT_EVENT)
    {
        printToConsole(platform::decodeUtf8(event.LogEvent.Text).c_str(), false);
        return true;
    }
    if (ConsoleEnabled && event.EventType == EET_KEY_INPUT_EVENT &&
        event.KeyInput.Key == KEY_ESCAPE)
    {
        if (Device)
            Device->closeDevice();
        return true;
    }
    return ActiveSceneManager && ActiveSceneManager->postEventFromUser(event);
}

void CPlayer::onNetworkRequestFinished(s32 id, const c8* data, u32 length)
{
    if (ScriptEngine)
        ScriptEngine->callFunction("qstDoHTTPRequestFinishImpl", id, data ? data : "",
                                   data ? length : 0);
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
    const u32 startTime = CTarnoRealTime::now(timer);
    Pacer.start(startTime);
    while (Device->run())
    {
        if (!isWindowActive())
        {
            Device->sleep(100);
            continue;
        }
        // A fixed step is a virtual clock: every pass draws a frame.
        if (!Options.FixedStepMs && !Pacer.isFrameDue(CTarnoRealTime::now(timer), HMDActive))
        {
            Device->sleep(0);
            continue;
        }
        if (Input)
            Input->postDueEvents(Device, CTarnoRealTime::now(timer) - startTime);
        drawFrame();
        finishFrame();
        if (Options.FrameLimit && FrameCount >= Options.FrameLimit)
            break;
    }
    if (!Options.DumpStatePath.empty() &&
        !writePlayerStateDump(Options.DumpStatePath.c_str(), Document, ActiveSceneManager,
                              FrameCount, Device->getTimer()->getTime()))
        logLine((core::stringc("Could not write the state dump ") + Options.DumpStatePath).c_str());
}

void CPlayer::drawFrame()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    const video::SColor clearColour =
        ActiveScene ? ActiveScene->getBackgroundColor() : video::SColor(0xFF000000);

    // A scene switch during the frame may replace the active scene manager.
    scene::ISceneManager* sceneManager = ActiveSceneManager;
    if (sceneManager)
        sceneManager->grab();
    if (NetworkSupport)
        NetworkSupport->update();

    driver->beginScene(true, true, clearColour);
    if (sceneManager)
        sceneManager->drawAll();
    if (ScriptEngine)
    {
        InFrameEvent = true;
        ScriptEngine->callFunction("qstInternalCallFrameEventFunctions");
        InFrameEvent = false;
    }
    Device->getGUIEnvironment()->drawAll();
    // The back buffer still holds the frame here; after the swap it is undefined.
    if (!Options.ScreenshotPath.empty() && FrameCount + 1 == Options.FrameLimit)
        writeScreenshot();
    driver->endScene();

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
    SoundEngine->setListenerPosition(position, camera->getTarget() - position,
                                     camera->getUpVector(), core::vector3df(0, 1, 0));
}

void CPlayer::applyPendingCamera()
{
    if (!PendingCamera || !ActiveSceneManager || !isInSceneGraph(PendingCamera, ActiveSceneManager))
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
        ITimer* timer = Device->getTimer();
        timer->setTime(timer->getTime() + Options.FixedStepMs);
        CTarnoRealTime::advanceFrame();
    }
}

void CPlayer::writeScreenshot()
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::IImage* image = platform::captureBackBuffer(driver);
    const bool written = image && driver->writeImageToFile(image, Options.ScreenshotPath.c_str());
    if (image)
        image->drop();
    if (!written)
        logLine(
            (core::stringc("Could not write the screenshot ") + Options.ScreenshotPath).c_str());
}

} // namespace irr
