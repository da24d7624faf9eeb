# One static library per layer folder, named qs_<folder>. A layer's include folder holds
# only a link to its own folder, so `#include "document/..."` compiles only in layers that
# link qs_document: an include that runs up a layer fails to build. check_layers (below)
# says so by name, and also catches relative includes and dependency headers outside
# their bridge.
#
# Floors bottom up; folders on one floor (the bridges) do not include each other.
set(QS_LAYER_FLOORS platform engine record nodes actions behaviours
                    "physics|net|video|sound|scripting" document player tools)
set(QS_LAYER_TARGETS)

# qs_layer_include_root(FOLDER OUT): a folder holding only a link to FOLDER, so that
# "FOLDER/..." is all an include path with it reaches.
function(qs_layer_include_root folder out)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# qs_layer(FOLDER [PUBLIC deps...] [PRIVATE deps...]): globs FOLDER's .cpp files (new
# files join at the next build); a folder without any becomes an interface target.
function(qs_layer folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(target qs_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/player/main\\.cpp$")
  qs_layer_include_root(${folder} include_root)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${include_root})
    target_compile_options(${target} PRIVATE ${QS_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_root})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC})
  endif()
  set(QS_LAYER_TARGETS ${QS_LAYER_TARGETS} ${target} PARENT_SCOPE)
endfunction()

function(qs_add_layer_check)
  add_custom_target(check_layers ALL
    COMMAND ${CMAKE_COMMAND} -DQS_SOURCE_DIR=${CMAKE_SOURCE_DIR}
            "-DQS_LAYER_FLOORS=${QS_LAYER_FLOORS}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that includes point down the layers"
    VERBATIM)
endfunction()
