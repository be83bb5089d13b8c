#!/usr/bin/env bash
# launcher_test.sh <launcher>: the per-user archive's launcher points MeCab at its own folder's dictionary,
# also when it is started by a program that another folder's launcher started (reopening after a move or an
# update passes the environment on), and keeps a mecabrc the user named themselves.
set -euo pipefail
launcher=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qelvane-launcher-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A version folder with the launcher, its dictionary's mecabrc, and a stand-in for the program: it prints
# MECABRC, or, with NEXT set, starts that launcher the way the program reopens one (environment inherited).
folder() {
  mkdir -p "$1/bin"
  cp "$launcher" "$1/qelvane"
  if [ "${2:-}" != nodictionary ]; then
    mkdir -p "$1/lib/mecab"
    : > "$1/lib/mecab/mecabrc"
  fi
  cat > "$1/bin/qelvane" <<'STUB'
#!/bin/sh
if [ -n "${NEXT:-}" ]; then next=$NEXT; unset NEXT; exec "$next"; fi
echo "MECABRC=${MECABRC-<unset>}"
STUB
  chmod +x "$1/qelvane" "$1/bin/qelvane"
}

root="$work/opt/qelvane"
folder "$work/Downloads/qelvane-0.1.0"
folder "$root/0.1.0"
folder "$root/0.1.1"
folder "$root/0.1.2" nodictionary
ln -s 0.1.0 "$root/current"
mecabrc() { echo "MECABRC=$1/lib/mecab/mecabrc"; }

# name | environment | the launcher started | what the program sees
while IFS='|' read -r name environment started expected; do
  # shellcheck disable=SC2086 # the environment is a list of assignments
  got=$(env -u MECABRC -u QELVANE_LAUNCHER_MECABRC $environment "$started" 2>&1) || true
  [ "$got" = "$expected" ] || fail "$name: expected '$expected', got '$got'"
done <<CASES
started by hand|HOME=$work|$root/0.1.0/qelvane|$(mecabrc "$root/0.1.0")
through the current link|HOME=$work|$root/current/qelvane|$(mecabrc "$root/0.1.0")
reopened after the move|NEXT=$root/current/qelvane|$work/Downloads/qelvane-0.1.0/qelvane|$(mecabrc "$root/0.1.0")
reopened after an update|NEXT=$root/0.1.1/qelvane|$root/0.1.0/qelvane|$(mecabrc "$root/0.1.1")
reopened into a folder without a dictionary|NEXT=$root/0.1.2/qelvane|$root/0.1.0/qelvane|MECABRC=<unset>
the user's own mecabrc|MECABRC=/etc/mecabrc|$root/0.1.0/qelvane|MECABRC=/etc/mecabrc
the user's own mecabrc, reopened|MECABRC=/etc/mecabrc NEXT=$root/0.1.1/qelvane|$root/0.1.0/qelvane|MECABRC=/etc/mecabrc
an empty mecabrc|MECABRC=|$root/0.1.1/qelvane|$(mecabrc "$root/0.1.1")
CASES

# Reopened twice: each launcher replaces what the one before it chose.
cat > "$work/twice" <<STUB
#!/bin/sh
NEXT=$root/0.1.1/qelvane exec "$root/0.1.0/qelvane"
STUB
chmod +x "$work/twice"
got=$(env -u MECABRC -u QELVANE_LAUNCHER_MECABRC NEXT="$work/twice" "$work/Downloads/qelvane-0.1.0/qelvane")
[ "$got" = "$(mecabrc "$root/0.1.1")" ] || fail "reopened twice: expected '$(mecabrc "$root/0.1.1")', got '$got'"

[ "$failures" = 0 ] || exit 1
echo "launcher test passed"
