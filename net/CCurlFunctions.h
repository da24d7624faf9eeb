#pragma once

// The calls below go through function pointers of the same names, which the checking macros
// of libcurl's header would otherwise rewrite.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The libcurl functions the network support calls.
#define QS_CURL_FUNCTIONS(X)                                                                       \
    X(curl_global_init)                                                                            \
    X(curl_global_cleanup)                                                                         \
    X(curl_easy_init)                                                                              \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_cleanup)                                                                           \
    X(curl_multi_init)                                                                             \
    X(curl_multi_add_handle)                                                                       \
    X(curl_multi_remove_handle)                                                                    \
    X(curl_multi_perform)                                                                          \
    X(curl_multi_cleanup)

namespace irr
{
namespace net
{

//! The libcurl functions of the network support, from the library loaded when the first
//! request starts: libcurl and the TLS, name and protocol libraries behind it are not mapped
//! by a player whose scripts fetch nothing.
class CCurlFunctions : public platform::CLoadedFunctionTable<CCurlFunctions>
{
public:
#define QS_CURL_POINTER(name) decltype(&::name) name = nullptr;
    QS_CURL_FUNCTIONS(QS_CURL_POINTER)
#undef QS_CURL_POINTER

private:
    friend class platform::CLoadedFunctionTable<CCurlFunctions>;
    bool load(core::stringc& failure);
};

} // namespace net
} // namespace irr
