# Data-file benchmarks against shapelib (write and read of 1,000,000 contacts), the contact
# generator, and make_contacts (FILE N) for making large contact files.
find_library(SHAPELIB_LIBRARY shp REQUIRED)
add_library(telvora_contact_generator STATIC ${CMAKE_CURRENT_LIST_DIR}/contact_generator.cpp)
# The contact layout (fields, tags) is the program's own, from telvora_core.
target_link_libraries(telvora_contact_generator PUBLIC telvora_engine telvora_core)

add_executable(make_contacts ${CMAKE_CURRENT_LIST_DIR}/make_contacts.cpp)
target_link_libraries(make_contacts PRIVATE telvora_contact_generator)

add_executable(dbf_bench ${CMAKE_CURRENT_LIST_DIR}/dbf_bench.cpp)
target_link_libraries(dbf_bench PRIVATE telvora_contact_generator ${SHAPELIB_LIBRARY})
