# Expression compiler, production index, relations, and their process tests (torture, crash).
foreach(name expression_test index_test index_interop_test index_hostile_test relate_test tvdb_index_test
             index_torture_test index_crash_test index_fill_test append_sharing_test)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    add_executable(engine_${name} ${name}.cpp)
    target_link_libraries(engine_${name} PRIVATE engine_test_support)
    add_dependencies(engine_${name} engine_peer tvdb)
    gtest_discover_tests(engine_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS engine)
  endif()
endforeach()

add_executable(index_worker index_worker.cpp)
target_link_libraries(index_worker PRIVATE telvora_engine engine_contact_layout)
foreach(name index_torture_test index_crash_test append_sharing_test)
  if(TARGET engine_${name})
    add_dependencies(engine_${name} index_worker)
  endif()
endforeach()

# The call log's layout (fields and tags) without the rest of the call log and its Qt, for the
# index fill test.
add_library(engine_call_log_layout STATIC ${CMAKE_SOURCE_DIR}/calllog/call_log_schema.cpp)
target_link_libraries(engine_call_log_layout PUBLIC telvora_engine)
target_include_directories(engine_call_log_layout PUBLIC ${CMAKE_SOURCE_DIR})
if(TARGET engine_index_fill_test)
  target_link_libraries(engine_index_fill_test PRIVATE engine_call_log_layout)
endif()
