# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# The version a build reports, and the time its files carry.
#
# ZUH_VERSION is PROJECT_VERSION for a build of the tagged release
# v${PROJECT_VERSION}, and PROJECT_VERSION+git.COUNT.HASH for any other commit
# (COUNT commits after the last tag v*; PROJECT_VERSION+git.HASH when there is
# no such tag), so that a snapshot never passes for the release and sorts
# after the release it follows. ZUH_SOURCE_DATE_EPOCH is the commit's time.
#
# The commit is asked of git where the source tree is a checkout of its own,
# else read from cmake/version-stamp.txt, which git archive fills in for the
# source tarball; else (a copy of the files, nothing filled in) the plain
# version, and no time: the files then carry the times they were made.

set(ZUH_VERSION ${PROJECT_VERSION})
set(ZUH_SOURCE_DATE_EPOCH "")
set(zuh_describe "")
set(zuh_hash "")

find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE zuh_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
endif()
# A tarball unpacked inside another checkout must not take that one's commit.
if(GIT_FOUND AND NOT failed AND zuh_top STREQUAL CMAKE_CURRENT_SOURCE_DIR)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*" --abbrev=7
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE zuh_describe OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%h%n%ct --abbrev=7
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE zuh_commit OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" zuh_commit "${zuh_commit}")
  list(GET zuh_commit 0 zuh_hash)
  list(GET zuh_commit 1 ZUH_SOURCE_DATE_EPOCH)
  # A new commit or tag configures again, so that the version follows it.
  foreach(ref HEAD refs/tags packed-refs)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${ref}
                    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND zuh_watched ${path})
  endforeach()
  execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(branch)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${branch}
                    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND zuh_watched ${path})
  endif()
  if(CMAKE_SCRIPT_MODE_FILE)
    set(zuh_watched)
  endif()
  foreach(path ${zuh_watched})
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    # A file that is not there would make every build configure again.
    if(EXISTS ${path})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
  endforeach()
else()
  # Empty lines and comments are left out: without a tag, two lines remain.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/version-stamp.txt zuh_stamp REGEX "^[^#]")
  list(LENGTH zuh_stamp lines)
  if(NOT zuh_stamp MATCHES "\\$Format" AND lines GREATER_EQUAL 2)
    list(POP_BACK zuh_stamp ZUH_SOURCE_DATE_EPOCH zuh_hash)
    list(LENGTH zuh_stamp lines)
    if(lines EQUAL 1)
      set(zuh_describe ${zuh_stamp})
    endif()
  endif()
endif()

if(zuh_hash)
  if(zuh_describe MATCHES "^v.*-([0-9]+)-g[0-9a-f]+$")
    set(ZUH_VERSION "${PROJECT_VERSION}+git.${CMAKE_MATCH_1}.${zuh_hash}")
  elseif(NOT zuh_describe STREQUAL "v${PROJECT_VERSION}")
    set(ZUH_VERSION "${PROJECT_VERSION}+git.${zuh_hash}")
  endif()
endif()
