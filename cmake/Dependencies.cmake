# One imported target per external dependency, so that each layer links (and sees the
# headers of) only what it uses. Bridge libraries stay private to their bridge folder.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(X11 REQUIRED)

pkg_check_modules(QS_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(QS_MOZJS REQUIRED IMPORTED_TARGET mozjs-102)
pkg_check_modules(QS_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(QS_OPENXR REQUIRED IMPORTED_TARGET openxr)
pkg_check_modules(QS_OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(QS_AUDIO_DECODE REQUIRED IMPORTED_TARGET sndfile libopenmpt)
pkg_check_modules(QS_FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(QS_FONTS REQUIRED IMPORTED_TARGET freetype2 fontconfig)
pkg_check_modules(QS_JPEG REQUIRED IMPORTED_TARGET libjpeg)

# FindPkgConfig files mozjs's "-isystem DIR" under the include directories on the first
# configure and under the compile options on every later one; the moved flag changes every
# compile line, so the second build would recompile everything. Keep it an include directory.
get_target_property(qs_pkg_options PkgConfig::QS_MOZJS INTERFACE_COMPILE_OPTIONS)
if(qs_pkg_options)
  set(qs_pkg_kept_options)
  set(qs_pkg_system_dirs)
  set(qs_pkg_next_is_dir FALSE)
  foreach(option IN LISTS qs_pkg_options)
    if(qs_pkg_next_is_dir)
      list(APPEND qs_pkg_system_dirs ${option})
      set(qs_pkg_next_is_dir FALSE)
    elseif(option STREQUAL "-isystem")
      set(qs_pkg_next_is_dir TRUE)
    else()
      list(APPEND qs_pkg_kept_options ${option})
    endif()
  endforeach()
  set_target_properties(PkgConfig::QS_MOZJS PROPERTIES INTERFACE_COMPILE_OPTIONS "${qs_pkg_kept_options}")
  set_property(TARGET PkgConfig::QS_MOZJS APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${qs_pkg_system_dirs})
endif()

find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
# The engine is linked in statically: the shared library would have the loader look up
# each of its eight thousand own symbols through every library at start-up.
find_library(IRRLICHT_LIBRARY libIrrlicht.a REQUIRED)
find_library(IRRLICHT_SHARED_LIBRARY Irrlicht REQUIRED)
pkg_check_modules(QS_IRRLICHT_STATIC_DEPS REQUIRED IMPORTED_TARGET xxf86vm libpng zlib)
find_library(BZIP2_LIBRARY bz2 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# The engine every layer speaks.
add_library(qs_irrlicht INTERFACE)
target_include_directories(qs_irrlicht SYSTEM INTERFACE ${IRRLICHT_INCLUDE_DIR})
target_link_libraries(qs_irrlicht INTERFACE ${IRRLICHT_LIBRARY} PkgConfig::QS_IRRLICHT_STATIC_DEPS
                                            PkgConfig::QS_JPEG ${BZIP2_LIBRARY} OpenGL::GL
                                            ${X11_LIBRARIES} Threads::Threads)

# The engine as Debian ships it, for the stock programs benchmarks measure against.
add_library(qs_irrlicht_shared INTERFACE)
target_include_directories(qs_irrlicht_shared SYSTEM INTERFACE ${IRRLICHT_INCLUDE_DIR})
target_link_libraries(qs_irrlicht_shared INTERFACE ${IRRLICHT_SHARED_LIBRARY})
