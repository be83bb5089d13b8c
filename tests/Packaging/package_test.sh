#!/usr/bin/env bash
# package_test.sh <source dir> <build dir>: the .deb and the per-user archive, built, signed and installed.
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qelvane-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A key of this run only.
openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
"$source/scripts/package" --key "$work/key.pem" --build-dir "$build" --out "$work/dist" --no-configure > "$work/made"
deb=$(sed -n 1p "$work/made")
archive=$(sed -n 2p "$work/made")
[ -f "$deb" ] || fail "no Debian package"
[ -f "$archive" ] || fail "no archive"

# The Debian package: its files, its dependencies, and a program that starts.
dpkg-deb -x "$deb" "$work/deb"
for f in usr/bin/qelvane usr/share/applications/dev.qelvane.app.desktop usr/share/doc/qelvane/CHANGELOG.md \
         usr/share/icons/hicolor/512x512@2/apps/dev.qelvane.app.png; do
  [ -f "$work/deb/$f" ] || fail "the package lacks /$f"
done
[ ! -e "$work/deb/usr/qelvane" ] || fail "the package carries the archive's launcher"
[ ! -e "$work/deb/usr/share/qelvane/per-user-archive" ] || fail "the package carries the archive's mark"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libc6*) ;; *) fail "no library dependencies: '$depends'" ;; esac
# Libraries the program opens only when it needs them are not among its links, so they are named by hand.
for p in libcurl4 libssl3 libarchive13 libcld2-0 libmecab2; do
  case "$depends" in *"$p "*|*"$p,"*|*"$p") ;; *) fail "the package does not depend on $p: '$depends'" ;; esac
done
needed=$(objdump -p "$work/deb/usr/bin/qelvane" | awk '$1 == "NEEDED" {print $2}')
for l in libcurl.so libcrypto.so libssl.so libarchive.so libcld2.so libmecab.so; do
  case "$needed" in *"$l"*) fail "the program links $l, which it should open only when needed" ;; esac
done
QT_QPA_PLATFORM=offscreen "$work/deb/usr/bin/qelvane" --help > "$work/help" || fail "qelvane --help failed"
grep -q -- "--move-copy" "$work/help" || fail "unexpected help text"
apt-get install --simulate --no-install-recommends "$deb" > "$work/apt" 2>&1 || { cat "$work/apt" >&2; fail "dependencies do not resolve"; }

# The archive: one folder, signed with the key.
top=$(tar -tJf "$archive" | cut -d/ -f1 | sort -u)
[ "$(echo "$top" | wc -l)" = 1 ] || fail "the archive has more than one top folder: $top"
openssl pkey -in "$work/key.pem" -pubout -out "$work/public.pem"
base64 -d "$archive.sig" > "$work/signature"
openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$archive" -sigfile "$work/signature" > /dev/null \
  || fail "the archive's signature does not verify"

# The per-user install from Downloads, in a home of its own.
home="$work/home"
mkdir -p "$home/Downloads"
tar -xJf "$archive" -C "$home/Downloads"
unpacked="$home/Downloads/$top"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    "$unpacked/qelvane" --move-check "$unpacked/bin/qelvane" > "$work/check"
grep -q '"decision" *: *"prompt"' "$work/check" || fail "no offer from Downloads: $(cat "$work/check")"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    "$unpacked/qelvane" --move-copy "$unpacked" "$home/.local/opt/qelvane" > "$work/copy" \
  || fail "the per-user install failed: $(cat "$work/copy")"
[ -L "$home/.local/opt/qelvane/current" ] || fail "no current link"
QT_QPA_PLATFORM=offscreen HOME="$home" "$home/.local/opt/qelvane/current/qelvane" --help > /dev/null || fail "the installed copy does not start"
# The harness writes only inside the folder it was given, never the user's own menu.
grep -q "^Exec=\"$home/.local/opt/qelvane/current/qelvane\"" "$home/.local/opt/qelvane/share/applications/dev.qelvane.app.desktop" \
  || fail "no menu entry"
[ -f "$home/.local/opt/qelvane/share/icons/hicolor/512x512@2/apps/dev.qelvane.app.png" ] || fail "no icon"
[ ! -e "$home/.local/share/applications/dev.qelvane.app.desktop" ] || fail "the harness wrote the user's menu entry"
[ -f "$unpacked/share/qelvane/per-user-archive" ] || fail "the archive carries no mark of the per-user archive"
echo "package test passed"
