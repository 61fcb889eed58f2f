#!/usr/bin/env bash
# man_render.sh PAGE: the page renders without a warning (as lintian renders it), no
# rendered line is wider than an 80-column terminal (an example runs past the margin
# unfilled), and its NAME section gives a whatis entry.
set -euo pipefail
page=$1
export LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80
if command -v man >/dev/null; then
  warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
else
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
fi
if [[ -n $warnings ]]; then
  echo "$page renders with warnings:" >&2
  echo "$warnings" >&2
  exit 1
fi
wide=$(groff -man -Tutf8 -rLL=80n -P-cbou "$page" 2>/dev/null | grep -n '.\{81,\}' || true)
if [[ -n $wide ]]; then
  echo "$page has lines wider than 80 columns:" >&2
  echo "$wide" >&2
  exit 1
fi
if command -v lexgrog >/dev/null && ! lexgrog "$page" >/dev/null; then
  echo "$page: lexgrog finds no whatis entry in its NAME section" >&2
  exit 1
fi
if grep -n '@[A-Z_]*@' "$page" >&2; then
  echo "$page: placeholders left unfilled" >&2
  exit 1
fi
