#include "engine/IQSPlayerScriptHost.h"

#include "engine/IQSControlInterface.h"

namespace irr
{

IQSPlayerScriptHost* IQSPlayerScriptHost::fromServices()
{
    // The player implements both; a stand-in control interface may not offer this one.
    return dynamic_cast<IQSPlayerScriptHost*>(IQSControlInterface::fromServices());
}

} // namespace irr
