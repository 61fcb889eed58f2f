#!/usr/bin/env bash
# install_paths.sh CMAKE BUILD_DIR [verify]: "cmake --install --prefix DIR" fills the paths
# of the crontab, the service and the manual pages in from DIR, the prefix of that install;
# the crontab and the service run graxturn, then graxians. With "verify": systemd-analyze
# accepts the installed service and timer (exit 77, a skip, when it is not there).
set -euo pipefail
cmake=$1 build=$2 mode=${3:-paths}
if [[ $mode == verify ]] && ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed" >&2
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
examples=$prefix/share/doc/graxians/examples
status=0
fail() { echo "$*" >&2; status=1; }

if [[ $mode == verify ]]; then
  # Documentation=man:graxians(6) is looked up in the installed pages.
  (cd "$examples" && MANPATH="$prefix/share/man:" systemd-analyze verify \
    ./graxians.service ./graxians.timer) || fail "systemd-analyze verify refused the units"
  exit $status
fi

# The active crontab line and the service's commands, in the order they run.
cron=$(grep -v '^#' "$examples/graxians.crontab" | grep .)
[[ $cron == "30 4 * * *  $prefix/bin/graxturn -q -C /srv/bbs/graxians </dev/null && $prefix/bin/graxians -q -C /srv/bbs/graxians </dev/null" ]] ||
  fail "crontab line: $cron"
service=$(grep '^ExecStart' "$examples/graxians.service")
[[ $service == "ExecStartPre=$prefix/bin/graxturn -q"$'\n'"ExecStart=$prefix/bin/graxians -q" ]] ||
  fail "service commands: $service"
for f in "$examples/graxians.crontab" "$examples/graxians.service"; do
  grep -n '@GRAX\|/usr/local' "$f" >&2 && fail "not filled in from the prefix: $f"
done
for page in "$prefix"/share/man/man*/*.gz; do
  text=$(gzip -dc "$page")
  grep -n '@GRAX\|@PROJECT\|/usr/local' <<<"$text" >&2 && fail "not filled in: $page"
done
gzip -dc "$prefix/share/man/man6/graxians.6.gz" | grep -qF "$prefix/bin/graxturn" ||
  fail "graxians(6) does not name $prefix/bin/graxturn"
gzip -dc "$prefix/share/man/man6/graxians.6.gz" | grep -qF "$prefix/share/doc/graxians/examples" ||
  fail "graxians(6) does not name $prefix/share/doc/graxians/examples"
exit $status
