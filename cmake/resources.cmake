# Form descriptions compiled into a target: every *.dfm text file of a folder
# becomes a resource named after the file (TfrmMain.dfm -> "TfrmMain"). The
# texts are turned into a generated source at build time, which registers them
# when the target is loaded (FindResourceText finds them at run time).
#
# The same file, run with "cmake -P", is the generator: it writes OUT, a
# source holding the bytes of FILES ("|"-separated) and their table.
if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" FILES "${FILES}")
  set(arrays "")
  set(entries "")
  set(i 0)
  foreach(f IN LISTS FILES)
    get_filename_component(name "${f}" NAME_WE)
    file(READ "${f}" hex HEX)
    string(LENGTH "${hex}" n)
    math(EXPR size "${n} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "const unsigned char kText${i}[] = {\n    ${bytes}0};\n")
    string(APPEND entries "    {\"${name}\", reinterpret_cast<const char*>(kText${i}), ${size}},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  set(src "// Generated from the form descriptions; do not edit.
#include \"platform/vcl/FormReader.h\"
#include <iterator>

namespace {
${arrays}
const kv::TFormResourceEntry kEntries[] = {
${entries}};
struct Registrar {
    Registrar() { kv::RegisterFormResources(kEntries, std::size(kEntries)); }
} registrar;
} // namespace
")
  file(WRITE "${OUT}" "${src}")
  return()
endif()

set(KV_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Names after the folder (TfrmX) are left out.
function(kv_add_form_resources target dir)
  file(GLOB _dfms CONFIGURE_DEPENDS ${dir}/*.dfm)
  foreach(_skip IN LISTS ARGN)
    list(REMOVE_ITEM _dfms ${dir}/${_skip}.dfm)
  endforeach()
  if(NOT _dfms)
    return()
  endif()
  list(SORT _dfms)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_form_resources.cpp)
  string(REPLACE ";" "|" _files "${_dfms}")
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_out} -DFILES=${_files} -P ${KV_EMBED_SCRIPT}
    DEPENDS ${_dfms} ${KV_EMBED_SCRIPT}
    COMMENT "Embedding the form descriptions of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
