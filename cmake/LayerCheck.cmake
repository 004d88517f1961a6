# cmake -DSOURCE_DIR=<root> -P LayerCheck.cmake
# Fails when a file includes a header of a folder above its own: the game's
# folders in their line (data <- board <- logic <- screens <- app, and in
# screens background <- menus <- level), the
# engine's top (the Engine object and the console) above its services, and
# engine/core below the services, and the layers platform <- engine <-
# framework/tools <- game. The link checks
# catch what is called; this catches what is only included.
set(GAME_LINE data board logic screens/background screens/menus screens/level app)
set(LAYER_platform 0)
set(LAYER_engine 1)
set(LAYER_framework 2)
set(LAYER_tools 2)
set(LAYER_game 3)

# The place in the line of a game path's folder (game/<folder>/ or
# game/<folder>/<sub-folder>/), -1 when it has none.
function(game_folder_rank path out)
  set(rank -1)
  if(path MATCHES "^game/([^/]+)/([^/]+)/")
    list(FIND GAME_LINE "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" rank)
  endif()
  if(rank EQUAL -1 AND path MATCHES "^game/([^/]+)/")
    list(FIND GAME_LINE "${CMAKE_MATCH_1}" rank)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp
     ${SOURCE_DIR}/framework/*.h ${SOURCE_DIR}/framework/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
     ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp)
set(faults "")
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" layer "${file}")
  string(REGEX MATCH "^game/" in_game "${file}")
  game_folder_rank("${file}" from_rank)
  string(REGEX MATCH "^engine/[^/]+/" in_service "${file}")
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" to_layer "${header}")
    set(fault "")
    if(DEFINED LAYER_${to_layer} AND LAYER_${to_layer} GREATER LAYER_${layer})
      set(fault "${to_layer} is above ${layer}")
    elseif(in_game AND header MATCHES "^game/")
      game_folder_rank("${header}" to_rank)
      if(to_rank GREATER from_rank)
        set(fault "its folder is above ${file}'s")
      endif()
    elseif(in_service AND header MATCHES "^engine/[^/]+$")
      set(fault "the engine's top is above its services")
    elseif(file MATCHES "^engine/core/" AND header MATCHES "^engine/" AND NOT header MATCHES "^engine/core/")
      set(fault "engine/core stands below the services")
    endif()
    if(fault)
      string(APPEND faults "  ${file}: ${header} (${fault})\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that run upward:\n${faults}")
endif()
