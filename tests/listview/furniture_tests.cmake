# Tests of the window furniture (heading, top bar, speed search, alphabet bar, display
# options, status strip, dialogs). Included from tests/listview/CMakeLists.txt.
add_executable(listview_furniture_test
  ${CMAKE_CURRENT_LIST_DIR}/alphabet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framed_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heading_tracker_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_search_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_strip_test.cpp
)
target_link_libraries(listview_furniture_test PRIVATE telvora_listview telvora_qt_test_main)
gtest_discover_tests(listview_furniture_test DISCOVERY_TIMEOUT 60)

