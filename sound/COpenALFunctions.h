/*
 * Gives the sound code its OpenAL entry points as function pointers filled at run time, so calls
 * go through al() and need no link against the library. One macro list drives everything: it is
 * expanded here into a typed pointer for each name and again in load(), which looks up the same
 * names, so a function added to the list gets both at once. AL_ALEXT_PROTOTYPES has to be defined
 * before alext.h is included, because the pointer types are taken from declarations, and the
 * extension functions are declared only with it.
 */
#pragma once

#ifndef AL_ALEXT_PROTOTYPES
#define AL_ALEXT_PROTOTYPES
#endif
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The OpenAL Soft functions the sound engine calls, its extensions' included.
#define QS_OPENAL_FUNCTIONS(X)                                                                     \
    X(alBufferData)                                                                                \
    X(alDeleteBuffers)                                                                             \
    X(alDeleteSources)                                                                             \
    X(alDistanceModel)                                                                             \
    X(alGenBuffers)                                                                                \
    X(alGenSources)                                                                                \
    X(alGetError)                                                                                  \
    X(alGetSourcei)                                                                                \
    X(alListener3f)                                                                                \
    X(alListenerf)                                                                                 \
    X(alListenerfv)                                                                                \
    X(alSource3f)                                                                                  \
    X(alSourcePause)                                                                               \
    X(alSourcePlay)                                                                                \
    X(alSourceQueueBuffers)                                                                        \
    X(alSourceStop)                                                                                \
    X(alSourceUnqueueBuffers)                                                                      \
    X(alSourcef)                                                                                   \
    X(alSourcei)                                                                                   \
    X(alcCloseDevice)                                                                              \
    X(alcCreateContext)                                                                            \
    X(alcDestroyContext)                                                                           \
    X(alcGetCurrentContext)                                                                        \
    X(alcGetThreadContext)                                                                         \
    X(alcIsExtensionPresent)                                                                       \
    X(alcLoopbackOpenDeviceSOFT)                                                                   \
    X(alcMakeContextCurrent)                                                                       \
    X(alcOpenDevice)                                                                               \
    X(alcRenderSamplesSOFT)                                                                        \
    X(alcSetThreadContext)

namespace irr
{
namespace sound
{

//! The OpenAL Soft functions, from the library the thread that opens the sound output loads
//! (CSoundDeviceOpener): OpenAL and the audio system libraries behind it are then no part
//! of start-up before the first frame.
class COpenALFunctions : public platform::CLoadedFunctionTable<COpenALFunctions>
{
public:
// For alGetError this expands to decltype(&::alGetError) alGetError = nullptr. The leading :: is
// needed because the member has the same name as the global function it is typed after. Inside
// decltype the address is never evaluated, so no reference to the library's symbol arises.
#define QS_OPENAL_POINTER(name) decltype(&::name) name = nullptr;
    QS_OPENAL_FUNCTIONS(QS_OPENAL_POINTER)
#undef QS_OPENAL_POINTER

private:
    friend class platform::CLoadedFunctionTable<COpenALFunctions>;
    // Looks up every listed name without stopping early, then succeeds only if failure is empty.
    // Callers should therefore pass an empty string.
    bool load(core::stringc& failure);
};

//! The functions, for code that runs on an open output: one opens only once they loaded.
inline const COpenALFunctions& al()
{
    // There is no null test here, so get() must have succeeded before the first call.
    // CSoundDevice::openQuietly() checks this before it touches OpenAL, and everything that holds
    // a device comes after that check.
    return *COpenALFunctions::get();
}

} // namespace sound
} // namespace irr
