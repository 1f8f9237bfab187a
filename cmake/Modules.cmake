# One library per folder. The sources are globbed so a new class needs no CMake edit;
# a folder with no sources yet becomes an interface library so dependents still link.
set(engine_math_sources "")
file(GLOB engine_math_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/math/*.cpp)

function(_voodoria_make name sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

function(voodoria_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(name STREQUAL "engine_core")
    list(APPEND sources ${engine_math_sources})
  endif()
  _voodoria_make(${name} "${sources}" ${ARGN})
endfunction()

function(voodoria_module_recursive name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  _voodoria_make(${name} "${sources}" ${ARGN})
endfunction()

# One GoogleTest executable per test folder.
function(voodoria_tests name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    VOODORIA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    VOODORIA_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared")
  if(EMSCRIPTEN)
    voodoria_web_test(${name})
  endif()
  # In the sanitizer build the leak checker's scan of thread-local storage now and then crashed
  # at exit on a block the unloaded software GL driver left registered (screenshot tests under
  # load). Nothing of ours is held only by a thread-local at exit, so that scan is left out.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "LSAN_OPTIONS=use_tls=0")
endfunction()
