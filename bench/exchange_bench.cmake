# The import and export benchmark (bench/exchange_bench.cpp): the delimited import and the
# delimited export of a million contacts against SQLite doing the same.
find_package(SQLite3 REQUIRED)
add_executable(exchange_bench ${CMAKE_CURRENT_LIST_DIR}/exchange_bench.cpp)
target_link_libraries(exchange_bench PRIVATE telvora_exchange telvora_contact_generator
                      SQLite::SQLite3)
