# The window furniture around the record list: column heading, top bar and speed search,
# alphabet bar, display options, status strip, minimised icon, dialog frame, pictures.
target_sources(telvora_listview PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alphabet_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alphabet_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alphabet_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/column_heading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framed_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/furniture_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/furniture_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heading_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_colour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minimised_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/top_bar.cpp
  ${CMAKE_SOURCE_DIR}/resources/pictures/pictures.qrc
)
target_link_libraries(telvora_listview PUBLIC Qt6::Svg)
