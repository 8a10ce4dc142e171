#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Before a release: builds the Debian package the way Debian builds its own
# (Debian's compiler and linker flags, /usr prefix, the programs in
# /usr/games), checks it with lintian, and with --root installs it into a copy
# of a fresh Debian root, runs it there, removes it and checks that the root
# is as it was.
#
#   tools/release/release_check.sh              build-release/zuhquiz_*.deb and lintian
#   tools/release/release_check.sh --root DIR   ... then the install check in a copy of
#                                       DIR, a Debian root; made first by
#                                       debootstrap (minbase) when DIR is
#                                       missing or empty; it must lie outside
#                                       the work tree
#   ... --suite SUITE                   the release of that root: bookworm
#                                       (Debian 12, the default) or trixie
#                                       (Debian 13); a DIR that holds another
#                                       release is refused
#   ... --build DIR                     build in DIR instead of build-release
#
# The install check runs as root (chroot) and needs the Debian archive, for
# the package's dependencies. Relative folders are taken from where the
# script is started.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/../.."

root=""
suite=bookworm
build=build-release
while [ $# -gt 0 ]; do
  case $1 in
    --root|--build)
      [ $# -ge 2 ] || { echo "$0: $1 needs a folder" >&2; exit 2; }
      dir=$(cd "$caller" && realpath -m -- "$2")
      if [ "$1" = --root ]; then root=$dir; else build=$dir; fi
      shift ;;
    --suite)
      [ $# -ge 2 ] || { echo "$0: --suite needs a Debian release's name, such as bookworm or trixie" >&2; exit 2; }
      suite=$2
      shift ;;
    *) echo "usage: $0 [--build DIR] [--root DIR [--suite SUITE]]" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$root" ]; then
  case $root/ in
    "$(realpath .)"/*)
      echo "$0: $root lies inside the work tree; choose a folder outside it, such as /var/tmp/zuhquiz-$suite" >&2
      exit 2 ;;
  esac
  [ "$(id -u)" -eq 0 ] || { echo "$0: --root needs root (debootstrap, chroot)" >&2; exit 2; }
fi

. tools/deps.sh
zuh_install_missing test
if [ -n "$root" ]; then zuh_install_missing release; fi

# The package's files and folders take the usual modes, whatever the umask of
# whoever builds it: the same sources give the same package.
umask 022
echo "== build with Debian's flags, all the hardening included"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Given on the command line, not in the environment, which CMake reads only
# into a new build directory.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        -DCMAKE_INSTALL_BINDIR=games -DZUH_TESTS=OFF -DZUH_BENCHMARKS=OFF >/dev/null
cmake --build "$build" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

echo "== package"
rm -f "$build"/zuhquiz_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/zuhquiz_*.deb)
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '{print $1, $6}'

echo "== lintian"
# Errors fail the check; warnings and notes are printed for the release notes.
lintian --fail-on error --info --display-info "$deb"
echo "lintian: no errors"

[ -z "$root" ] && exit 0

. tools/release/debian_root.sh
zuh_debian_root "$root" "$suite" || exit

echo "== install, run and remove in a copy of $root"
scratch=$(mktemp -d)
copy=$scratch/root
cleanup() {
  mountpoint -q "$copy/proc" && umount "$copy/proc"
  rm -rf "$scratch"
}
trap cleanup EXIT
cp -a "$root" "$copy"
cp /etc/resolv.conf "$copy/etc/resolv.conf"
cp "$deb" "$copy/tmp/zuhquiz.deb"
cp tools/release/release_check_inside.sh "$copy/tmp/inside.sh"
mount -t proc proc "$copy/proc"
chroot "$copy" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
  /bin/bash /tmp/inside.sh
echo "the package built on $(. /etc/os-release && echo "$PRETTY_NAME") installs, runs and removes cleanly in a fresh $zuh_root_release root"
