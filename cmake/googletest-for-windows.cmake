# GoogleTest for the Windows build: Debian ships its sources (package googletest), built here
# with the cross compiler, and a main of our own that keeps Windows from showing error
# dialogs, so that a crashing test never waits for a click.
set(TARNEX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${TARNEX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "GoogleTest sources not found in ${TARNEX_GOOGLETEST_SOURCE}: tests are not built")
  return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TARNEX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(tarnex_windows_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/windows_test_main.cpp)
target_link_libraries(tarnex_windows_test_main PUBLIC gtest PRIVATE tarnex_warnings)

# GoogleTest's own build defines the GTest:: names; the tests take their main from here.
set(TARNEX_TEST_MAIN tarnex_windows_test_main)
set(GTest_FOUND TRUE)
