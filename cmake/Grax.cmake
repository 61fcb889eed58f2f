# grax_library(NAME <sub> DEPS <targets...>)
# Builds grax_<sub> from every .cpp of the current directory except main.cpp.
function(grax_library)
  cmake_parse_arguments(G "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(grax_${G_NAME} STATIC ${srcs})
    target_include_directories(grax_${G_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(grax_${G_NAME} PUBLIC ${G_DEPS})
  else()
    add_library(grax_${G_NAME} INTERFACE)
    target_include_directories(grax_${G_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(grax_${G_NAME} INTERFACE ${G_DEPS})
  endif()
endfunction()

# grax_program(NAME <program> DEPS <targets...>): build/bin/<program> from main.cpp.
function(grax_program)
  cmake_parse_arguments(G "" "NAME" "DEPS" ${ARGN})
  add_executable(${G_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${G_NAME} PRIVATE ${G_DEPS})
endfunction()

# grax_tests(NAME <name> DEPS <targets...>): one test binary from every .cpp of the
# current directory, each test case registered with ctest.
function(grax_tests)
  cmake_parse_arguments(G "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${G_NAME} ${srcs})
  target_link_libraries(test_${G_NAME} PRIVATE ${G_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${G_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${G_NAME} PRIVATE
    GRAX_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    GRAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(test_${G_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GRAX_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()
