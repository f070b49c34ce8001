# Tests of the contact file, its lifecycle, record store, sort orders and state file.
add_executable(contact_peer contact_peer.cpp)
target_link_libraries(contact_peer PRIVATE telvora_core)
target_include_directories(contact_peer PRIVATE ${CMAKE_SOURCE_DIR})

add_library(contact_test_support STATIC contact_fixture.cpp peer_process.cpp)
target_link_libraries(contact_test_support PUBLIC telvora_core telvora_test_main)

foreach(t check_contact_file_test contact_record_test contact_store_test file_commands_test
          file_state_test order_cursor_test record_store_test sort_order_test)
  telvora_core_test(${t} ${t}.cpp)
  target_link_libraries(${t} PRIVATE contact_test_support)
  add_dependencies(${t} contact_peer)
endforeach()
