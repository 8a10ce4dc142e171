#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Makes every release file from a clean checkout of a tag or of HEAD, into
# dist/: the source tarball, the Debian package with its .buildinfo, the web
# site as a zip and the single page beside it, the Windows zip, and
# SHA256SUMS. Two runs give the same bytes, in any folder, at any time,
# under any umask and locale; the package only with the same build packages,
# which its .buildinfo lists (the one file that differs between runs).
#
#   tools/release/release.sh [--out DIR] [--only KINDS] [REV]
#
#   REV           the tag or commit to release (HEAD); what is not committed
#                 is not in the release
#   --out DIR     where the files go (dist)
#   --only KINDS  some of source,deb,web,windows, separated by commas (all)
#
# Files of a folder or a build that this checkout does not make yet (the web
# site, the Windows build) are skipped with a line that says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

out=dist
only=source,deb,web,windows
rev=HEAD
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift ;;
    --only) only=$2; shift ;;
    -*) echo "usage: $0 [--out DIR] [--only source,deb,web,windows] [REV]" >&2; exit 2 ;;
    *) rev=$1 ;;
  esac
  shift
done
wanted() { [[ ",$only," == *",$1,"* ]]; }
for kind in ${only//,/ }; do
  case $kind in
    source | deb | web | windows) ;;
    *) echo "$0: --only takes source, deb, web and windows, not $kind" >&2; exit 2 ;;
  esac
done

. tools/deps.sh
zuh_install_missing test

# The published Debian package is built on Debian 12 (docs/releases.md): it
# installs on Debian 12 and 13, while one built on Debian 13 needs that
# release's C library and installs on no older one.
published_on=bookworm
system=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}:${PRETTY_NAME:-an unknown system}")
if wanted deb && [ "${system%%:*}" != "$published_on" ]; then
  echo "note: this system is ${system#*:}, but the published Debian package is built on Debian 12 ($published_on);"
  echo "note: the package made here needs this system's libraries and may not install on Debian 12"
fi

commit=$(git rev-parse --verify --quiet "$rev^{commit}") || { echo "$0: no commit $rev" >&2; exit 2; }
if [ "$rev" = HEAD ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: the working tree has changes that are not committed; the release is made from $(git rev-parse --short HEAD) without them"
fi

# Whoever runs it: the same modes, messages, collation and dates.
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

mkdir -p "$out"
out=$(cd "$out" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The clean checkout: the files of the commit, as the source tarball holds
# them (cmake/version-stamp.txt filled in by git archive).
archive() {  # archive [git archive options]
  git -c core.abbrev=7 -c tar.umask=0022 archive --format=tar "$@" "$commit"
}
mkdir "$scratch/src"
archive | tar -x -C "$scratch/src"
version=$(cmake -DSOURCE="$scratch/src" -P "$scratch/src/cmake/print_version.cmake")
echo "== zuhquiz $version from $(git rev-parse --short=7 "$commit")"
rm -f "$out"/zuhquiz-* "$out"/zuhquiz_* "$out/SHA256SUMS"
made=()

if wanted source; then
  name=zuhquiz-$version.tar.gz
  archive --prefix="zuhquiz-$version/" | gzip -9 -n >"$out/$name"
  made+=("$name")
  echo "source: $name"
fi

if wanted deb; then
  echo "== Debian package"
  (cd "$scratch/src" && tools/release/release_check.sh --build "$scratch/build-deb") >"$scratch/deb.log" 2>&1 ||
    { cat "$scratch/deb.log"; exit 1; }
  grep '^lintian:' "$scratch/deb.log"
  deb=$(cd "$scratch/build-deb" && ls zuhquiz_*.deb)
  cp "$scratch/build-deb/$deb" "$out/"
  made+=("$deb")
  echo "package: $deb"
  # What it was built with, as Debian records a build: every build package
  # at its version. It describes this build (its date, this machine), so
  # SHA256SUMS leaves it out.
  info=$scratch/buildinfo
  mkdir -p "$info/debian"
  printf 'Source: zuhquiz\nBuild-Depends: %s\n\nPackage: zuhquiz\nArchitecture: %s\n' \
    "$(printf '%s\n' $zuh_packages_deb | paste -sd, | sed 's/,/, /g')" "$(dpkg-deb --field "$out/$deb" Architecture)" \
    >"$info/debian/control"
  printf 'zuhquiz (%s) unstable; urgency=medium\n\n  * Release build.\n\n%s\n' \
    "$(dpkg-deb --field "$out/$deb" Version)" "$(grep -m1 '^ -- ' "$scratch/src/data/changelog")" >"$info/debian/changelog"
  echo "$deb games optional" >"$info/debian/files"
  buildinfo=${deb%.deb}.buildinfo
  (cd "$info" && dpkg-genbuildinfo --build=binary -u"$out" -O"$out/$buildinfo")
  echo "build packages: $buildinfo"
fi

if wanted web; then
  echo "== web page"
  { NODE_PATH=/usr/share/nodejs emcmake cmake -S "$scratch/src" -B "$scratch/build-web" -G Ninja \
      -DCMAKE_BUILD_TYPE=MinSizeRel &&
    NODE_PATH=/usr/share/nodejs cmake --build "$scratch/build-web"; } >"$scratch/web.log" 2>&1 ||
    { cat "$scratch/web.log"; exit 1; }
  name=zuhquiz-$version.html
  cp "$scratch/build-web/zuhquiz.html" "$out/$name"
  made+=("$name")
  echo "page: $name"
  if [ -d "$scratch/build-web/site" ]; then
    name=zuhquiz-$version-web.zip
    mv "$scratch/build-web/site" "$scratch/zuhquiz-$version-web"
    python3 tools/release/zip_folder.py "$scratch/zuhquiz-$version-web" "$out/$name"
    made+=("$name")
    echo "web site: $name"
  else
    echo "web site: skipped, this checkout's web build makes no site folder (build-web/site/)"
  fi
fi

if wanted windows; then
  if [ -f "$scratch/src/cmake/mingw-w64-x86_64.cmake" ]; then
    echo "== Windows build"
    { cmake -S "$scratch/src" -B "$scratch/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$scratch/src/cmake/mingw-w64-x86_64.cmake" -DZUH_TESTS=OFF -DZUH_BENCHMARKS=OFF &&
      cmake --build "$scratch/build-windows" --target windows-zip; } >"$scratch/windows.log" 2>&1 ||
      { cat "$scratch/windows.log"; exit 1; }
    # The build names its zip by the plain version; the release file names the commit too.
    name=zuhquiz-$version-windows-x86_64.zip
    cp "$scratch"/build-windows/zuhquiz-*-windows-x86_64.zip "$out/$name"
    made+=("$name")
    echo "Windows: $name"
  else
    echo "Windows: skipped, this checkout has no Windows build (cmake/mingw-w64-x86_64.cmake)"
  fi
fi

(cd "$out" && printf '%s\n' "${made[@]}" | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
echo "== $out"
(cd "$out" && cat SHA256SUMS)
