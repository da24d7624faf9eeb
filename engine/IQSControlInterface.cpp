/*
 * Finds the control interface through the shared services object, giving null without one.
 */
#include "engine/IQSControlInterface.h"

#include "engine/VantorServices.h"

IQSControlInterface* IQSControlInterface::fromServices()
{
    irr::vantor::VantorServices* services = irr::vantor::VantorServices::getInstance();
    return services ? services->getControlInterface() : nullptr;
}
