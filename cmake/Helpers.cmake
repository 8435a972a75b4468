# Warnings for the project's own code: on, and kept clean.
function(spl_warnings target)
  # -Wshadow=local is GCC's; clang (the fuzz build) does not know it.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wno-missing-field-initializers)
endfunction()

# spl_test_dir(<dir>): one GoogleTest binary from every .cpp in <dir>,
# named after the folder (tests/engine/core -> test_engine_core). Each of
# its tests becomes a ctest test, except those that SPL_UNLISTED_<name> (a
# gtest filter such as "Postgres*") names: the caller runs those itself.
function(spl_test_dir dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${sources})
  spl_warnings(${name})
  # cpp-httplib: the loopback HTTP(S) servers that tests talk to.
  target_link_libraries(${name} PRIVATE spl_app GTest::gtest_main GTest::gmock PkgConfig::HTTPLIB)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SPL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SPL_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set(filter)
  if(DEFINED SPL_UNLISTED_${name})
    set(filter TEST_FILTER "-${SPL_UNLISTED_${name}}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${filter}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
