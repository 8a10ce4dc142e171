# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# cmake -DSOURCE=DIR -P cmake/print_version.cmake prints the version that a
# build of the sources in DIR reports (tools/release/release.sh names its files so).
file(STRINGS ${SOURCE}/CMakeLists.txt project REGEX "^project\\(zuhquiz VERSION [0-9.]+")
if(NOT project MATCHES "VERSION ([0-9.]+)")
  message(FATAL_ERROR "${SOURCE}/CMakeLists.txt: no project(zuhquiz VERSION ...)")
endif()
set(PROJECT_VERSION ${CMAKE_MATCH_1})
set(CMAKE_CURRENT_SOURCE_DIR ${SOURCE})
include(${SOURCE}/cmake/zuh_version.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${ZUH_VERSION})
