# Fails when a library exports a variable that its dynamic list (LIST) does
# not name: the library would bind to its own copy while a program that uses
# the variable holds another. Vtables and type information are only read and
# need no single copy.
#   cmake -DNM=<nm> -DLIB=<library> -DLIST=<dynamic list> -P CheckExportedData.cmake
execute_process(COMMAND ${NM} -D -C --defined-only ${LIB} OUTPUT_VARIABLE out
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
file(READ ${LIST} listed)
string(REPLACE ";" "," out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(missing)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [BDRV] (.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^((typeinfo|typeinfo name|vtable|VTT|construction vtable) for |__odr_asan|__asan)")
      continue()
    endif()
    string(FIND "${listed}" "\"${name}\";" at)
    if(at EQUAL -1)
      list(APPEND missing "${name}")
    endif()
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " names)
  message(FATAL_ERROR "${LIB} exports variables that ${LIST} does not name:\n  ${names}")
endif()
