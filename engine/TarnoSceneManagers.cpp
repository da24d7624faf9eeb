/*
 * Builds a CTarnoSceneManager on a fresh stock manager made without copying content, then drops
 * the local reference to the stock one.
 */
#include "engine/TarnoSceneManagers.h"

#include "engine/CTarnoSceneManager.h"

namespace irr
{
namespace scene
{

ISceneManager* createTarnoSceneManager(IrrlichtDevice* device)
{
    ISceneManager* stock = device->getSceneManager()->createNewSceneManager(false);
    ISceneManager* manager = new CTarnoSceneManager(stock, device->getTimer());
    stock->drop();
    return manager;
}

} // namespace scene
} // namespace irr
