# The printing benchmark (bench/print_bench.cpp): the phone list of 1,000,000 contacts to
# TV_LIST.TXT against the delimited export, and the job's peak memory.
add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp)
target_link_libraries(print_bench PRIVATE telvora_printing telvora_exchange_logic
                      telvora_contact_generator)
