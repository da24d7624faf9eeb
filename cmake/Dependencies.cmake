# One interface target carrying every external dependency.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(X11 REQUIRED)

pkg_check_modules(QS_PKG REQUIRED IMPORTED_TARGET
  bullet mozjs-102 libcurl openal sndfile libopenmpt
  libavformat libavcodec libavutil libswscale libswresample
  freetype2 fontconfig libjpeg)

find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY Irrlicht REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

add_library(qs_deps INTERFACE)
target_include_directories(qs_deps SYSTEM INTERFACE ${IRRLICHT_INCLUDE_DIR})
target_link_libraries(qs_deps INTERFACE ${IRRLICHT_LIBRARY} PkgConfig::QS_PKG
  nlohmann_json::nlohmann_json OpenGL::GL ${X11_LIBRARIES} Threads::Threads)
