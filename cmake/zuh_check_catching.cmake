# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Every function of the page's list of those that catch (CMakeLists.txt,
# ZUH_WEB_CATCHING) is defined in the libraries, under that name: a name
# that no longer matches (a changed signature) would leave its catch out.
#   cmake -DNM=... -DNAMES=a,b -DLIBRARIES=x.a,y.a -P zuh_check_catching.cmake
string(REPLACE "," ";" names "${NAMES}")
string(REPLACE "," ";" libraries "${LIBRARIES}")
execute_process(COMMAND ${NM} --defined-only ${libraries} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${libraries}")
endif()
foreach(name IN LISTS names)
  if(name STREQUAL "main")
    continue()
  endif()
  string(REGEX MATCH " ${name}\n" found "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "ZUH_WEB_CATCHING names ${name}, which no library defines: give the list the function's name as it is now")
  endif()
endforeach()
