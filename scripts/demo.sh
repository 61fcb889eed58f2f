#!/usr/bin/env bash
# Builds everything, generates a 1000-sector demo universe in ./demo/tw, installs the Graxian
# empire into it, gives the empire traders their turns and shows what was created.
# The universe stays installed; `cd demo && ../build/bin/graxunin` removes the empire again.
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
if [ -x "$bin/graxians" ]; then
  "$bin/graxians" </dev/null
fi
"$bin/graxturn" </dev/null

home=$(head -n 1 GRAXIANS.DAT | tr -d '\r')
corp=$(sed -n 2p GRAXIANS.DAT | tr -d '\r')
echo
echo "== The universe after installation"
"$bin/twdump" tw
echo
echo "== The empire's home sector ($home)"
"$bin/twdump" tw sector "$home"
echo
echo "== The empire's corporation ($corp)"
"$bin/twdump" tw corp "$corp"
echo
echo "== Traders"
"$bin/twdump" tw users --fields Name,LoginName,Sector,Corp,Ship,Turns
echo
echo "== Daily journal"
"$bin/twdump" tw journal
echo
echo "The run log is demo/GRAXIANS.LOG; remove the empire with: cd demo && ../build/bin/graxunin"
