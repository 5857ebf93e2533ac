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

# The layers see only themselves and what is below them: platform (with the
# host SDK), support, configuration, the module; host, server and portal
# each over them. Every layer's headers are reached through an include root
# of its own in the build tree, a folder of links named after the layer's
# source folders, so that "platform/vcl/Forms.h" is found from the platform
# up while "framework/BaseGene.h" is not found below the module.
#   kv_include_root(<layer> [BELOW <layer>...] FOLDERS <dir>...)
# makes the interface library kvroot_<layer>: the layer's root and the roots
# of the layers it sits on. A layer's library links it PUBLIC; code that
# needs only a layer's headers (a test fixture) links it alone.
function(kv_include_root layer)
  cmake_parse_arguments(R "" "" "BELOW;FOLDERS" ${ARGN})
  set(_root ${CMAKE_BINARY_DIR}/include-roots/${layer})
  file(MAKE_DIRECTORY ${_root})
  # Links of folders since dropped from the layer must not stay visible.
  file(GLOB _old LIST_DIRECTORIES true ${_root}/*)
  foreach(_l ${_old})
    if(IS_SYMLINK ${_l})
      file(REMOVE ${_l})
    endif()
  endforeach()
  foreach(_dir ${R_FOLDERS})
    get_filename_component(_name ${_dir} NAME)
    file(CREATE_LINK ${_dir} ${_root}/${_name} SYMBOLIC)
  endforeach()
  add_library(kvroot_${layer} INTERFACE)
  target_include_directories(kvroot_${layer} INTERFACE ${_root})
  foreach(_below ${R_BELOW})
    target_link_libraries(kvroot_${layer} INTERFACE kvroot_${_below})
  endforeach()
endfunction()
