#!/usr/bin/env bash
# Builds everything, generates a demo universe in ./demo and runs the programs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
echo "Build finished; the programs are in build/bin."
