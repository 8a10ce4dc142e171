# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Fresh Debian roots for the checks that try the project as a new user would
# (tools/release/release_check.sh, tools/release/fresh_root.sh). Sourced; runs as root.

# zuh_debian_root DIR SUITE: makes DIR a minimal root of SUITE (bookworm,
# trixie, ...) by debootstrap when it is missing or empty, and refuses a DIR
# that holds another release. Sets zuh_root_release to its name.
zuh_debian_root() {
  local dir=$1 suite=$2 found
  if [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ]; then
    echo "== debootstrap $suite into $dir"
    mkdir -p "$dir"
    debootstrap --variant=minbase "$suite" "$dir" http://deb.debian.org/debian >/dev/null || return 1
  fi
  [ -e "$dir/etc/debian_version" ] || { echo "$dir is no Debian root: give a missing or empty folder to make one" >&2; return 2; }
  found=$(. "$dir/etc/os-release" && echo "${VERSION_CODENAME:-}")
  [ "$found" = "$suite" ] || {
    echo "$dir is a Debian ${found:-of no name} root, not $suite: give --suite ${found:-SUITE}, or a missing or empty folder" >&2
    return 2
  }
  zuh_root_release=$(. "$dir/etc/os-release" && echo "$PRETTY_NAME")
}
