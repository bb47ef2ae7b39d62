# Shared build helpers: one static library per folder, one test binary per folder.

set(VYRN_WARNINGS -Wall -Wextra)
# Only our own targets take these: the libraries we use come in as system headers, whose warnings are
# not ours to mend.
if(VYRN_WERROR)
  list(APPEND VYRN_WARNINGS -Werror)
endif()

# The tests' own units are thin drivers of the libraries (which keep their optimisation): -O1 and line
# tables (all a failure's file and line need) halve their compile time, which is most of a build's.
set(VYRN_TEST_OPTIONS -O1 -g1)
# Under the sanitizers their instrumentation doubles that again, and what the sanitizers watch is the
# libraries' code: the tests' own units build without optimisation there.
if(VYRN_SANITIZE)
  set(VYRN_TEST_OPTIONS -O0 -g1)
endif()

# The play-throughs by their names, as a Google Test filter: a scene, a location or the whole game
# played by clicks through the harnesses, the random players (on new and on damaged profiles), and the
# tables that play every cut-scene, task line, saved number or drawn clue of the game.
set(VYRN_PLAY_THROUGHS "*PlayThrough*:*WholeGameRoute*:*RandomPlay*:SavedGames/DamagedProfile.*:*EveryCutScene*:TaskWindowTest.*:SavedNumberRangesTest.*:SceneHoldsTest.*:CluesOnScreenTest.*:*SeenTest.*:SkyFlightDraws.*")

# A test's bound: the sanitizer build runs the same tests several times slower.
if(VYRN_SANITIZE)
  set(VYRN_TEST_TIMEOUT 900)
else()
  set(VYRN_TEST_TIMEOUT 300)
endif()

# vyrn_library(<name> [DEPS <targets>...] [PUBLIC_DEPS <targets>...] [EXCLUDE <file>...])
# Builds every .cpp of the calling folder (not its subfolders) into a static library.
function(vyrn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS;EXCLUDE;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  list(APPEND sources ${ARG_EXTRA_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_compile_options(${name} PRIVATE ${VYRN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# vyrn_tests(<folder> LIBS <targets>...)
# Every .cpp in tests/<folder>/ becomes one GoogleTest binary labelled <folder>,
# so `ctest -L <folder>` runs one subsystem's tests.
function(vyrn_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${exe} PRIVATE ${VYRN_WARNINGS} ${VYRN_TEST_OPTIONS})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  vyrn_test_paths(${exe} VYRN_FIXTURES_DIR=vyrn_fixtures_dir VYRN_SOURCE_DIR=vyrn_source_dir)
  if(VYRN_SANITIZE)
    vyrn_test_shards(${exe} ${folder} "${sources}")
    return()
  endif()
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${folder} TIMEOUT ${VYRN_TEST_TIMEOUT} ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
  # The binary once more as one process, its tests shuffled: a test that leans on what another left
  # behind shows up. Google Test prints the seed (GTEST_RANDOM_SEED brings the same order back). It is
  # the longest run of its folder, so it starts first. The play-throughs, the longest tests, run once
  # here, each alone.
  add_test(NAME ${folder}.whole COMMAND ${exe} --gtest_shuffle "--gtest_filter=-${VYRN_PLAY_THROUGHS}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${folder}.whole PROPERTIES LABELS "${folder};whole" TIMEOUT 1800 COST 500
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# vyrn_test_paths(<exe> <NAME=symbol>...)
# Gives a test binary the paths it reads (tests/BuildPaths.h) under the macro names its units use. No
# compile line carries a path of the checkout or the build folder: those stay in the one unit of
# vyrn_build_paths, and a second clone's build takes every other test unit from ccache.
function(vyrn_test_paths exe)
  if(NOT TARGET vyrn_build_paths)
    set(unit ${PROJECT_BINARY_DIR}/tests/BuildPaths.cpp)
    set(game_data "")
    set(game_exe "")
    if(TARGET quorvane)
      set(game_data "$<TARGET_FILE_DIR:quorvane>")
      set(game_exe "$<TARGET_FILE:quorvane>")
    endif()
    file(GENERATE OUTPUT ${unit} CONTENT "#include \"BuildPaths.h\"
const char* const vyrn_source_dir = R\"path(${PROJECT_SOURCE_DIR})path\";
const char* const vyrn_fixtures_dir = R\"path(${PROJECT_SOURCE_DIR}/tests/fixtures)path\";
const char* const vyrn_game_data_dir = R\"path(${game_data})path\";
const char* const vyrn_game_exe = R\"path(${game_exe})path\";
")
    add_library(vyrn_build_paths STATIC ${unit})
    target_include_directories(vyrn_build_paths PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(vyrn_build_paths PRIVATE ${VYRN_WARNINGS})
  endif()
  target_compile_options(${exe} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/BuildPaths.h")
  target_compile_definitions(${exe} PRIVATE ${ARGN})
  target_link_libraries(${exe} PRIVATE vyrn_build_paths)
endfunction()

# vyrn_test_shards(<exe> <folder> <sources>)
# The sanitizer build runs a binary's tests in shards of about eight, each shard one process: a process
# of these binaries spends half a second starting and ending under the sanitizers, more than most of its
# tests. Each test still passes in its own process in the normal build, and whole there. The biggest
# binaries' shards start first (ctest's order on a machine with no timings of earlier runs is the tests'
# own), so that the last shards to end are short ones.
function(vyrn_test_shards exe folder sources)
  set(count 0)
  foreach(source ${sources})
    file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH tests n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + 7) / 8")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${folder}.shard${index} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${folder}.shard${index} PROPERTIES LABELS ${folder} TIMEOUT ${VYRN_TEST_TIMEOUT} COST ${count}
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# Libraries the game executable links, in the order they were added (lowest first).
macro(vyrn_game_lib name)
  set(VYRN_GAME_LIBS ${VYRN_GAME_LIBS} ${name} PARENT_SCOPE)
endmacro()
