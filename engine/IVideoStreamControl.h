#pragma once

#include <irrlicht.h>

namespace irr
{
namespace video
{

//! A movie decoded into a texture: play, pause and stop by the engine timer's clock, one
//! frame copied into the texture per update.
class IVideoStreamControl : public virtual IReferenceCounted
{
public:
    //! Starts or resumes; false when the file cannot be opened or holds no playable video.
    virtual bool play(bool looped) = 0;
    //! True after stop, after a failed open, and once a non-looped movie has played through.
    virtual bool hasEnded() = 0;
    //! Stops and releases the decoder; the next play starts from the beginning.
    virtual void stop() = 0;
    //! Holds the current frame; play resumes from there.
    virtual void pause() = 0;
    //! The texture receiving the frames, made at the movie's size on the first successful
    //! open; null before that.
    virtual ITexture* getTexture() = 0;
    //! Copies the frame due now into the texture.
    virtual void update() = 0;
    //! The file name the stream was created with.
    virtual const c8* getFileName() const = 0;
};

} // namespace video
} // namespace irr
