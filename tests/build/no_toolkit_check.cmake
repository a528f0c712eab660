# cmake -DPROGRAM=<file> -P no_toolkit_check.cmake
# Fails when the program needs a Qt library at run time: quintrel-cli is built
# from the engine alone and must start on a machine without Qt Widgets.
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at ${PROGRAM}")
endif()
execute_process(COMMAND readelf --dynamic --wide "${PROGRAM}"
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no shared libraries: not a dynamically linked program?")
endif()
foreach(library IN LISTS needed)
  if(library MATCHES "Qt")
    message(FATAL_ERROR "${PROGRAM} needs ${library}")
  endif()
endforeach()
message(STATUS "${PROGRAM} needs no Qt library: ${needed}")
