# The desktop entry declares the app and its velmora: address scheme.
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.desktop
               ${CMAKE_BINARY_DIR}/share/applications/velmora.desktop COPYONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
