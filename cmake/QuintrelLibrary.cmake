# quintrel_library(<name> [DEPENDS <targets>...])
# Builds every .cpp and .S file of the calling folder into the static library
# quintrel_<name>. Headers are included from the project root
# ("measure/cpu.h"), so the folder a header lives in is part of its name.
function(quintrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  if(sources)
    add_library(quintrel_${name} STATIC ${sources})
    target_include_directories(quintrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(quintrel_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(quintrel_${name} INTERFACE)
    target_include_directories(quintrel_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(quintrel_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# quintrel_program(<executable> <library-name> [DEPENDS <targets>...])
# main.cpp of the calling folder becomes <executable>; the folder's other
# sources form quintrel_<library-name>, which the tests link as well.
function(quintrel_program executable name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(sources)
    add_library(quintrel_${name} STATIC ${sources})
    target_include_directories(quintrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(quintrel_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(quintrel_${name} INTERFACE)
    target_include_directories(quintrel_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(quintrel_${name} INTERFACE ${ARG_DEPENDS})
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_executable(${executable} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${executable} PRIVATE quintrel_${name})
    install(TARGETS ${executable} RUNTIME DESTINATION bin)
  endif()
endfunction()
