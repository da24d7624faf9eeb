// Variable and HTTP natives of the player.

#include "actions/IQSVariable.h"
#include "engine/INetworkSupport.h"
#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "scripting/CScriptNativeCall.h"
#include "scripting/ScriptPlayerNativeHandlers.h"

namespace irr
{
namespace playernatives
{

// Looks the variable up by name and returns it in its own type. A wrong argument count, or no
// player, leaves the return value unset, while an unknown name gives 0.
s32 getQuillstoneVariable(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (!call.getControl() || call.getCount() != 1)
        return 0;
    // The false here, against true in setQuillstoneVariable, is paired with a null check because
    // the name may not exist.
    IQSVariable* variable =
        call.getControl()->getVariable(call.getArguments()->getAttributeAsString(0).c_str(), false);
    if (!variable)
    {
        engine->setReturnInt(0);
        return 0;
    }
    if (variable->isString())
        engine->setReturnString(variable->getValueAsString());
    else if (variable->isFloat())
        engine->setReturnFloat(variable->getValueAsFloat());
    else
        engine->setReturnInt(variable->getValueAsInt());
    // Both natives release the reference from getVariable() once they are done with it, so an
    // early return added after the null check has to drop it too.
    variable->drop();
    return 0;
}

s32 setQuillstoneVariable(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    IQSControlInterface* control = call.getControl();
    if (!control || call.getCount() != 2)
        return 0;
    io::IAttributes* arguments = call.getArguments();
    IQSVariable* variable = control->getVariable(arguments->getAttributeAsString(0).c_str(), true);
    if (!variable)
        return 0;
    // The type of the script's value picks the setter: 3 passed as an integer is stored through
    // setValueAsInt(), and whatever is neither integer nor float, such as a boolean, is stored as
    // text.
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
    // The change is announced while this call still holds its reference.
    control->onVariableChanged(variable);
    variable->drop();
    return 0;
}

s32 doHTTPRequest(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    net::INetworkSupport* network =
        call.getControl() ? call.getControl()->getNetworkSupport() : nullptr;
    if (!network || !call.getHost() || call.getCount() != 1)
        return 0;
    const core::stringc url = call.getArguments()->getAttributeAsString(0);
    // The script gets the number startRequest() gives; cancelHTTPRequest() takes such a number. An
    // empty address starts nothing and sets no return value.
    if (!url.empty())
        engine->setReturnInt(
            network->startRequest(url.c_str(), call.getHost()->getNetworkRequestCallback()));
    return 0;
}

s32 cancelHTTPRequest(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    net::INetworkSupport* network =
        call.getControl() ? call.getControl()->getNetworkSupport() : nullptr;
    if (network && call.getCount() == 1)
        network->cancelRequest(call.getArguments()->getAttributeAsInt(0));
    return 0;
}

} // namespace playernatives
} // namespace irr
