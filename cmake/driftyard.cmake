# Helpers that keep the per-folder targets uniform.

# Bullet's CMake config gives include dirs and library names, not a target.
if(NOT TARGET bullet)
  add_library(bullet INTERFACE)
  target_include_directories(bullet SYSTEM INTERFACE ${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR})
  target_link_libraries(bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Recast and Detour (librecast-dev) ship plain libraries; headers are <recastnavigation/...>.
if(NOT TARGET recast)
  add_library(recast INTERFACE)
  target_link_libraries(recast INTERFACE Detour Recast)
endif()

# driftyard_library(NAME DIR DEPS ...): a static library from every .cpp below DIR.
# Targets listed in DEPS that do not exist (yet) are skipped.
function(driftyard_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep} OR dep MATCHES "::")
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# driftyard_tests(NAME DIR DEPS ...): one GoogleTest program from every .cpp below DIR.
function(driftyard_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    DRIFTYARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DRIFTYARD_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Each test program gets a temporary folder of its own inside its build folder, so runs from
  # other checkouts or build folders on the same machine never share fixture paths.
  set(tmp "${CMAKE_CURRENT_BINARY_DIR}/tmp/${name}")
  file(MAKE_DIRECTORY "${tmp}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "TMPDIR=${tmp}")
endfunction()
