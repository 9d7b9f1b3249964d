# velmora_refuse_stale_build(<build folder> <settings header> <program>...)
# Stops `cmake --install` when a program is missing or older than <settings header>, the
# generated header that carries the build's settings into every program. Installing it would
# put programs beside manifests that do not agree with them: the host manifests, written when
# installing, list the extension identifiers configured now, and the app looks for the
# identifiers it was built with.
function(velmora_refuse_stale_build build_folder settings)
  file(TIMESTAMP "${settings}" settings_time "%s%f" UTC)
  foreach(program IN LISTS ARGN)
    if(NOT EXISTS "${program}")
      message(FATAL_ERROR "${program} is not built: run `cmake --build ${build_folder}` before "
                          "installing")
    endif()
    # Both times have ten digits of seconds and six of microseconds, so they compare as text.
    file(TIMESTAMP "${program}" program_time "%s%f" UTC)
    if(program_time STRLESS settings_time)
      message(FATAL_ERROR "${program} was built before the build's settings last changed: run "
                          "`cmake --build ${build_folder}` before installing")
    endif()
  endforeach()
endfunction()
