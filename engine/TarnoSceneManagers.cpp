#include "engine/TarnoSceneManagers.h"

namespace irr
{
namespace scene
{

ISceneManager* createTarnoSceneManager(IrrlichtDevice* device)
{
    return device->getSceneManager()->createNewSceneManager(false);
}

} // namespace scene
} // namespace irr
