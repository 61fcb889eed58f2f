#!/usr/bin/env bash
# Makes the README's picture of the demo week's report, docs/report.png: runs scripts/demo.sh
# (unless demo/GRAXREPT.HTM is there already) and takes a headless Chromium screenshot of
# the page's map and charts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[[ -f demo/GRAXREPT.HTM ]] || scripts/demo.sh >/dev/null
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
mkdir -p docs
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --hide-scrollbars "${sandbox[@]}" \
  --user-data-dir="$profile" --force-device-scale-factor=0.8 --window-size=1160,1700 \
  --screenshot="$root/docs/report.png" "file://$root/demo/GRAXREPT.HTM" 2>/dev/null
ls -l docs/report.png
