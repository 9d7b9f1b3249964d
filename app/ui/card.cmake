# The small views every page shares: card, tool icon, status dot, and the symbol and tint table.
add_library(velmora_app_card STATIC
  ${CMAKE_CURRENT_LIST_DIR}/card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card.h
  ${CMAKE_CURRENT_LIST_DIR}/module_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_icon.h
  ${CMAKE_CURRENT_LIST_DIR}/status_dot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_dot.h
  ${CMAKE_CURRENT_LIST_DIR}/system_symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_symbols.h
  ${CMAKE_CURRENT_LIST_DIR}/wheel_focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wheel_focus.h)
target_include_directories(velmora_app_card PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velmora_app_card PUBLIC Qt6::Widgets velmora_app_catalogue velmora_app_extension_status)
