# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Cross-compiling zuhquiz.exe for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZUH_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX thread model: the C++ library then has std::thread and its kin.
set(CMAKE_C_COMPILER ${ZUH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUH_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZUH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
