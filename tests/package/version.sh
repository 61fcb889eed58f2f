#!/usr/bin/env bash
# version.sh PROGRAM VERSION: PROGRAM --version prints "<name> (graxians) VERSION" and
# nothing else.
set -euo pipefail
program=$1 version=$2
expected="$(basename "$program") (graxians) $version"
actual=$("$program" --version </dev/null)
if [[ $actual != "$expected" ]]; then
  printf 'expected: %s\nactual:   %s\n' "$expected" "$actual" >&2
  exit 1
fi
