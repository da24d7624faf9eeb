/*
 * Keeps an ordered list of actions, runs them in that order and copies, edits, saves and loads
 * them. Each entry in the array owns one reference, taken in addAction and given back in
 * removeActionAt or the destructor. New actions come from the factory with this list's sound
 * engine and device, so loading fills in those two first if they are missing.
 */
#include "actions/CQSActionHandler.h"

#include "actions/CQSActionFactory.h"
#include "actions/IQSAction.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/ISoundEngine.h"
#include "record/ETarnoChunkTag.h"

using namespace irr;

CQSActionHandler::CQSActionHandler(sound::ISoundEngine* soundEngine, IrrlichtDevice* device)
    : Device(device)
{
    setSoundEngine(soundEngine);
}

CQSActionHandler::~CQSActionHandler()
{
    for (u32 i = 0; i < Actions.size(); ++i)
        Actions[i]->drop();
    setSoundEngine(nullptr);
}

void CQSActionHandler::setSoundEngine(sound::ISoundEngine* soundEngine)
{
    // Grabbing the new engine before dropping the old one keeps it alive when both are the same
    // object.
    if (soundEngine)
        soundEngine->grab();
    if (SoundEngine)
        SoundEngine->drop();
    SoundEngine = soundEngine;
}

IQSActionHandler* CQSActionHandler::clone() const
{
    // The copy shares the sound engine but starts without a device; readBody can supply one later.
    CQSActionHandler* copy = new CQSActionHandler(SoundEngine, nullptr);
    for (u32 i = 0; i < Actions.size(); ++i)
    {
        // The clone's own reference is dropped once the copy has grabbed it. A null clone is left
        // out of the copy.
        IQSAction* action = Actions[i]->clone();
        copy->addAction(action);
        if (action)
            action->drop();
    }
    return copy;
}

void CQSActionHandler::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    // Actions may remove the node or leave the scene; the references keep both alive until
    // the whole list has run.
    currentNode->grab();
    sceneManager->grab();
    for (u32 i = 0; i < Actions.size(); ++i)
        Actions[i]->execute(currentNode, sceneManager);
    sceneManager->drop();
    currentNode->drop();
}

s32 CQSActionHandler::getActionCount() const
{
    return static_cast<s32>(Actions.size());
}

IQSAction* CQSActionHandler::getAction(s32 index) const
{
    if (index < 0 || index >= getActionCount())
        return nullptr;
    // The pointer is borrowed: no reference is added for the caller.
    return Actions[index];
}

void CQSActionHandler::addAction(IQSAction* action)
{
    if (!action)
        return;
    action->grab();
    Actions.push_back(action);
}

void CQSActionHandler::removeAction(IQSAction* action)
{
    // An action added twice has two entries and two references; one call removes the first entry
    // alone.
    for (u32 i = 0; i < Actions.size(); ++i)
        if (Actions[i] == action)
        {
            removeActionAt(static_cast<s32>(i));
            return;
        }
}

void CQSActionHandler::removeActionAt(s32 index)
{
    if (index < 0 || index >= getActionCount())
        return;
    Actions[index]->drop();
    Actions.erase(index);
}

IQSAction* CQSActionHandler::findActionOfType(s32 type) const
{
    for (u32 i = 0; i < Actions.size(); ++i)
        if (Actions[i]->getType() == type)
            return Actions[i];
    return nullptr;
}

IQSAction* CQSActionHandler::createAction(s32 type)
{
    // The caller owns the result and has to drop it, also after addAction.
    return CQSActionFactory::create(type, SQSActionCreation{SoundEngine, Device});
}

void CQSActionHandler::replaceSceneNodeId(s32 oldId, s32 newId)
{
    for (u32 i = 0; i < Actions.size(); ++i)
        Actions[i]->replaceSceneNodeId(oldId, newId);
}

void CQSActionHandler::writeBody(CTarnoSerializer& writer)
{
    writer.beginChunk(TAG_ACTION_LIST);
    for (u32 i = 0; i < Actions.size(); ++i)
    {
        writer.beginChunk(TAG_ACTION);
        // The type comes before the body because readBody needs it to create the object that reads
        // the rest.
        writer.writeInt32(Actions[i]->getType());
        Actions[i]->writeBody(writer);
        writer.endChunk();
    }
    writer.endChunk();
}

void CQSActionHandler::readBody(CTarnoDeserializer& reader)
{
    // A list already filled keeps its actions here, and actions read below are appended to them.
    if (reader.readChunkHeader() != TAG_ACTION_LIST)
    {
        reader.skipChunk();
        return;
    }
    // Has to happen before the chunks are read, since createAction passes both pointers to the
    // constructors.
    if (!SoundEngine)
        setSoundEngine(reader.getSoundEngine());
    if (!Device)
        Device = reader.getDevice();

    // Each action is left at its chunk's end, whatever its body's reader consumed.
    reader.readNestedChunks(reader.getChunkEnd(),
                            [&](u16 tag)
                            {
                                IQSAction* action =
                                    tag == TAG_ACTION ? createAction(reader.readInt32()) : nullptr;
                                // Chunks with another tag and actions of unknown type are passed
                                // over, and reading goes on with the next chunk.
                                if (!action)
                                    return;
                                action->readBody(reader);
                                addAction(action);
                                // addAction took its own reference, so the one from createAction
                                // is released.
                                action->drop();
                            });
}
