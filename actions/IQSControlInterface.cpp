/*
 * Fetches the control interface from the services singleton, or null while there is none.
 */
#include "actions/IQSControlInterface.h"

#include "player/CVantorServices.h"

IQSControlInterface* IQSControlInterface::fromServices()
{
    irr::vantor::CVantorServices* services = irr::vantor::CVantorServices::getInstance();
    return services ? services->getControlInterface() : nullptr;
}
