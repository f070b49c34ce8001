# The call log's benchmark (bench/log_bench.cpp): opening a 100,000-call log with the
# viewer's first page, and a 30-day name query with its totals, against SQLite.
find_package(SQLite3 REQUIRED)
add_executable(log_bench ${CMAKE_CURRENT_LIST_DIR}/log_bench.cpp)
target_link_libraries(log_bench PRIVATE telvora_calllog SQLite::SQLite3 Qt6::Widgets)
