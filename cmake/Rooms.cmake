# A room is one folder of src/: its .cpp, .h and .ui files make one static library tw_<name>.
# New files in a room need no change here; a room names the rooms and libraries it uses.
function(tw_room name)
  cmake_parse_arguments(R "" "DIR" "DEPS" ${ARGN})
  if(NOT R_DIR)
    set(R_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${R_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${R_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${R_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/${R_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(tw_${name} STATIC ${sources})
    target_include_directories(tw_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tw_${name} PUBLIC ${R_DEPS})
    set_target_properties(tw_${name} PROPERTIES AUTOMOC ON AUTOUIC ON POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(tw_${name} INTERFACE)
    target_include_directories(tw_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tw_${name} INTERFACE ${R_DEPS})
  endif()
endfunction()

# A test folder of tests/: one GoogleTest program test_<name> from its .cpp files, run under the
# offscreen Qt platform, each test case its own CTest entry.
function(tw_test_folder name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE tw_test_support ${T_DEPS})
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
  # Test names carry the case's name, never a dump of its bytes, so they stay the same from run
  # to run.
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 120)
endfunction()
