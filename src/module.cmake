# The module KELM44C.so: the module's own folders over the support,
# configuration and platform libraries. The sources form an object library so
# that unit tests can link the module's units directly, while hosts and
# integration tests load KELM44C.so as a host does.
set(_kv_module_srcs)
set(_kv_module_dirs)
foreach(_d entry framework jobforms controls notify language)
  kv_glob_sources(_s ${CMAKE_SOURCE_DIR}/src/${_d})
  list(APPEND _kv_module_srcs ${_s})
  list(APPEND _kv_module_dirs ${CMAKE_SOURCE_DIR}/src/${_d})
endforeach()
# The module's folders form one layer over the configuration.
kv_include_root(module BELOW config FOLDERS ${_kv_module_dirs} ${CMAKE_SOURCE_DIR}/src/forms)

if(_kv_module_srcs)
  add_library(kvmodule_objs OBJECT ${_kv_module_srcs})
  target_link_libraries(kvmodule_objs PUBLIC kvconfig kvroot_module)
  # The glyph library's C interface (the library itself is loaded at run time).
  target_include_directories(kvmodule_objs PRIVATE ${CMAKE_SOURCE_DIR}/libs/virazu5)
  # The web-service library's C interface (also loaded at run time).
  target_include_directories(kvmodule_objs PRIVATE ${CMAKE_SOURCE_DIR}/libs/callwebservice)
  if(COMMAND kv_add_form_resources AND EXISTS ${CMAKE_SOURCE_DIR}/src/forms)
    # The reduced variant has no notification forms.
    set(_kv_skip_forms)
    if(KV_REDUCED)
      set(_kv_skip_forms TfrmNotify TfrmPortalUser TfrmKVDialog)
    endif()
    kv_add_form_resources(kvmodule_objs ${CMAKE_SOURCE_DIR}/src/forms ${_kv_skip_forms})
  endif()

  add_library(KELM44C MODULE $<TARGET_OBJECTS:kvmodule_objs>)
  target_link_libraries(KELM44C PRIVATE kvconfig)
  set_target_properties(KELM44C PROPERTIES PREFIX "" OUTPUT_NAME KELM44C
    LIBRARY_OUTPUT_DIRECTORY ${KV_MODULE_DIR})
  target_link_options(KELM44C PRIVATE -Wl,--no-undefined)
endif()

# Links the module's units into a test or benchmark executable.
function(kv_link_module target)
  if(TARGET kvmodule_objs)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:kvmodule_objs>)
    target_link_libraries(${target} PRIVATE kvconfig kvroot_module)
  endif()
endfunction()
