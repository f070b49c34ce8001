# The record list's benchmark (bench/list_bench.cpp): list operations against the bare
# engine, opening the first page against SQLite.
find_package(SQLite3 REQUIRED)
add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp)
target_link_libraries(list_bench PRIVATE telvora_listview telvora_contact_generator SQLite::SQLite3
                      Qt6::Gui)
