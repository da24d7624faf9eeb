# One interface target carrying every external dependency.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(X11 REQUIRED)

pkg_check_modules(QS_PKG REQUIRED IMPORTED_TARGET
  bullet mozjs-102 libcurl openal sndfile libopenmpt
  libavformat libavcodec libavutil libswscale libswresample
  freetype2 fontconfig libjpeg)

# FindPkgConfig files mozjs's "-isystem DIR" under the include directories on the first
# configure and under the compile options on every later one; the moved flag changes every
# compile line, so the second build would recompile everything. Keep it an include directory.
get_target_property(qs_pkg_options PkgConfig::QS_PKG INTERFACE_COMPILE_OPTIONS)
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
  set_target_properties(PkgConfig::QS_PKG PROPERTIES INTERFACE_COMPILE_OPTIONS "${qs_pkg_kept_options}")
  set_property(TARGET PkgConfig::QS_PKG APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${qs_pkg_system_dirs})
endif()

find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY Irrlicht REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

add_library(qs_deps INTERFACE)
target_include_directories(qs_deps SYSTEM INTERFACE ${IRRLICHT_INCLUDE_DIR})
target_link_libraries(qs_deps INTERFACE ${IRRLICHT_LIBRARY} PkgConfig::QS_PKG
  nlohmann_json::nlohmann_json OpenGL::GL ${X11_LIBRARIES} Threads::Threads)
