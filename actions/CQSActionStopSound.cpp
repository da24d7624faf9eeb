/*
 * Stops all sounds through the held engine; without an engine, a current node, a scene manager or
 * mode 0, nothing happens.
 */
#include "actions/CQSActionStopSound.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ISoundEngine.h"

using namespace irr;

void CQSActionStopSound::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    if (currentNode && sceneManager && SoundEngine.get() && Mode == StopAllMode)
        SoundEngine.get()->stopAllSounds();
}

void CQSActionStopSound::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitInt32("Mode", Mode);
}
