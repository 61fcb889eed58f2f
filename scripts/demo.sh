#!/usr/bin/env bash
# Builds everything, generates a 1000-sector demo universe in ./demo/tw, installs the Graxian
# empire into it, plays one day of the empire with graxians and shows what the day changed.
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

# The universe as the installation left it, to compare the day with.
cp -r tw installed
cp GRAXIANS.UI installed/GRAXIANS.UI

echo
echo "== The day (graxians; GRAXIANS.INI runs and restocks every day)"
"$bin/graxians" </dev/null

# The records of one type that the day changed, field by field, from twdump's listings.
changes() {
  awk '
    FNR == 1 { f++ }
    /^[a-z]+ [0-9]+/ {
      k = $1 " " $2
      if (!(k in seen)) { seen[k] = 1; keys[++n] = k }
      has[f, k] = 1
      next
    }
    /^  [A-Za-z0-9]+: / {
      i = index($0, ": ")
      name = substr($0, 3, i - 3)
      v[f, k, name] = substr($0, i + 2)
      if (!((k, name) in known)) { known[k, name] = 1; fields[k, ++nf[k]] = name }
    }
    function cut(s) { return length(s) > 60 ? substr(s, 1, 57) "..." : s }
    END {
      for (j = 1; j <= n; j++) {
        k = keys[j]
        if (!has[1, k]) { print k " (new)"; for (m = 1; m <= nf[k]; m++) print "  " fields[k, m] ": " cut(v[2, k, fields[k, m]]); continue }
        if (!has[2, k]) { print k " (now free)"; continue }
        out = ""
        for (m = 1; m <= nf[k]; m++) {
          name = fields[k, m]
          if (v[1, k, name] != v[2, k, name]) out = out "  " name ": " cut(v[1, k, name]) "  ->  " cut(v[2, k, name]) "\n"
        }
        if (out != "") printf "%s\n%s", k, out
      }
    }' <("$bin/twdump" installed "$1") <("$bin/twdump" tw "$1")
}

echo
echo "== What the day changed"
for type in sectors planets users ships ports; do
  echo
  echo "-- $type"
  changes "$type"
done
echo
echo "-- new daily journal entries"
diff <("$bin/twdump" installed journal) <("$bin/twdump" tw journal) | sed -n 's/^> //p' || true
echo
echo "-- new messages"
diff <("$bin/twdump" installed messages) <("$bin/twdump" tw messages) | sed -n 's/^> //p' || true
echo
echo "-- sectors added to the territory (GRAXIANS.UI: number, old nebula name)"
diff installed/GRAXIANS.UI GRAXIANS.UI | sed -n 's/^> //p' | tr -d '\r' || true
echo
echo "The run log is demo/GRAXIANS.LOG. Play the next day: cd demo && ../build/bin/graxians"
echo "Remove the empire: cd demo && ../build/bin/graxunin"
