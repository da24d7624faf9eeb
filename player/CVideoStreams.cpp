/*
 * Keeps the open video streams, looked up by file name, and runs an action list when its stream
 * ends. Each entry owns one reference to its stream and, where given, to its action list and scene
 * manager. get() first discards ended streams, then finds or creates one; update() advances the
 * streams and afterwards runs the lists that came due.
 */
#include "player/CVideoStreams.h"

#include "actions/IQSActionHandler.h"
#include "engine/IVideoStreamControl.h"

#include <cstring>
#include <utility>

namespace irr
{

CVideoStreams::CVideoStreams(StreamFactory createStream) : CreateStream(std::move(createStream)) {}

CVideoStreams::~CVideoStreams()
{
    clear();
}

// The entry's pointers are left dangling, so callers must remove the entry right afterwards.
void CVideoStreams::release(SVideoStreamData& entry)
{
    if (entry.Stream)
    {
        entry.Stream->stop();
        entry.Stream->drop();
    }
    if (entry.FinishedActions)
        entry.FinishedActions->drop();
    if (entry.SceneManager)
        entry.SceneManager->drop();
}

void CVideoStreams::removeFinished()
{
    // Counting down keeps the index right while erasing: removing entry 1 of 3 moves entry 2 into
    // its place, and that one was already checked.
    for (u32 i = Entries.size(); i-- > 0;)
        if (!Entries[i].Stream || Entries[i].Stream->hasEnded())
        {
            release(Entries[i]);
            Entries.erase(i);
        }
}

video::IVideoStreamControl* CVideoStreams::get(const c8* fileName, bool create,
                                               IQSActionHandler* finishedActions,
                                               scene::ISceneManager* activeSceneManager)
{
    // Purging first means an ended movie is opened afresh, not returned, and that the search below
    // meets no null stream.
    removeFinished();
    if (!fileName)
        return nullptr;
    for (u32 i = 0; i < Entries.size(); ++i)
        if (std::strcmp(Entries[i].Stream->getFileName(), fileName) == 0)
            return Entries[i].Stream;
    if (!create)
        return nullptr;
    // The entry takes over the factory's reference, so the caller gets a borrowed pointer. For a
    // stream already open, finishedActions is ignored.
    video::IVideoStreamControl* stream = CreateStream ? CreateStream(fileName) : nullptr;
    if (!stream)
        return nullptr;
    if (finishedActions)
        finishedActions->grab();
    if (activeSceneManager)
        activeSceneManager->grab();
    Entries.push_back({stream, finishedActions, activeSceneManager});
    return stream;
}

void CVideoStreams::update(scene::ISceneManager* activeSceneManager)
{
    // The lists run after every stream has updated: a list that plays or stops a movie
    // changes the entries.
    core::array<IQSActionHandler*> due;
    for (u32 i = 0; i < Entries.size(); ++i)
    {
        SVideoStreamData& entry = Entries[i];
        if (!entry.Stream)
            continue;
        entry.Stream->update();
        // A list runs only while the scene manager it was registered with is active; otherwise it
        // stays in the entry.
        if (entry.FinishedActions && activeSceneManager &&
            entry.SceneManager == activeSceneManager && entry.Stream->hasEnded())
        {
            due.push_back(entry.FinishedActions);
            // The reference moves to due, so the list runs once and release() does not drop it a
            // second time.
            entry.FinishedActions = nullptr;
        }
    }
    for (u32 i = 0; i < due.size(); ++i)
    {
        IQSActionHandler* list = due[i];
        list->execute(activeSceneManager->getRootSceneNode(), activeSceneManager);
        list->drop();
    }
}

bool CVideoStreams::isAnyPlaying() const
{
    for (u32 i = 0; i < Entries.size(); ++i)
        if (Entries[i].Stream && !Entries[i].Stream->hasEnded())
            return true;
    return false;
}

void CVideoStreams::clear()
{
    for (u32 i = 0; i < Entries.size(); ++i)
        release(Entries[i]);
    Entries.clear();
}

} // namespace irr
