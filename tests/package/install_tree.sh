#!/usr/bin/env bash
# install_tree.sh CMAKE BUILD_DIR: "cmake --install" into an empty prefix puts the programs,
# the manual pages, the examples and the package documents where GNUInstallDirs says.
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/graxians bin/graxinst bin/graxunin bin/graxturn bin/graxcfg bin/graxreport bin/twgen bin/twdump
  share/man/man6/graxians.6.gz share/man/man6/graxinst.6.gz share/man/man6/graxunin.6.gz
  share/man/man6/graxturn.6.gz share/man/man6/graxcfg.6.gz share/man/man6/graxreport.6.gz
  share/man/man1/twgen.1.gz share/man/man1/twdump.1.gz
  share/doc/graxians/copyright share/doc/graxians/changelog.gz share/doc/graxians/README.md
  share/doc/graxians/examples/GRAXIANS.INI share/doc/graxians/examples/graxians.crontab
  share/doc/graxians/examples/graxians.service share/doc/graxians/examples/graxians.timer
)
status=0
for f in "${expected[@]}"; do
  [[ -e $prefix/$f ]] || { echo "not installed: $f" >&2; status=1; }
done
for f in "${expected[@]}"; do
  [[ $f == bin/* && -e $prefix/$f && ! -x $prefix/$f ]] && { echo "not executable: $f" >&2; status=1; }
done
# Nothing else: a stray file in the package is a file a sysop has to wonder about.
extra=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort |
        comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
if [[ -n $extra ]]; then
  echo "installed but not expected:" >&2
  echo "$extra" >&2
  status=1
fi
# The pages are gzip streams that decompress to roff.
for f in "$prefix"/share/man/man*/*.gz; do
  gzip -dc "$f" | head -c 2000 | grep -q '^\.TH ' || { echo "not a manual page: $f" >&2; status=1; }
done
exit $status
