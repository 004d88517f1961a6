# Build conventions: one library per source folder, one test program per test
# file, one replay test per fuzz target. Sources are picked up by glob so that
# adding a file needs no edit here.

set(KESTREL_ENGINE_SOURCE engine/core/Engine.cpp)

# kestrel_library(<target> <folder> [deps...])
# A static library of the folder's own .cpp files (not its sub-folders). A
# folder without sources yet is an interface target, so dependents link anyway.
function(kestrel_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${KESTREL_ENGINE_SOURCE})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# kestrel_game(<library> <executable> <entry source> FOLDERS <folders...> DEPS <deps...>)
# One library over several folders, and the executable built from the entry
# source alone.
function(kestrel_game target exe entry)
  cmake_parse_arguments(PARSE_ARGV 3 GAME "" "" "FOLDERS;DEPS")
  set(sources)
  foreach(folder ${GAME_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${entry})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${GAME_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${GAME_DEPS})
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/${entry})
    add_executable(${exe} ${CMAKE_SOURCE_DIR}/${entry})
    target_link_libraries(${exe} PRIVATE ${target})
  endif()
endfunction()

function(kestrel_engine_target target source)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${source})
    add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/${source})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# The generator writes the data tree beside the executables (bin/data) and
# packs it into bin/data/pack0.pak.
function(kestrel_datagen)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/datagen/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(datagen ${sources})
  # engine_render: textures are written by the engine's own image writers.
  target_link_libraries(datagen PRIVATE content_forge engine_render)
  file(GLOB_RECURSE content_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sources/*)
  set(stamp ${CMAKE_BINARY_DIR}/bin/data/pack0.pak)
  # The window's cursor and icon pictures land beside data/, in bin/resources.
  add_custom_command(OUTPUT ${stamp} ${CMAKE_BINARY_DIR}/bin/resources/cursor1000.bmp
                            ${CMAKE_BINARY_DIR}/bin/resources/icon101.bmp
    COMMAND datagen ${CMAKE_SOURCE_DIR}/content/sources ${CMAKE_BINARY_DIR}/bin/data
    DEPENDS datagen ${content_sources}
    COMMENT "Generating the sample data tree"
    VERBATIM)
  add_custom_target(data ALL DEPENDS ${stamp})
endfunction()

set(KESTREL_TEST_ENV
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "KESTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

# tests/<folder>/<Name>_test.cpp is one program linked with the folder's
# library (tests/engine/core -> engine_core). Engine*_test.cpp files and the
# tests/e2e folder link the whole engine. Labels come from the name:
# *_device_test.cpp -> device, *_e2e_test.cpp or tests/e2e -> e2e, else unit.
function(kestrel_tests)
  include(GoogleTest)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  foreach(test ${tests})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${test})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(name ${rel} NAME_WE)
    string(REPLACE "/" "_" folder_target "${dir}")
    set(exe test_${folder_target}_${name})
    add_executable(${exe} ${test} ${helpers})
    set(label unit)
    if(name MATCHES "_device_test$")
      set(label device)
    elseif(name MATCHES "_e2e_test$" OR dir STREQUAL "e2e")
      set(label e2e)
    endif()
    set(links GTest::gtest GTest::gmock GTest::gtest_main content_forge)
    if(TARGET ${folder_target})
      list(APPEND links ${folder_target})
    elseif(folder_target MATCHES "^game_")
      # tests/game/<folder> -> the one game library
      list(APPEND links game)
    endif()
    if(name MATCHES "^Engine" OR dir STREQUAL "e2e" OR dir STREQUAL "content/datagen")
      # The generated data is checked through every engine reader.
      list(APPEND links engine)
    endif()
    if(name MATCHES "^Console_")
      # The console (engine/core) draws through the GUI above it.
      list(APPEND links engine)
    endif()
    target_link_libraries(${exe} PRIVATE ${links})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    set(env ${KESTREL_TEST_ENV})
    if(label STREQUAL "device" OR label STREQUAL "e2e")
      # Mesa's driver is unloaded when SDL closes its last window, and what it
      # still held then shows up as leaks in an unnamed module that no
      # suppression can match. Our own code is leak-checked by the unit tests.
      list(TRANSFORM env REPLACE "detect_leaks=1" "detect_leaks=0")
    endif()
    # gtest_discover_tests passes only the first item of a list-valued
    # property, so the environment rides in front of the command instead.
    set_property(TARGET ${exe} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${label})
  endforeach()
endfunction()

# fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput. Every build replays
# fuzz/corpus/<name>/ through it as a CTest test; with KESTREL_FUZZ the same
# source also becomes a libFuzzer program.
function(kestrel_fuzz_targets)
  file(GLOB targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${targets})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" corpus ${name})
    add_executable(replay_${name} ${src} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE engine content_forge game)
    add_test(NAME fuzz_replay_${corpus}
      COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
    set_tests_properties(fuzz_replay_${corpus} PROPERTIES
      LABELS fuzz-replay ENVIRONMENT "${KESTREL_TEST_ENV}")
    if(KESTREL_FUZZ)
      add_executable(${name} ${src})
      target_link_libraries(${name} PRIVATE engine content_forge game)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
  endforeach()
endfunction()
