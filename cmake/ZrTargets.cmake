# How a folder declares its code. Use these three functions and nothing else for libraries, tests
# and fuzz targets: they carry what keeps the build fast, and a new folder gets it for nothing.
#
#   zr_library(NAME [QT] DEPS dep...)                              in <folder>/CMakeLists.txt
#       One static library of every *.cpp in the folder (main.cpp excepted). QT marks a library
#       whose code uses Qt: only such libraries run moc.
#
#   zr_tests([HEADLESS] [MOC] DEPS dep... [TOOLS MACRO=tool...])   in tests/<folder>/CMakeLists.txt
#       ONE test program for the folder, named after it (tests/kernel/curve -> kernel_curve_tests),
#       of every *_test.cpp and *_support.cpp there. CTest gets one test per test case, named
#       <folder>/<Suite>.<Case> (kernel/curve/BulgeArc.Sweep) and labelled headless or gui; each
#       runs in a process of its own. HEADLESS: needs no display, runs under the sanitizers too.
#       MOC: a test source defines a Q_OBJECT class. TOOLS: the test program is given the path of
#       a tool program as a macro (KERNEL_PROBE=kernel_probe) and is built after it.
#
#   zr_fuzz_target(NAME SOURCES src... DEPS lib... SEEDS folder MAX_LEN bytes)   in fuzz/CMakeLists.txt
#       One libFuzzer program (a ZRCAD_FUZZ build) of the fuzz source and the libraries it links;
#       a reader whose library links much more than the reader needs may list the reader's own
#       sources in SOURCES instead. fuzz/run.sh runs every fuzz target briefly on the files of
#       SEEDS (inputs up to MAX_LEN bytes); scripts/test.sh builds them all (target zr_fuzz).
#
# Rules that follow from one program per test folder:
#   - Give a test source's own helpers, fixtures and constants internal linkage: put them in an
#     unnamed namespace (or make them static). Two sources of a folder that define one name at
#     namespace scope either fail to link or, worse, silently share one definition.
#   - A test fixture's name (the first argument of TEST_F) belongs to one source or one shared
#     header; GoogleTest fails the tests of a suite that mixes fixtures.
#   - Code shared by the sources of a folder goes in a header or in a *_support.cpp (compiled once).
# Rules that follow from the unity builds, for the sources of every library and test folder:
#   - Sources compiled in one batch see each other's unnamed namespaces, static functions,
#     file-scope constants, using-declarations and macros. Give such a helper, constant or type a
#     name that no other source of the folder gives its own (a clash fails to compile, or an
#     overload of another source's helper may be picked silently); #undef a macro a source
#     defines for itself at its end.
#
# What the functions do for build time:
#   - One program and one link per test folder, not per test source.
#   - Test sources are compiled at -Og in optimised builds: the libraries under test keep the build
#     type's flags (-O3 in Release) and are compiled exactly as the program ships; the tests' own
#     code is optimised just enough to run quickly and to keep the flow-based warnings. In a
#     ZRCAD_FUZZ build (clang, whose warnings do not depend on optimisation) they are compiled at -O0.
#   - Unity builds: the sources of a library or of a test program are compiled together, all in one
#     translation unit or in batches (ZRCAD_UNITY_BATCH), so that the headers they share are
#     parsed once per batch, not once per source (parsing is most of the build's time). A build
#     with -DZRCAD_UNITY=OFF compiles every source on its own, and so checks that each source
#     includes what it uses.
#   - moc runs only for QT libraries and MOC test folders.
#   - A ZRCAD_FUZZ build instruments every library once (see the root CMakeLists.txt); its fuzz
#     targets and its headless tests link the same libraries (scripts/test.sh builds both there).

option(ZRCAD_UNITY "Compile the sources of each library and test program in batches" ON)
# All sources of a target in one translation unit by default: the fewest parses, and every pair of
# sources of a folder meets in one batch, so a clash of names shows in every build. A smaller batch
# (-DZRCAD_UNITY_BATCH=8) rebuilds less after an edit but may hide a clash until the batches move.
set(ZRCAD_UNITY_BATCH 0 CACHE STRING "Sources to a translation unit in a unity build (0: all of a target)")

# The Qt modules of the platform layer: every test program that uses Qt links all of them.
set(ZR_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)

# Optimisation of the tests' own sources in optimised builds (Debug keeps -O0). In a fuzz build the
# libraries are optimised a little for the fuzzer's speed; the tests' own code, compiled there under
# the sanitizers, costs four times as much to compile at -O1 as at -O0 and runs barely faster.
if(ZRCAD_FUZZ)
  set(ZR_TEST_OPTIMISATION -O0)
else()
  set(ZR_TEST_OPTIMISATION $<$<NOT:$<CONFIG:Debug>>:-Og>)
endif()

