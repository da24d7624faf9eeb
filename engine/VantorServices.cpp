#include "engine/VantorServices.h"

namespace irr
{
namespace vantor
{
namespace
{

VantorServices* Instance = nullptr;
u32 LiveCount = 0;

} // namespace

VantorServices::VantorServices()
{
    Instance = this;
    ++LiveCount;
}

VantorServices::~VantorServices()
{
    // Cleared with the last one, and with the one it points to so that it never dangles.
    if (--LiveCount == 0 || Instance == this)
        Instance = nullptr;
}

VantorServices* VantorServices::getInstance()
{
    return Instance;
}

IRandomizer* VantorServices::getSharedRandomizer()
{
    IrrlichtDevice* device = Instance ? Instance->getDevice() : nullptr;
    return device ? device->getRandomizer() : nullptr;
}

} // namespace vantor
} // namespace irr
