# The extended search's benchmark (bench/search_bench.cpp): a search for a keyword no record
# holds, against SQLite scanning the same rows with LIKE over the concatenated fields.
find_package(SQLite3 REQUIRED)
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE telvora_records_logic telvora_contact_generator
                      SQLite::SQLite3)
