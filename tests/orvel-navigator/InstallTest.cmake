# Installs the build into a fresh prefix, runs the installed viewer (it must find its plug-in:
# recording enters a metanode, which needs it) and builds a plug-in of another project against
# the installed package, which the installed viewer then loads.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_SOURCE_DIR=... -P InstallTest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  set(last_stderr "${err}" PARENT_SCOPE)
endfunction()

run_checked("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(installed bin/orvel-navigator lib/orvel/plugins/libmetanodenavigationinteractor-4.0.0.so
        include/orvel/Graph.h lib/cmake/orvel/orvelConfig.cmake)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "the install lacks ${installed}")
  endif()
endforeach()

run_checked("the installed viewer's screenshot"
            "${prefix}/bin/orvel-navigator" --screenshot "${WORK_DIR}/screenshot.png")
if(NOT EXISTS "${WORK_DIR}/screenshot.png")
  message(FATAL_ERROR "the installed viewer wrote no screenshot")
endif()
run_checked("the installed viewer's recording"
            "${prefix}/bin/orvel-navigator" --record "${WORK_DIR}/frames")

run_checked("configuring the consumer" "${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE_DIR}"
            -B "${WORK_DIR}/consumer" -G Ninja "-DCMAKE_PREFIX_PATH=${prefix}")
run_checked("building the consumer" "${CMAKE_COMMAND}" --build "${WORK_DIR}/consumer")
file(GLOB consumer_plugin "${WORK_DIR}/consumer/*panzoominteractor*.so")
if(NOT consumer_plugin)
  message(FATAL_ERROR "the consumer built no plug-in")
endif()
run_checked("the installed viewer with the consumer's plug-in"
            "${prefix}/bin/orvel-navigator" --plugins "${WORK_DIR}/consumer"
            --screenshot "${WORK_DIR}/consumer-screenshot.png")
if(last_stderr MATCHES "failed to load")
  message(FATAL_ERROR "the consumer's plug-in did not load:\n${last_stderr}")
endif()
message(STATUS "installed viewer and consumer plug-in work")
