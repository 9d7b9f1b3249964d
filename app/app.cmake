# The app's executable, in the build tree's bin/ like its installed place.
add_executable(velmora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_include_directories(velmora PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora PRIVATE Qt6::Widgets velmora_app_model velmora_app_single_instance
  velmora_app_shell velmora_app_settings_editors velmora_app_browser_integration)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BIN_DIR})
install(TARGETS velmora DESTINATION ${CMAKE_INSTALL_BINDIR})
