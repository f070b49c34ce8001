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

# On a real contact file, over the record list's own test fixture.
add_executable(listview_furniture_list_test
  ${CMAKE_CURRENT_LIST_DIR}/contact_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/furniture_list_test.cpp
)
target_link_libraries(listview_furniture_list_test PRIVATE telvora_listview telvora_qt_test_main)
add_dependencies(listview_furniture_list_test listview_record_helper)
gtest_discover_tests(listview_furniture_list_test DISCOVERY_TIMEOUT 60)

# Inside the real main window.
if(TARGET telvora_mainwindow)
  add_executable(listview_furniture_window_test ${CMAKE_CURRENT_LIST_DIR}/furniture_window_test.cpp)
  target_link_libraries(listview_furniture_window_test PRIVATE telvora_mainwindow telvora_qt_test_main)
  gtest_discover_tests(listview_furniture_window_test DISCOVERY_TIMEOUT 60)
endif()
