# velmora_write_desktop_entry(<output file> <program>)
# Writes the app's desktop entry, starting <program> (the app's absolute path). The entry names
# the program alone where it lies in a system folder of programs, which every session has on
# its PATH; anywhere else (an install under the user's home, /opt, the build tree) it names
# the absolute path, because the desktop that runs the entry may not have that folder on PATH.
# Used both when configuring (the build tree's copy) and inside `cmake --install`.
set(VELMORA_DESKTOP_ENTRY_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in)

# The Exec argument for <program>, quoted and escaped as desktop entries require.
function(velmora_desktop_exec_argument program out)
  get_filename_component(folder "${program}" DIRECTORY)
  get_filename_component(name "${program}" NAME)
  if(folder MATCHES "^(/usr|/usr/local)?/bin/*$")
    set(${out} "${name}" PARENT_SCOPE)
    return()
  endif()
  if(program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
    set(${out} "${program}" PARENT_SCOPE)
    return()
  endif()
  # Inside double quotes '"', '`', '$' and '\' take a backslash; the value's own escaping then
  # doubles every backslash. '%' is the field-code character.
  set(quoted "${program}")
  string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
  string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\\\`" quoted "${quoted}")
  string(REPLACE "$" "\\\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\n" "\\n" quoted "${quoted}")
  string(REPLACE "\t" "\\t" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

function(velmora_write_desktop_entry output program)
  velmora_desktop_exec_argument("${program}" velmora_exec)
  configure_file(${VELMORA_DESKTOP_ENTRY_TEMPLATE} ${output} @ONLY)
endfunction()
