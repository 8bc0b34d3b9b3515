# zr_library(NAME [QT] DEPS dep...)
# One static library of every *.cpp in the calling folder. QT marks a library that may use Qt.
function(zr_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(ARG_QT AND srcs)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# The entry point of every test program (own data root, offscreen Qt).
if(NOT TARGET zr_test_main)
  add_library(zr_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(zr_test_main PUBLIC GTest::gtest)
endif()

# zr_tests([HEADLESS] DEPS dep...)
# One test program per *_test.cpp in the calling folder, each registered with CTest.
# HEADLESS labels the tests "headless": they need no display and also run under the sanitizers.
# Each test program runs with its own temporary ZRCAD_HOME / ZRCAD_CONFIG and Qt offscreen
# (tests/support/test_main.cpp); a test that needs a fresh folder of its own uses TestHome.
function(zr_tests)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS" ${ARGN})
  set(labels gui)
  if(ARG_HEADLESS)
    set(labels headless)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  foreach(t IN LISTS tests)
    get_filename_component(base ${t} NAME_WE)
    set(exe ${prefix}_${base})
    add_executable(${exe} ${t} ${helpers})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zr_test_main GTest::gmock)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${exe} PRIVATE ZR_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    gtest_discover_tests(${exe}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${labels}
      TEST_PREFIX "${rel}/")
  endforeach()
endfunction()
