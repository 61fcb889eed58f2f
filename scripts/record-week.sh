#!/usr/bin/env bash
# Records seeded weeks of the daily run: every screen line (plain and coloured), the run log
# and every file of the game and the module after each day, so that a change that must not
# alter what the program does can be checked byte for byte:
#   scripts/record-week.sh build/bin /tmp/before    (old code)
#   scripts/record-week.sh build/bin /tmp/after     (new code)
#   diff -r /tmp/before /tmp/after
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BIN_DIR OUT_DIR" >&2; exit 2; }
bin=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$2"
mkdir -p "$2"
out=$(cd "$2" && pwd)

next_game_day() {
  local today
  today=$(od -An -t d2 -j 148 -N 2 tw/TWCFIG.DAT | tr -d ' ')
  today=$((today + 1))
  printf "$(printf '\\%03o\\%03o' $((today & 255)) $(((today >> 8) & 255)))" |
    dd of=tw/TWCFIG.DAT bs=1 seek=148 conv=notrunc status=none
}

# NAME SEED TWGEN_OPTIONS INI_EDITS(sed script)
week() {
  local name=$1 seed=$2 gen=$3 edits=$4 colour
  for colour in never always; do
    local dir=$out/$name/$colour work
    work=$(mktemp -d)
    mkdir -p "$dir"
    (
      cd "$work"
      # shellcheck disable=SC2086
      "$bin/twgen" tw $gen -q
      sed -e "$edits" "$root/scripts/demo-GRAXIANS.INI" >GRAXIANS.INI
      export GRAXIANS_SEED=$seed
      GRAXIANS_CLOCK=2026-12-21T03:00:00 "$bin/graxinst" --color="$colour" </dev/null \
        >"$dir/install.screen" 2>"$dir/install.stderr" || echo "rc $?" >>"$dir/install.screen"
      for day in 1 2 3 4 5 6 7; do
        [ "$day" -eq 1 ] || next_game_day
        stamp=$(date -u -d "2026-12-21 + $day days" +%Y-%m-%d)
        local d=$dir/day$day
        mkdir -p "$d"
        rc=0
        GRAXIANS_CLOCK="${stamp}T03:00:00" "$bin/graxians" --color="$colour" </dev/null \
          >"$d/screen" 2>"$d/stderr" || rc=$?
        echo "$rc" >"$d/rc"
        cp -r tw "$d/tw"
        for f in *; do if [ -f "$f" ]; then cp "$f" "$d/"; fi; done
      done
    )
    rm -rf "$work"
  done
}

week demo 1 "--sectors 1000 --seed 7" ''
week dense 2 "--sectors 200 --seed 3 --users 80 --traders 40 --planets 120 --planets-used 50" \
  's/AllowDestroyPlanets=N/AllowDestroyPlanets=Y/;s/UseDeathDelay=Y/UseDeathDelay=N/'
week small 3 "--sectors 150 --seed 11 --users 60 --traders 30 --planets 90" \
  's/AllowPhotons=Y/AllowPhotons=N/;s/ANSIInLog=Y/ANSIInLog=N/;s/KillMessages=Y/KillMessages=N/'
week fed 4 "--sectors 400 --seed 5 --users 200 --traders 100" \
  's/AllowFedSpace=Y/AllowFedSpace=N/;s/DestroyPortOdds=10/DestroyPortOdds=2/;s/FindCloakedPlayerOdds=10/FindCloakedPlayerOdds=2/'

# The elapsed time is the one thing the fixed clock does not fix.
find "$out" \( -name screen -o -name GRAXIANS.LOG -o -name install.screen \) -type f -print0 |
  xargs -0 perl -pi -e 's/(Elapsed Time: (?:\e\[[0-9;]*m)?)[0-9.]+/${1}#/g'
