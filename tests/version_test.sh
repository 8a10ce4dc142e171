#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# The version a build reports, in a scratch history: from git, and from the
# source tarball that git archive makes of the same commit, which must agree.
#
#   version_test.sh WORK
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work/repo"
cd "$work/repo"
git init -q
git config user.email test@zuh.example
git config user.name test
mkdir cmake
cp "$root/.gitattributes" .
cp "$root"/cmake/{zuh_version.cmake,print_version.cmake,version-stamp.txt} cmake/
echo 'project(zuhquiz VERSION 1.2.0 LANGUAGES CXX)' >CMakeLists.txt

failed=0
expect() {  # expect VERSION: what a build of HEAD and of its tarball report
  local want=${1//HASH/$(git rev-parse --short=7 HEAD)} from_git from_tarball
  from_git=$(cmake -DSOURCE="$PWD" -P cmake/print_version.cmake)
  rm -rf "$work/tarball" && mkdir "$work/tarball"
  git -c core.abbrev=7 archive HEAD | tar -x -C "$work/tarball"
  from_tarball=$(cmake -DSOURCE="$work/tarball" -P cmake/print_version.cmake)
  if [ "$from_git" = "$want" ] && [ "$from_tarball" = "$want" ]; then
    echo "ok: $want"
  else
    echo "FAILED: wanted $want, git says $from_git, the tarball says $from_tarball"
    failed=1
  fi
}

git add -A && git commit -qm one
expect "1.2.0+git.HASH"          # no tag at all
git tag v1.1.0
expect "1.2.0+git.HASH"          # the tag of another version, on this very commit
git commit -q --allow-empty -m two
git tag -a v1.2.0 -m release
expect "1.2.0"                   # the release
git commit -q --allow-empty -m three
git commit -q --allow-empty -m four
expect "1.2.0+git.2.HASH"        # two commits after it
git tag other-tag
expect "1.2.0+git.2.HASH"        # tags that are no version do not count

# A tarball unpacked inside another checkout reads its own stamp, not that checkout's commit.
git -c core.abbrev=7 archive HEAD~1 | (mkdir inside && tar -x -C inside)
want="1.2.0+git.1.$(git rev-parse --short=7 HEAD~1)"
got=$(cmake -DSOURCE="$PWD/inside" -P cmake/print_version.cmake)
[ "$got" = "$want" ] && echo "ok: $want inside another checkout" ||
  { echo "FAILED: inside another checkout: wanted $want, got $got"; failed=1; }

# A copy of the files with no history and no stamp filled in: the plain version.
mkdir "$work/copy" && cp -r CMakeLists.txt cmake "$work/copy/"
got=$(cmake -DSOURCE="$work/copy" -P cmake/print_version.cmake)
[ "$got" = 1.2.0 ] && echo "ok: 1.2.0 from a copy" || { echo "FAILED: a copy says $got"; failed=1; }
exit $failed
