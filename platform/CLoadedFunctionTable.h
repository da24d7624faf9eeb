#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! A table of functions from shared libraries that are loaded on first use and kept until
//! the process ends. TFunctions derives from it, holds the function pointers and fills them
//! in bool load(core::stringc& failure), which it lets this class call.
template <typename TFunctions> class CLoadedFunctionTable
{
public:
    //! The functions, loading the libraries on the first call; null when they cannot be
    //! loaded, and getFailure() says why (asked again, the answer stays the same).
    static const TFunctions* get()
    {
        static TFunctions functions;
        static const bool loaded = functions.load(failure());
        return loaded ? &functions : nullptr;
    }

    //! Why the libraries could not be loaded, or "".
    static const core::stringc& getFailure()
    {
        get();
        return failure();
    }

private:
    static core::stringc& failure()
    {
        static core::stringc text;
        return text;
    }
};

} // namespace platform
} // namespace irr
