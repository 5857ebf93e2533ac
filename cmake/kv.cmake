# Sources of a folder are picked up by glob so that units can be added
# without touching the build files.
function(kv_glob_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# A static library of the module's own code from the sources of a folder;
# an interface library while the folder has no sources yet.
function(kv_add_module_library name dir)
  kv_glob_sources(_srcs ${dir})
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
# One test executable per folder under tests/.
function(kv_add_test_folder name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  kv_glob_sources(_srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT _srcs)
    return()
  endif()
  # Every folder's tests wait out the turn of the day (tests/MidnightGuard.cpp).
  add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/MidnightGuard.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Every test source reads GoogleTest and the variant header: once per folder instead.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <map> <memory>
    "${CMAKE_SOURCE_DIR}/include/kelm44/Variant.h")
  # The executable's name is each test's label: scripts/test picks suites by it.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data" LABELS ${name})
endfunction()
