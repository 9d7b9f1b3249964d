# velmora_check_firefox_extension_id(<variable name> <id>)
# Stops the configuration unless <id> is an identifier Firefox gives an extension: either
# email-like (letters, digits, ".", "_" and "-" around one "@", with something after it) or a
# GUID of 8-4-4-4-12 hexadecimal digits in braces. Firefox refuses anything else in a host
# manifest's allowed_extensions, so a manifest naming it could never be reached.
function(velmora_check_firefox_extension_id variable id)
  set(word "[A-Za-z0-9._-]")
  string(REPEAT "[0-9A-Fa-f]" 4 hex4)
  string(REPEAT "${hex4}" 2 hex8)
  string(REPEAT "${hex4}" 3 hex12)
  set(email_like "^${word}*@${word}+$")
  set(guid "^{${hex8}-${hex4}-${hex4}-${hex4}-${hex12}}$")
  if(NOT id MATCHES "${email_like}" AND NOT id MATCHES "${guid}")
    message(FATAL_ERROR "${variable} must be name@domain (letters, digits, '.', '_' and '-') "
                        "or a {8-4-4-4-12} GUID, as Firefox requires; not '${id}'")
  endif()
endfunction()
