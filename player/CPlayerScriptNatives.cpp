/*
 * Lets scripts name their input handlers and read or write the variables of the running player.
 * Each native fetches its arguments from the engine as an attribute list, finds the player through
 * CPlayer::getInstance() and drops the list before returning. Results go back through the engine's
 * setReturn calls, not through the function's own return value.
 */
#include "player/CPlayerScriptNatives.h"

#include "actions/IQSVariable.h"
#include "player/CPlayer.h"
#include "engine/IScriptEngine.h"

namespace irr
{
namespace
{

// The handler kind is a template parameter, so each event gets its own function with the plain
// signature the other natives have. Arguments after the first are ignored.
template <CPlayer::EScriptHandler Handler> s32 registerHandler(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    if (CPlayer* player = CPlayer::getInstance())
        if (arguments->getAttributeCount() >= 1)
            player->setScriptHandlerName(Handler, arguments->getAttributeAsString(0).c_str());
    arguments->drop();
    return 0;
}

s32 getQuillstoneVariable(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    CPlayer* player = CPlayer::getInstance();
    // With any other argument count, or without a player, no return value is set.
    if (player && arguments->getAttributeCount() == 1)
    {
        // Passing false keeps a read from creating the variable; an unknown name yields the
        // integer 0.
        IQSVariable* variable =
            player->getVariable(arguments->getAttributeAsString(0).c_str(), false);
        if (!variable)
            engine->setReturnInt(0);
        else if (variable->isString())
            engine->setReturnString(variable->getValueAsString());
        else if (variable->isFloat())
            engine->setReturnFloat(variable->getValueAsFloat());
        else
            engine->setReturnInt(variable->getValueAsInt());
        if (variable)
            variable->drop();
    }
    arguments->drop();
    return 0;
}

s32 setQuillstoneVariable(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    CPlayer* player = CPlayer::getInstance();
    if (player && arguments->getAttributeCount() == 2)
        if (IQSVariable* variable =
                player->getVariable(arguments->getAttributeAsString(0).c_str(), true))
        {
            // The type of the script's value picks the setter: an integer or a float keeps its
            // type, while anything else, such as a boolean, is stored as its text.
            switch (arguments->getAttributeType(1))
            {
            case io::EAT_INT:
                variable->setValueAsInt(arguments->getAttributeAsInt(1));
                break;
            case io::EAT_FLOAT:
                variable->setValueAsFloat(arguments->getAttributeAsFloat(1));
                break;
            default:
                variable->setValueAsString(arguments->getAttributeAsString(1).c_str());
            }
            // The player is told once the new value is in place, and before the drop, while this
            // function still holds its reference.
            player->onVariableChanged(variable);
            variable->drop();
        }
    arguments->drop();
    return 0;
}

} // namespace

void registerPlayerScriptNatives(IScriptEngine* engine)
{
    // The player's other natives (drawing, cameras, HTTP, shaders, physics) join this list
    // in their order.
    engine->registerNative(registerHandler<CPlayer::ESH_KEY_DOWN>, "qstRegisterKeyDownEvent");
    engine->registerNative(registerHandler<CPlayer::ESH_KEY_UP>, "qstRegisterKeyUpEvent");
    engine->registerNative(registerHandler<CPlayer::ESH_MOUSE_DOWN>, "qstRegisterMouseDownEvent");
    engine->registerNative(registerHandler<CPlayer::ESH_MOUSE_UP>, "qstRegisterMouseUpEvent");
    engine->registerNative(getQuillstoneVariable, "qstGetQuillstoneVariable");
    engine->registerNative(setQuillstoneVariable, "qstSetQuillstoneVariable");
}

} // namespace irr
