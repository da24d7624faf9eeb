#pragma once

#include <irrlicht.h>

#include <functional>

class IQSActionHandler;

namespace irr
{
namespace video
{
class IVideoStreamControl;
}

//! The player's open video streams, each with the action list it runs once when it ends
//! and the scene that was shown when it was made.
class CVideoStreams
{
public:
    struct SVideoStreamData
    {
        //! Owned by the entry.
        video::IVideoStreamControl* Stream;
        //! Grabbed; null when nothing runs at the end or once it has run.
        IQSActionHandler* FinishedActions;
        //! Grabbed; the list runs only while this scene manager is the active one.
        scene::ISceneManager* SceneManager;
    };

    //! Makes a stream for a file name (the caller drops it), or null.
    using StreamFactory = std::function<video::IVideoStreamControl*(const c8* fileName)>;

    explicit CVideoStreams(StreamFactory createStream);
    ~CVideoStreams();
    CVideoStreams(const CVideoStreams&) = delete;
    CVideoStreams& operator=(const CVideoStreams&) = delete;

    //! Stops and removes every stream that has ended.
    void removeFinished();
    //! After removing the finished streams: the stream of that file name (no reference
    //! added), else a new one when create is set, remembered with the finished actions
    //! (grabbed) and the active scene manager; null when there is none.
    video::IVideoStreamControl* get(const c8* fileName, bool create,
                                    IQSActionHandler* finishedActions,
                                    scene::ISceneManager* activeSceneManager);
    //! Once per frame: every stream updates its texture; the finished actions of a stream
    //! that has ended run once, with the root node of its scene, while that scene is the
    //! active one.
    void update(scene::ISceneManager* activeSceneManager);
    //! Whether a stream is still playing, so that frames come faster.
    bool isAnyPlaying() const;
    //! Stops and releases every stream.
    void clear();

    //! Number of entries.
    u32 getCount() const { return Entries.size(); }
    //! The entry at index, in the order the streams were made.
    const SVideoStreamData& get(u32 index) const { return Entries[index]; }

private:
    static void release(SVideoStreamData& entry);

    StreamFactory CreateStream;
    core::array<SVideoStreamData> Entries;
};

} // namespace irr
