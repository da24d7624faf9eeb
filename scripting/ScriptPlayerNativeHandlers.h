/*
 * Declares the functions that run when a script calls one of the player's natives. They share one
 * signature because registerPlayerScriptNatives stores them in a single table of engine handlers.
 * Arguments are read from the engine and results go back through its setReturn calls, so the s32
 * is not the script's result. A new native needs a declaration here, a definition and a row in
 * that table.
 */
#pragma once

#include <irrlicht.h>

namespace irr
{
class IScriptEngine;

//! The player natives' handlers by group, registered together by registerPlayerScriptNatives.
namespace playernatives
{

// Scene and camera.
s32 cloneSceneNode(IScriptEngine* engine);
s32 switchToScene(IScriptEngine* engine);
// Runs on the root node when the script names no node.
s32 invokeAction(IScriptEngine* engine);
s32 setActiveCamera(IScriptEngine* engine);
s32 getActiveCamera(IScriptEngine* engine);
s32 get3DPosFrom2DPos(IScriptEngine* engine);
s32 get2DPosFrom3DPos(IScriptEngine* engine);
s32 setPhysicsVelocity(IScriptEngine* engine);
s32 aiCommand(IScriptEngine* engine);

// Input, screen and output.
s32 registerBehaviorEventReceiver(IScriptEngine* engine);
s32 registerKeyDownEvent(IScriptEngine* engine);
s32 registerKeyUpEvent(IScriptEngine* engine);
s32 registerMouseDownEvent(IScriptEngine* engine);
s32 registerMouseUpEvent(IScriptEngine* engine);
s32 getMousePosX(IScriptEngine* engine);
s32 getMousePosY(IScriptEngine* engine);
s32 getScreenWidth(IScriptEngine* engine);
s32 getScreenHeight(IScriptEngine* engine);
s32 endProgram(IScriptEngine* engine);
s32 setCloseOnEscapePressed(IScriptEngine* engine);
s32 setCursorVisible(IScriptEngine* engine);
s32 print(IScriptEngine* engine);

// Drawing and shader materials.
s32 drawColoredRectangle(IScriptEngine* engine);
s32 drawTextureRectangle(IScriptEngine* engine);
s32 drawTextureRectangleWithAlpha(IScriptEngine* engine);
s32 createMaterial(IScriptEngine* engine);
// Works only during a shader callback and logs a message otherwise.
s32 setShaderConstant(IScriptEngine* engine);

// Variables and HTTP.
s32 getQuillstoneVariable(IScriptEngine* engine);
s32 setQuillstoneVariable(IScriptEngine* engine);
s32 doHTTPRequest(IScriptEngine* engine);
s32 cancelHTTPRequest(IScriptEngine* engine);

} // namespace playernatives
} // namespace irr
