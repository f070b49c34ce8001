# How full the production index stays under single appends: the .MDX grown one append at a
# time against the same index built afresh (I4CREATE), for the contact file in random name
# order and for the call log in date order.
add_executable(index_fill_bench ${CMAKE_CURRENT_LIST_DIR}/index_fill_bench.cpp)
target_link_libraries(index_fill_bench PRIVATE telvora_contact_generator telvora_calllog)
