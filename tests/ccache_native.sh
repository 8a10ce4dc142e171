#!/bin/sh
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# A compiler launcher (CMAKE_CXX_COMPILER_LAUNCHER) for the release's builds in
# the tests: the native compiler's compiles go through ccache, so that the
# Debian package's code compiled once serves the later builds of it. The web
# page's and the Windows program's compiles go straight to their compilers:
# release.sh twice is what shows that those give the same bytes in another
# folder, while tests/reproducible_test.sh shows it for the package without
# ccache.
case ${1##*/} in
  c++ | g++ | g++-* | cc | gcc | gcc-*) exec ccache "$@" ;;
esac
exec "$@"
