# The identifiers the browsers give the nineteen extensions, as settings of this build. The app
# looks for them in the browsers' profiles to tell whether each extension is turned on, and opens
# the browser's extension page on them; the five helpers' host manifests list them as the
# extensions allowed to start a helper (resources/native-messaging/).
#
#   VELMORA_CHROMIUM_EXTENSION_ID_<EXT>  the 32-letter ID (letters a to p) that Chromium and Google
#       Chrome give the extension. The defaults, 32 times the same letter, are placeholders that
#       no real extension has, and the app reads them as "not configured".
#   VELMORA_FIREFOX_EXTENSION_ID_<EXT>   the extension's own Firefox ID (its
#       browser_specific_settings.gecko.id): "<ext>@velmora.quornest.com" by default; empty means
#       not configured.
#
# <EXT> is the extension's name in upper case. Makes VELMORA_EXTENSION_ID_ROWS, the table that
# cmake/build_config.h.in hands to the app.
set(VELMORA_EXTENSIONS
    Duskveil Crumbgate Foliosnap Drawerly Loupella Quillrun Snippets Sinistrel Pryward Hueprobe
    Stillhour Annotations Veilpick Reelsweep Relaypost Metronel Lassoly Converter Vigilon)
# The helpers' placeholders predate the other extensions' settings; they keep their letters.
set(velmora_placeholder_letter_REELSWEEP a)
set(velmora_placeholder_letter_RELAYPOST b)
set(velmora_placeholder_letter_HUEPROBE c)
set(velmora_placeholder_letter_VEILPICK d)
set(velmora_placeholder_letter_CONVERTER e)

string(REPEAT "[a-p]" 32 velmora_chromium_id_pattern)
include(${CMAKE_CURRENT_LIST_DIR}/firefox_extension_id.cmake)

set(VELMORA_EXTENSION_ID_ROWS "")
foreach(extension IN LISTS VELMORA_EXTENSIONS)
  string(TOUPPER "${extension}" upper)
  string(TOLOWER "${extension}" lower)
  set(letter "${velmora_placeholder_letter_${upper}}")
  if(NOT letter)
    set(letter p)
  endif()
  string(REPEAT "${letter}" 32 placeholder)
  set(VELMORA_CHROMIUM_EXTENSION_ID_${upper} "${placeholder}" CACHE STRING
      "Chromium-family ID of the ${extension} extension (32 letters a-p; the default is a placeholder)")
  set(VELMORA_FIREFOX_EXTENSION_ID_${upper} "${lower}@velmora.quornest.com" CACHE STRING
      "Firefox ID (gecko id) of the ${extension} extension; empty when it has none")
  set(chromium_id "${VELMORA_CHROMIUM_EXTENSION_ID_${upper}}")
  set(firefox_id "${VELMORA_FIREFOX_EXTENSION_ID_${upper}}")
  # Checked here because the values go into the app's code and the browsers' access checks as
  # they are.
  if(NOT chromium_id MATCHES "^${velmora_chromium_id_pattern}$")
    message(FATAL_ERROR "VELMORA_CHROMIUM_EXTENSION_ID_${upper} must be 32 letters a-p, not '${chromium_id}'")
  endif()
  if(NOT firefox_id STREQUAL "")
    velmora_check_firefox_extension_id(VELMORA_FIREFOX_EXTENSION_ID_${upper} "${firefox_id}")
  endif()
  string(APPEND VELMORA_EXTENSION_ID_ROWS
         "    {\"${extension}\", \"${chromium_id}\", \"${firefox_id}\"},\n")
endforeach()
