/*
 * Opens the two audio libraries at run time and fills the table of function pointers from them.
 */
#include "sound/CAudioDecoderFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace sound
{
namespace
{

// The names the libraries the headers describe are installed under.
const c8* const SndfileName = "libsndfile.so.1";
// Two steps are needed so the version macro becomes its number before # makes it text; a major of
// 0 gives "libopenmpt.so.0".
#define QS_OPENMPT_STRINGIFY(major) #major
#define QS_OPENMPT_SONAME(major) "libopenmpt.so." QS_OPENMPT_STRINGIFY(major)
const c8* const OpenmptName = QS_OPENMPT_SONAME(OPENMPT_API_VERSION_MAJOR);
#undef QS_OPENMPT_SONAME
#undef QS_OPENMPT_STRINGIFY

} // namespace

bool CAudioDecoderFunctions::load(core::stringc& failure)
{
    void* const sndfile = platform::openSharedLibrary(SndfileName, failure);
    void* const openmpt = platform::openSharedLibrary(OpenmptName, failure);
// The pointer's name is also the symbol looked up, so a new list entry needs no code here.
#define QS_AUDIO_DECODER_RESOLVE(library, name)                                                    \
    name = reinterpret_cast<decltype(name)>(                                                       \
        platform::findSharedLibrarySymbol(library, #name, failure));
    QS_AUDIO_DECODER_FUNCTIONS(QS_AUDIO_DECODER_RESOLVE)
#undef QS_AUDIO_DECODER_RESOLVE
    return failure.empty();
}

} // namespace sound
} // namespace irr
