# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# zuh_add_front_end(NAME BACKEND LIBRARY SOURCES FILE... [LIBRARIES LIBRARY...]
#                   [WIN32] [INSTALL])
# One program of apps/: its main and what only it uses, on one backend of
# platform/, with the game (the shell and all below it) and the recording of
# games. WIN32: a Windows program with a window and no console. INSTALL:
# installed with the game (the root CMakeLists.txt installs them by name).
function(zuh_add_front_end name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIN32;INSTALL" "BACKEND" "SOURCES;LIBRARIES")
  if(NOT arg_BACKEND OR NOT arg_SOURCES)
    message(FATAL_ERROR "zuh_add_front_end(${name}): BACKEND and SOURCES are needed")
  endif()
  set(kind)
  if(arg_WIN32)
    set(kind WIN32)
  endif()
  add_executable(${name} ${kind} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE zuh_shell zuh_record ${arg_BACKEND} ${arg_LIBRARIES})
  # Every program at the top of its build folder (build/zuhquiz, build-win/zuhquiz.exe).
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(arg_INSTALL)
    set_property(GLOBAL APPEND PROPERTY ZUH_INSTALLED_PROGRAMS ${name})
  endif()
endfunction()
