# The record list's benchmark (bench/list_bench.cpp): list operations against the bare
# engine, opening the first page against SQLite.
get_target_property(_core_sources telvora_core SOURCES)
if(_core_sources MATCHES "contact_schema")  # the contact file's layout is in the core
  find_package(SQLite3 REQUIRED)
  add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp)
  target_link_libraries(list_bench PRIVATE telvora_listview SQLite::SQLite3 Qt6::Gui)
endif()
