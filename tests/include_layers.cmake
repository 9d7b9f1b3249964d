# Fails when a source file includes a header of a layer above its own: the app's stand-ins
# (app/platform) know nothing of the settings model, the core or the interface, the model and
# the core nothing of the interface, and the code shared with the helpers nothing of the app.
# What a lower layer needs from a higher one is passed down by its caller.
# cmake -DSOURCE_DIR=... -P include_layers.cmake
set(rules
  "app/platform|app/model/|app/core/|app/ui/"
  "app/model|app/core/|app/ui/"
  "app/core|app/ui/"
  "shared|app/"
  "platform|app/"
  "extensions|app/")
set(violations "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      foreach(above IN LISTS parts)
        if(line MATCHES "\"${above}")
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
          string(APPEND violations "\n  ${name}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes that run up a layer:${violations}")
endif()
