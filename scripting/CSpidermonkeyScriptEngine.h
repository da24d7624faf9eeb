#pragma once

#include "engine/IScriptEngine.h"

#include <memory>

struct JSContext;
class JSObject;

namespace irr
{
namespace sound
{
class ISoundEngine;
}

//! The script engine on SpiderMonkey: one context with one global object on the thread that
//! creates it. SpiderMonkey allows one context per thread, so while one engine lives another
//! made on the same thread stays without a context and runs nothing.
class CSpidermonkeyScriptEngine : public IScriptEngine
{
public:
    //! The device is not grabbed, the sound engine (may be null) is. With registerNatives the
    //! vector3d prelude runs and the scene-node natives are registered. reportAllErrors also
    //! logs exceptions of evaluations that succeeded.
    CSpidermonkeyScriptEngine(IrrlichtDevice* device, sound::ISoundEngine* soundEngine,
                              bool ignored, bool registerNatives, bool reportAllErrors);
    ~CSpidermonkeyScriptEngine() override;
    CSpidermonkeyScriptEngine(const CSpidermonkeyScriptEngine&) = delete;
    CSpidermonkeyScriptEngine& operator=(const CSpidermonkeyScriptEngine&) = delete;

    //! Whether the engine has a context, so that it can run scripts.
    bool isRunning() const;
    //! The sound engine, or null.
    sound::ISoundEngine* getSoundEngine() const { return SoundEngine; }

    void setSceneManager(scene::ISceneManager* sceneManager) override;
    scene::ISceneManager* getSceneManager() override;
    IrrlichtDevice* getDevice() override { return Device; }

    bool executeCode(const c8* code, const c8* sourceName) override;
    bool executeCode(const c8* code) override;
    bool executeFile(io::IReadFile* file) override;
    bool executeFile(const c8* fileName) override;

    bool callFunction(const c8* name) override;
    bool callFunction(const c8* name, s32 argument) override;
    bool callFunction(const c8* name, const c8* argument) override;
    bool callFunction(const c8* name, s32 argument, const c8* data, u32 length) override;

    bool registerNative(NativeHandler handler, const c8* name) override;
    io::IAttributes* getArguments() override;

    void setReturnVector3d(f32 x, f32 y, f32 z) override;
    void setReturnInt(s32 value) override;
    void setReturnBool(bool value) override;
    void setReturnWideString(const wchar_t* text) override;
    void setReturnString(const c8* text) override;
    void setReturnFloat(f32 value) override;
    void setReturnSceneNode(scene::ISceneNode* node) override;

    s32 getNextUniqueId() override { return ++UniqueId; }

    //! The exact value of the current native call's argument at index, when it is a number.
    //! Arguments hold other numbers as f32, too coarse for a 32-bit colour.
    bool getNumberArgument(u32 index, f64& value) const;

    //! How long one script may run before it is stopped with a log line, in milliseconds
    //! (0: no limit; 10 seconds unless set).
    void setScriptTimeLimit(u32 limitMs);

    //! The context, for code that measures the engine against plain SpiderMonkey; null
    //! when the engine is not running.
    JSContext* getContext() const;
    //! The global object (its realm is entered for the engine's life), or null.
    JSObject* getGlobal() const;

    struct SState;

private:
    IrrlichtDevice* Device;
    sound::ISoundEngine* SoundEngine;
    scene::ISceneManager* SceneManager = nullptr;
    bool ReportAllErrors;
    s32 UniqueId = -1;
    std::unique_ptr<SState> State;
};

} // namespace irr
