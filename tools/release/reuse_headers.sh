#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Gives every file that `reuse lint` finds without copyright and licence
# information the project's header, the two lines above, in the comment
# style of its kind (.reuse/templates/zuhquiz.jinja2). Files that carry one
# are left alone, so it can run again at any time (after a merge, say). A
# file of a kind it knows no comment for is listed, and it fails: give it an
# entry in .reuse/dep5.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/../.."

mapfile -t missing < <(reuse lint | sed -n '/^The following files have no \(copyright and \)\?licensing information:$/,/^$/s/^\* //p' | sort -u)
[ ${#missing[@]} -eq 0 ] && { echo "every file has its licence"; exit 0; }

annotate() {  # annotate [--style STYLE] FILE...
  reuse annotate --template zuhquiz --copyright "the zuhquiz authors" --license MIT --exclude-year \
    --skip-existing "$@" >/dev/null
}
unknown=()
for file in "${missing[@]}"; do
  case $file in
    *.cpp | *.h | *.py | *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.html) annotate "$file" ;;
    *.h.in | *.js.in | *.rc.in) annotate --style c "$file" ;;
    # The replay scripts, the desktop entry, the settings files and the
    # scripts without a suffix all take # comments.
    *.zqs | *.desktop | .gitignore | .gitattributes | .clang-format | play | test | .ci/run)
      annotate --style python "$file" ;;
    # scdoc reads the page's title line first; comments may follow it.
    *.scd) sed -i "1a ; $(sed -n 2p "$self" | cut -c3-)\\n; $(sed -n 3p "$self" | cut -c3-)" "$file" ;;
    *) unknown+=("$file"); continue ;;
  esac
  # No blank line between a #! line and the header below it.
  if [ "$(head -c2 "$file")" = "#!" ] && sed -n 3p "$file" | grep -q '^# SPDX-File'; then
    sed -i '2{/^$/d}' "$file"
  fi
  echo "header: $file"
done
if [ ${#unknown[@]} -gt 0 ]; then
  printf 'no comment style known for %s: give it an entry in .reuse/dep5\n' "${unknown[@]}" >&2
  exit 1
fi
