#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# clang with its libFuzzer runtime builds the fuzz targets; SQLite keeps the empire's history
# and Graphviz (found through pkg-config) lays out the report's map; Chromium opens the report
# in the tests (libpng reads its screenshots back), dosbox holds the game's files open as the
# game would, lintian checks the package.
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
      libncurses-dev tmux clang-format groff-base libsqlite3-dev sqlite3 libgraphviz-dev
      pkg-config chromium fonts-dejavu-core libpng-dev dosbox lintian)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
