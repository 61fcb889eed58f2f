#!/usr/bin/env bash
# Builds everything, generates a 1000-sector demo universe in ./demo/tw, installs the Graxian
# empire into it, plays a week of days with graxians and sums up what the empire did.
# The universe stays installed; `cd demo && ../build/bin/graxians` plays the next day and
# `cd demo && ../build/bin/graxunin` removes the empire again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
bin=$root/build/bin

rm -rf demo
mkdir -p demo
"$bin/twgen" demo/tw --sectors 1000 --seed "${DEMO_SEED:-7}"
cp scripts/demo-GRAXIANS.INI demo/GRAXIANS.INI
cd demo
export GRAXIANS_SEED=${GRAXIANS_SEED:-1}

# No terminal on stdin: the maximum course length question takes its default.
"$bin/graxinst" </dev/null
home=$(head -n 1 GRAXIANS.DAT | tr -d '\r')
corp=$(sed -n 2p GRAXIANS.DAT | tr -d '\r')
echo
echo "== The empire as installed: home sector $home, corporation $corp"
"$bin/twdump" tw corp "$corp" --fields Name,CeoName,Created

# The universe as the installation left it, to compare the week with.
cp -r tw installed
cp GRAXIANS.UI installed.ui

# The game's own nightly maintenance moves TWCFIG.DAT's day (offset 148, 16 bits) on by one;
# the demo does the same between the empire's days.
next_game_day() {
  local today
  today=$(od -An -t d2 -j 148 -N 2 tw/TWCFIG.DAT | tr -d ' ')
  today=$((today + 1))
  printf "$(printf '\\%03o\\%03o' $((today & 255)) $(((today >> 8) & 255)))" |
    dd of=tw/TWCFIG.DAT bs=1 seek=148 conv=notrunc status=none
}

# Each night as the sysop's crontab runs it: graxturn, then graxians. The daily run never
# gives a destroyed trader his turns back; without graxturn the empire would die out.
days=${DEMO_DAYS:-7}
for day in $(seq 1 "$days"); do
  stamp=$(date -u -d "2026-12-21 + $day days" +%Y-%m-%d)
  export GRAXIANS_CLOCK="${stamp}T03:00:00"
  echo
  if [ "$day" -gt 1 ]; then next_game_day; fi
  "$bin/graxturn" -q </dev/null
  if [ "$day" -eq 1 ]; then
    echo "== Day 1 ($stamp): graxturn -q, then graxians as a sysop sees it (GRAXIANS.INI plays and restocks every day)"
    "$bin/graxians" </dev/null
  else
    echo "== Day $day ($stamp): graxturn -q, then graxians -q, as from cron"
    "$bin/graxians" -q </dev/null
  fi
  echo "-- what the day changed"
  "$bin/twdump" tw --changes-since "${previous:-installed}"
  rm -rf yesterday && cp -r tw yesterday
  previous=yesterday
done
rm -rf yesterday
unset GRAXIANS_CLOCK

echo
echo "== The week: what THE GRAXIAN HIGH COUNCIL did since it was installed"
"$bin/twdump" tw --changes-since installed
echo
echo "-- sectors added to the territory (GRAXIANS.UI: number, old nebula name)"
tail -n +$(($(wc -l <installed.ui) + 1)) GRAXIANS.UI | tr -d '\r' || true
echo
echo "-- the latest daily journal entries"
"$bin/twdump" tw journal | tail -n 12
echo
echo "-- the players' bulletin after the last day (GRAXNEWS.TXT; GRAXNEWS.ANS has the colours)"
tr -d '\r' <GRAXNEWS.TXT
echo
echo "-- the empire's standing after the first and the last day (GRAXHIST.DB)"
sqlite3 -header -column GRAXHIST.DB \
  "SELECT day, game_day, territory_sectors AS sectors, planets, fighters, mines, traders_alive
   FROM days WHERE day IN ((SELECT min(day) FROM days), (SELECT max(day) FROM days))"
echo
echo "The run log is demo/GRAXIANS.LOG (iconv -f CP437 demo/GRAXIANS.LOG shows its markers)."
echo "Play the next day: cd demo && ../build/bin/graxians"
echo "Remove the empire: cd demo && ../build/bin/graxunin"
echo
echo "== The report of the week (graxreport: the territory map, the season's charts and tables)"
"$bin/graxreport"
echo "Open it in a browser: xdg-open demo/GRAXREPT.HTM (or graxreport --text on a terminal)."
