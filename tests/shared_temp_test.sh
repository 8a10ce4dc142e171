#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Runs the tests that leave files behind with a temporary directory in which
# another user already owns names they might choose, and checks that they
# pass and leave those files as they were.
# Usage: shared_temp_test.sh ZUH_TESTS SCRATCH_DIR
set -euo pipefail
tests=$1 shared=$2/tmp
rm -rf "$2"
mkdir -p "$shared/line_input_editor.png"         # a name taken by a directory...
echo "someone else's" >"$shared/question_steps"  # ...and one by a file

env -u ZUH_TEST_OUTPUT TEST_TMPDIR="$shared" TMPDIR="$shared" "$tests" \
  --gtest_filter='*PictureOfTheEditor*:*WindowShowsTheWaitingStep*:ReplayFilesTest.*' >"$2/log" 2>&1 ||
  { cat "$2/log"; echo "FAIL: the tests failed beside another user's files"; exit 1; }

[ -z "$(ls -A "$shared/line_input_editor.png")" ] || { echo "FAIL: wrote into another user's directory"; exit 1; }
[ "$(cat "$shared/question_steps")" = "someone else's" ] || { echo "FAIL: changed another user's file"; exit 1; }
echo "ok: the tests wrote beside, not over, another user's files:"
ls -A "$shared"
