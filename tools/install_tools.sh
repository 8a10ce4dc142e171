#!/usr/bin/env bash
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Installs what the window tools, the end-to-end runner and the benchmarks
# need, and builds the game, its tools and the benchmarks in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
zuh_install_missing tools
zuh_build build -DZUH_TESTS=OFF -DZUH_BENCHMARKS=ON
echo "zuhquiz: built build/zuhquiz, build/zuhquiz-replay, build/zuhquiz-keys and build/bench/zuh_bench"
