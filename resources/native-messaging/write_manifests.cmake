# velmora_write_native_host_manifests(<output folder> <helper folder> <host>...)
# Writes, for each host, <output folder>/chromium/<name>.json (Chromium and Google Chrome read
# the same format) and, where its extension has a Firefox ID, <output folder>/firefox/<name>.json,
# naming <helper folder>/<host> as the program to start. Reads VELMORA_NATIVE_HOST_NAME_PREFIX
# and, per host in upper case, VELMORA_CHROMIUM_EXTENSION_ID_<HOST> and
# VELMORA_FIREFOX_EXTENSION_ID_<HOST>.
# Used both when configuring (the build tree's copies) and inside `cmake --install`.
set(VELMORA_NATIVE_HOST_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

function(velmora_write_native_host_manifests output_dir helper_dir)
  foreach(host IN LISTS ARGN)
    string(TOUPPER "${host}" upper)
    string(SUBSTRING "${upper}" 0 1 initial)
    string(SUBSTRING "${host}" 1 -1 rest)
    # Browsers want host names of lower-case letters, digits, dots and underscores.
    set(host_name "${VELMORA_NATIVE_HOST_NAME_PREFIX}.${host}")
    set(host_description "Velmora helper for the ${initial}${rest} extension")
    # The path is the one value that may hold characters JSON must escape.
    set(host_path "${helper_dir}/${host}")
    string(REPLACE "\\" "\\\\" host_path "${host_path}")
    string(REPLACE "\"" "\\\"" host_path "${host_path}")
    set(extension_id "${VELMORA_CHROMIUM_EXTENSION_ID_${upper}}")
    configure_file(${VELMORA_NATIVE_HOST_TEMPLATES}/chromium.json.in
                   ${output_dir}/chromium/${host_name}.json @ONLY)
    # An empty Firefox ID means the extension has none: a manifest would let no extension in.
    set(extension_id "${VELMORA_FIREFOX_EXTENSION_ID_${upper}}")
    if(extension_id STREQUAL "")
      file(REMOVE ${output_dir}/firefox/${host_name}.json)
    else()
      configure_file(${VELMORA_NATIVE_HOST_TEMPLATES}/firefox.json.in
                     ${output_dir}/firefox/${host_name}.json @ONLY)
    endif()
  endforeach()
endfunction()
