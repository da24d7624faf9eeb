# cmake -DQS_SOURCE_DIR=... -DQS_LAYER_FLOORS=... -P CheckLayers.cmake
# Fails when a file of a layer folder includes a folder above it or beside it on its floor,
# or a bridge dependency's header outside that bridge folder.
set(floor_index 0)
foreach(floor ${QS_LAYER_FLOORS})
  string(REPLACE "|" ";" folders "${floor}")
  foreach(folder ${folders})
    set(floor_of_${folder} ${floor_index})
  endforeach()
  math(EXPR floor_index "${floor_index} + 1")
endforeach()

# Dependency headers (by include path prefix) and the only folder that may include them.
set(bridge_headers
  "physics:btBullet|Bullet|BulletCollision/|BulletDynamics/|LinearMath/"
  "scripting:jsapi\\.h|js/|jsfriendapi\\.h|mozilla/"
  "sound:AL/|sndfile|libopenmpt/"
  "video:libavformat/|libavcodec/|libavutil/|libswscale/|libswresample/"
  "net:curl/")

set(failures "")
foreach(floor ${QS_LAYER_FLOORS})
  string(REPLACE "|" ";" folders "${floor}")
  foreach(folder ${folders})
    file(GLOB_RECURSE files ${QS_SOURCE_DIR}/${folder}/*.h ${QS_SOURCE_DIR}/${folder}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      file(RELATIVE_PATH shown ${QS_SOURCE_DIR} ${file})
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" path
                             "${line}")
        if(path MATCHES "^\\.\\./")
          string(APPEND failures "${shown}: relative include \"${path}\" leaves its folder\n")
          continue()
        endif()
        set(included "")
        if(path MATCHES "^([a-z]+)/")
          set(included ${CMAKE_MATCH_1})
        endif()
        if(included AND DEFINED floor_of_${included} AND NOT included STREQUAL folder)
          if(floor_of_${included} GREATER_EQUAL floor_of_${folder})
            string(APPEND failures
                   "${shown}: includes \"${path}\", but ${included}/ is not below ${folder}/\n")
          endif()
        endif()
        foreach(entry ${bridge_headers})
          string(REGEX MATCH "^([a-z]+):(.*)$" parts "${entry}")
          set(bridge ${CMAKE_MATCH_1})
          set(pattern ${CMAKE_MATCH_2})
          if(NOT folder STREQUAL bridge AND path MATCHES "^(${pattern})")
            string(APPEND failures
                   "${shown}: includes <${path}>, which only ${bridge}/ may include\n")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that run up or across the layers:\n${failures}")
endif()
