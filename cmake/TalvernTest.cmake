# talvern_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; every TEST in it becomes a CTest case. Tests run with the
# source tree in TALVERN_SOURCE_DIR so that fixtures are found from any build directory.
function(talvern_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} talvern_options GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TALVERN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TALVERN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TALVERN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
