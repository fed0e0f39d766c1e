# Shared settings for every target of the project.
set(SWEEPSTEAD_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# sweepstead_layer(name DEPENDS deps...) — one static library per layer, its
# sources collected from its folder so adding a file needs no CMake edit. A
# layer with no sources yet is an interface library that passes its
# dependencies on.
function(sweepstead_layer name)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(_sources)
    file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${_sources} ${_headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${SWEEPSTEAD_WARNINGS})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
    # One precompiled header for every layer: they share pch.h and flags, and
    # building it once per layer costs more than most of their sources.
    if(name STREQUAL "sweepstead_platform")
      target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/pch.h)
    else()
      target_precompile_headers(${name} REUSE_FROM sweepstead_platform)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPENDS})
  endif()
endfunction()

# sweepstead_tests(area DEPENDS libs... [LARGE_HOME_SUITES suites...]) — one
# test executable per area with every *.cpp of the folder of the calling
# CMakeLists.txt (tests/<area>), registered test by test with ctest. The
# suites named in LARGE_HOME_SUITES fill a whole developer's home (over a
# gigabyte of reserved blocks each): they hold one lock, so a parallel run
# never needs the disk space of several such homes at once.
function(sweepstead_tests area)
  cmake_parse_arguments(T "" "" "DEPENDS;LARGE_HOME_SUITES" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_target test_${area})
  add_executable(${_target} ${_sources})
  target_compile_options(${_target} PRIVATE ${SWEEPSTEAD_WARNINGS})
  target_link_libraries(${_target} PRIVATE sweepstead_testsupport ${T_DEPENDS})
  # Its own precompiled header: Qt's test module defines per-folder macros, so a
  # header precompiled for the support library would not match.
  target_precompile_headers(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
  if(NOT T_LARGE_HOME_SUITES)
    gtest_discover_tests(${_target}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${area}."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    return()
  endif()
  list(TRANSFORM T_LARGE_HOME_SUITES APPEND ".*")
  list(JOIN T_LARGE_HOME_SUITES ":" _large)
  gtest_discover_tests(${_target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${area}."
    TEST_FILTER "-${_large}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  gtest_discover_tests(${_target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${area}."
    TEST_FILTER "${_large}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 RESOURCE_LOCK large-fixture-home)
endfunction()