# TRUE in OUT when one of the targets or names in ARGN uses Qt.
function(_zr_uses_qt out)
  set(qt FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^Qt6::")
      set(qt TRUE)
    elseif(TARGET ${dep})
      get_target_property(dep_qt ${dep} ZR_USES_QT)
      if(dep_qt)
        set(qt TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${qt} PARENT_SCOPE)
endfunction()

# A library's or test program's sources compiled in batches (ZRCAD_UNITY).
function(_zr_unity target)
  if(ZRCAD_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZRCAD_UNITY_BATCH})
  endif()
endfunction()

# The compile settings of every test program.
function(_zr_test_settings target qt)
  target_compile_definitions(${target} PRIVATE ZR_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  target_compile_options(${target} PRIVATE ${ZR_TEST_OPTIMISATION})
  # In a fuzz build the tests run under the sanitizers; the fuzzer's coverage of their own code
  # would only slow them.
  if(ZRCAD_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  # GCC warns of a class with a base in an unnamed namespace (a TEST_F of a fixture kept in the
  # source) whenever the class is not in the main file, which in a unity batch no source is.
  if(ZRCAD_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${target} PRIVATE GTest::gmock)
  if(qt)
    target_link_libraries(${target} PRIVATE ${ZR_QT_LIBS})
  endif()
endfunction()

# zr_library(NAME [QT] DEPS dep...): see the top of this file.
function(zr_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(deps ${ARG_DEPS})
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    _zr_unity(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  _zr_uses_qt(qt ${deps})
  if(ARG_QT)
    set(qt TRUE)
  endif()
  set_target_properties(${name} PROPERTIES ZR_USES_QT ${qt})
  if(ARG_QT AND srcs)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# zr_tests([HEADLESS] [MOC] DEPS dep... [TOOLS MACRO=tool...]): see the top of this file.
# Each test process gets its own temporary ZRCAD_HOME / ZRCAD_CONFIG and Qt offscreen
# (tests/support/test_main.cpp); a test that needs a fresh folder of its own uses TestHome.
function(zr_tests)
  if(NOT TARGET zr_test_main)
    add_library(zr_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(zr_test_main PUBLIC GTest::gtest)
    add_library(zr_test_main_window STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_compile_definitions(zr_test_main_window PRIVATE ZR_WINDOW_TESTS)
    target_link_libraries(zr_test_main_window PUBLIC GTest::gtest)
  endif()
  cmake_parse_arguments(ARG "HEADLESS;MOC" "" "DEPS;TOOLS" ${ARGN})
  if(NOT ARG_HEADLESS AND NOT ZRCAD_WITH_WINDOWS)
    return()
  endif()
  set(labels gui)
  set(entry zr_test_main_window)
  if(ARG_HEADLESS)
    set(labels headless)
    set(entry zr_test_main)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(NOT tests)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  set(exe ${prefix}_tests)
  add_executable(${exe} ${tests} ${helpers})
  _zr_unity(${exe})
  _zr_uses_qt(qt ${ARG_DEPS})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} ${entry})
  _zr_test_settings(${exe} ${qt})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_MOC)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  endif()
  foreach(tool IN LISTS ARG_TOOLS)
    if(NOT tool MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "zr_tests: TOOLS takes MACRO=tool, not '${tool}'")
    endif()
    if(TARGET ${CMAKE_MATCH_2})
      target_compile_definitions(${exe} PRIVATE ${CMAKE_MATCH_1}="$<TARGET_FILE:${CMAKE_MATCH_2}>")
      add_dependencies(${exe} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  gtest_discover_tests(${exe}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels}
    TEST_PREFIX "${rel}/")
endfunction()

# zr_fuzz_target(NAME SOURCES src... DEPS lib... SEEDS folder MAX_LEN bytes): see the top of this
# file. fuzz/run.sh reads the list of fuzz targets from <build>/fuzz/targets.txt, one a line:
# program, seed folder (from the source root), longest input.
function(zr_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES OR NOT ARG_SEEDS OR NOT ARG_MAX_LEN)
    message(FATAL_ERROR "zr_fuzz_target(${name}): SOURCES, SEEDS and MAX_LEN are needed")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _zr_unity(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET zr_fuzz)
    add_custom_target(zr_fuzz)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _zr_write_fuzz_list)
  endif()
  add_dependencies(zr_fuzz ${name})
  set_property(GLOBAL APPEND_STRING PROPERTY ZR_FUZZ_LIST
               "$<TARGET_FILE:${name}>\t${ARG_SEEDS}\t${ARG_MAX_LEN}\n")
endfunction()

function(_zr_write_fuzz_list)
  get_property(list GLOBAL PROPERTY ZR_FUZZ_LIST)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets.txt CONTENT "${list}")
endfunction()
