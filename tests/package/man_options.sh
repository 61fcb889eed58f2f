#!/usr/bin/env bash
# man_options.sh PROGRAM PAGE documented|exist
#   documented: every option PROGRAM --help prints is an entry of PAGE's OPTIONS section.
#   exist:      every entry of PAGE's OPTIONS section is an option PROGRAM --help prints.
# An option is "-x", "--long" or "/SWITCH" after a blank, a bracket, a comma or the start
# of a line; "--name=VALUE" counts as "--name". The entries of the page are the tag lines
# of the .TP paragraphs in OPTIONS.
set -euo pipefail
program=$1 page=$2 mode=$3

options() {
  grep -oE '(^|[][ ,(|])(--?[A-Za-z][A-Za-z0-9-]*|/[A-Z][A-Z]*)' | sed -E 's/^[][ ,(|]//' |
    sort -u
}

help=$("$program" --help </dev/null)
from_help=$(options <<<"$help")
tags=$(awk '/^\.SH/ { inside = ($2 == "OPTIONS") } inside && previous == ".TP" { print }
            { previous = $1 }' "$page" |
       sed -E 's/^\.[A-Z]+ //; s/\\f[BIRP]//g; s/\\-/-/g; s/"//g')
from_page=$(options <<<"$tags")
if [[ -z $from_page ]]; then
  echo "$page: no options found in its OPTIONS section" >&2
  exit 1
fi

case $mode in
  documented) missing=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
              what="printed by $(basename "$program") --help but not in the OPTIONS of $page" ;;
  exist)      missing=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
              what="in the OPTIONS of $page but not printed by $(basename "$program") --help" ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
if [[ -n $missing ]]; then
  echo "Options $what:" >&2
  sed 's/^/  /' <<<"$missing" >&2
  exit 1
fi
echo "$(wc -l <<<"$from_page") options agree"
