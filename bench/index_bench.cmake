# Production-index benchmarks against SQLite (libsqlite3-dev) on the same 1,000,000 contacts:
# building the seven contact tags, a prefix seek, a page of 30 in key order, an append with
# its seven tag updates, and the peak memory of paging through the whole file.
find_package(SQLite3 REQUIRED)
add_executable(index_bench ${CMAKE_CURRENT_LIST_DIR}/index_bench.cpp)
target_link_libraries(index_bench PRIVATE telvora_contact_generator SQLite::SQLite3)
