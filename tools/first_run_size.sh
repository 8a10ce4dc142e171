#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# What a first run installs on a fresh Debian 12: for each way to start, the
# packages that apt-get would add to a minimal root (debootstrap
# --variant=minbase, made in ROOT when it is missing or empty) for the lists
# of tools/deps.sh, with the download and the disk space it names. Nothing is
# installed: apt-get is asked in a copy of ROOT and told no. Prints the
# README's table. Root only (debootstrap, chroot); it needs the Debian
# archive.
#
#   tools/first_run_size.sh ROOT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 ROOT" >&2; exit 2; }
root=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 2; }
. tools/deps.sh
if [ ! -e "$root" ] || [ -z "$(ls -A "$root")" ]; then
  mkdir -p "$root"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
[ -e "$root/etc/debian_version" ] || { echo "$0: $root is no Debian root: give a missing or empty folder" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -a "$root" "$scratch/root"
cp /etc/resolv.conf "$scratch/root/etc/resolv.conf"
inside() { chroot "$scratch/root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C "$@"; }
inside apt-get update -qq >/dev/null

echo "| first run | packages | download | disk |"
echo "|---|---|---|---|"
row() {  # row LABEL LIST...
  local label=$1 packages="" summary
  shift
  for list in "$@"; do eval "packages=\"\$packages \$zuh_packages_$list\""; done
  # apt-get names what it would do and stops at its question, answered no.
  # shellcheck disable=SC2086
  summary=$(inside apt-get install --assume-no --no-install-recommends $packages 2>/dev/null || true)
  printf '| %s | %s | %s | %s |\n' "$label" \
    "$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$summary")" \
    "$(sed -n 's/^Need to get \([0-9.,]* [kMG]\?B\).*/\1/p' <<<"$summary")" \
    "$(sed -n 's/^After this operation, \([0-9.,]* [kMG]\?B\).*/\1/p' <<<"$summary")"
}
row '`./play`' play
row '`./play --web`' web
row '`./play --windows`' windows
row '`./play` and `./play --web`' play web
row '`./test` (everything)' test
