#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# The same sources give the same bytes in another folder, at another time,
# under another umask, locale and time zone:
#  - the source tarball: tools/release/release.sh --only source, twice;
#  - the Debian package: the one built here from the working tree (DEB_DIR,
#    by package_lintian) and one built from a copy of the working tree
#    elsewhere.
# diffoscope shows what differs. The release's package comes with its
# .buildinfo, which names it by its checksum and lists the build packages
# at the versions installed, and which SHA256SUMS leaves out.
#
#   reproducible_test.sh WORK DEB_DIR [CCACHE_DIR]
#
# With CCACHE_DIR (./test gives it) the release's package, whose .buildinfo is
# checked here, compiles through ccache (tests/ccache_native.sh), as the
# documentation check's releases do; the two packages compared never do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1 first=$2 cache=${3:-}
rm -rf "$work"
mkdir -p "$work"
cd "$root"

# Another umask, locale and time zone than the first build's.
other_env() {
  umask 077
  export TZ=Pacific/Kiritimati
  if [ "${LC_ALL:-${LANG:-}}" = C ]; then export LC_ALL=C.UTF-8; else export LC_ALL=C; fi
}

failed=0
compare() {  # compare A B
  if cmp "$1" "$2"; then
    echo "same bytes: $(basename "$2")"
  else
    echo "differ: $1 $2"
    diffoscope --text - --max-text-report-size 60000 "$1" "$2" || true
    failed=1
  fi
}

echo "== source tarball, twice"
(
  if [ -n "$cache" ]; then
    # Its scratch folder inside the work tree, against which ccache makes paths relative.
    mkdir -p "$work/tmp"
    export TMPDIR=$work/tmp CCACHE_DIR=$cache CCACHE_BASEDIR=$root CCACHE_DEPEND=true \
      CMAKE_CXX_COMPILER_LAUNCHER=$root/tests/ccache_native.sh
  fi
  tools/release/release.sh --only source,deb --out "$work/dist-1"
) >"$work/release-1.log" 2>&1 || { cat "$work/release-1.log"; exit 1; }
(other_env && tools/release/release.sh --only source --out "$work/elsewhere/dist-2") >"$work/release-2.log" 2>&1 ||
  { cat "$work/release-2.log"; exit 1; }
for tarball in "$work"/dist-1/zuhquiz-*.tar.gz; do
  compare "$tarball" "$work/elsewhere/dist-2/$(basename "$tarball")"
done

echo "== Debian package, from a copy of the working tree"
copy=$work/elsewhere/zuhquiz
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp -P --parents -t "$copy"
# The commit, as git archive writes it into the tarball: the copy has no history.
git -c core.abbrev=7 log -1 --format="$(sed 's/^\$Format:\(.*\)\$$/\1/' cmake/version-stamp.txt)" \
  >"$copy/cmake/version-stamp.txt"
(other_env && cd "$copy" && tools/release/release_check.sh --build "$work/elsewhere/build") >"$work/package-2.log" 2>&1 ||
  { cat "$work/package-2.log"; exit 1; }
debs=("$first"/zuhquiz_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no one package in $first" >&2; exit 1; }
compare "${debs[0]}" "$work/elsewhere/build/$(basename "${debs[0]}")"

echo "== the build packages, beside the release's package"
. tools/deps.sh
deb=$(cd "$work/dist-1" && ls zuhquiz_*.deb)
buildinfo=$work/dist-1/${deb%.deb}.buildinfo
if [ ! -f "$buildinfo" ]; then
  echo "no ${deb%.deb}.buildinfo beside $deb in the release"
  failed=1
else
  grep -qx " $(sha256sum "$work/dist-1/$deb" | cut -d' ' -f1) $(stat -c %s "$work/dist-1/$deb") $deb" "$buildinfo" ||
    { echo "$buildinfo does not name $deb by its SHA-256 and size"; failed=1; }
  for p in $zuh_packages_deb libc6-dev zlib1g-dev; do
    v=$(dpkg-query -W -f='${Version}' "$p")
    grep -qxF -e " $p (= $v)," -e " $p (= $v)" "$buildinfo" ||
      { echo "$buildinfo does not list $p at its installed version"; failed=1; }
  done
  grep -q buildinfo "$work/dist-1/SHA256SUMS" && { echo "SHA256SUMS lists the .buildinfo"; failed=1; }
  echo "the build packages: $(grep -c '^ .* (= ' "$buildinfo") in $(basename "$buildinfo")"
fi
exit $failed
