# The content blocker's bundled rule list: our own rules that hide the banners of the common
# consent frameworks. crumbgate finds it in share/velmora beside its own libexec folder.
configure_file(${CMAKE_CURRENT_LIST_DIR}/content-blocker/blockerList.json
               ${VELMORA_DATA_DIR}/blockerList.json COPYONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/content-blocker/blockerList.json
        DESTINATION ${VELMORA_INSTALL_DATA_DIR})
