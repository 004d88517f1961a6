# Build conventions: one library per source folder, one test program per test
# file, one replay test per fuzz target. Sources are picked up by glob so that
# adding a file needs no edit here.

# kestrel_sources(<target> <sources...> DEPENDS <deps...>)
# A static library of the named sources. Each source belongs to one library:
# the folder libraries declared after it leave these files out, and the tests
# named after one of them link this library.
function(kestrel_sources target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(sources)
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${source})
    set_property(GLOBAL APPEND PROPERTY KESTREL_OWNED_SOURCES ${CMAKE_SOURCE_DIR}/${source})
    set_property(GLOBAL PROPERTY KESTREL_OWNER_${source} ${target})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# kestrel_library(<target> <folder> [deps...])
# A static library of the folder's own .cpp files (not its sub-folders, not
# those a kestrel_sources library holds). A folder without sources yet is an
# interface target, so dependents link anyway.
function(kestrel_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  get_property(owned GLOBAL PROPERTY KESTREL_OWNED_SOURCES)
  if(owned AND sources)
    list(REMOVE_ITEM sources ${owned})
  endif()
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    set_property(GLOBAL PROPERTY KESTREL_OWNER_${rel} ${target})
  endforeach()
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

# kestrel_executable(<executable> <entry source> DEPENDS <deps...>)
# A program built from its entry source alone; the folder library declared
# after it leaves the entry out.
function(kestrel_executable exe entry)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KESTREL_OWNED_SOURCES ${CMAKE_SOURCE_DIR}/${entry})
  add_executable(${exe} ${CMAKE_SOURCE_DIR}/${entry})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPENDS})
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

# tests/<folder>/<Name>_test.cpp is one program. It links the library that
# holds <folder>/<Name>.cpp (the name may carry _parts after the unit's,
# tests/engine/Console_device_test.cpp -> engine), else the folder's
# library (tests/engine/core -> engine_core), else the whole engine (the
# end-to-end tests and the data generator's, which read through every engine
# reader). The game's tests link the whole game: their rigs build a level
# with its host and texts, or the game with its screens, across its folders. Every test links the shared rig in
# tests/support. Labels come from the name: *_device_test.cpp -> device,
# *_e2e_test.cpp or tests/e2e -> e2e, else unit.
function(kestrel_tests)
  include(GoogleTest)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
  foreach(test ${tests})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${test})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(name ${rel} NAME_WE)
    string(REPLACE "/" "_" folder_target "${dir}")
    set(exe test_${folder_target}_${name})
    add_executable(${exe} ${test})
    set(label unit)
    if(name MATCHES "_device_test$")
      set(label device)
    elseif(name MATCHES "_e2e_test$" OR dir STREQUAL "e2e")
      set(label e2e)
    endif()
    string(REGEX REPLACE "_test$" "" unit "${name}")
    set(owner)
    if(folder_target MATCHES "^game(_|$)")
      set(owner game)
    endif()
    while(unit AND NOT owner)
      get_property(owner GLOBAL PROPERTY KESTREL_OWNER_${dir}/${unit}.cpp)
      if(NOT unit MATCHES "_")
        break()
      endif()
      string(REGEX REPLACE "_[^_]*$" "" unit "${unit}")
    endwhile()
    if(NOT owner AND TARGET ${folder_target})
      set(owner ${folder_target})
    elseif(NOT owner)
      set(owner engine)
    endif()
    set(links GTest::gtest GTest::gmock GTest::gtest_main content_forge test_support ${owner})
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

# tests/support: the one rig the tests, benchmarks and fuzz targets stand on.
function(kestrel_test_support)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  if(support)
    add_library(test_support STATIC ${support})
    target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(test_support PUBLIC engine content_forge)
  else()
    add_library(test_support INTERFACE)
    target_include_directories(test_support INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  endif()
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
    target_link_libraries(replay_${name} PRIVATE engine content_forge test_support game)
    add_test(NAME fuzz_replay_${corpus}
      COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
    set_tests_properties(fuzz_replay_${corpus} PROPERTIES
      LABELS fuzz-replay ENVIRONMENT "${KESTREL_TEST_ENV}")
    if(KESTREL_FUZZ)
      add_executable(${name} ${src})
      target_link_libraries(${name} PRIVATE engine content_forge test_support game)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
  endforeach()
endfunction()

# kestrel_link_checks(<library...>)
# Each library linked whole with only what it declares: a reference into a
# library above it fails the build instead of hiding behind a link line that
# happens to carry the rest of the engine.
function(kestrel_link_checks)
  set(main ${CMAKE_BINARY_DIR}/link_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  foreach(library ${ARGN})
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(link_check_${library} ${main})
      target_link_libraries(link_check_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    endif()
  endforeach()
endfunction()
