#!/usr/bin/env bash
# package_test.sh <source dir> <build dir>: the .deb and the per-user archive, built, signed and installed.
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qelvane-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A key of this run only.
openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
url=https://downloads.example.org/qelvane/
"$source/scripts/package" --key "$work/key.pem" --archive-url "$url" --build-dir "$build" --out "$work/dist" \
  --no-configure > "$work/made"
deb=$(sed -n 1p "$work/made")
archive=$(sed -n 2p "$work/made")
feed=$(sed -n 3p "$work/made")
[ -f "$deb" ] || fail "no Debian package"
[ -f "$archive" ] || fail "no archive"
[ -f "$feed" ] || fail "no feed"
version=$(dpkg-deb -f "$deb" Version)

# The feed, ready to publish: an RSS document in the updater's namespace whose item names this archive.
python3 - "$feed" "$version" "$url$(basename "$archive")" "$(stat -c %s "$archive")" "$(cat "$archive.sig")" <<'CHECK' \
  || fail "the feed is not what the updater reads: $(cat "$feed")"
import sys, xml.etree.ElementTree as tree
path, version, url, length, signature = sys.argv[1:]
q = "{https://qelvane.dev/xml-namespaces/update}"
root = tree.parse(path).getroot()
assert root.tag == "rss", root.tag
items = root.findall("channel/item")
assert len(items) == 1, items
item = items[0]
assert item.findtext(q + "version") == version, item.findtext(q + "version")
enclosure = item.find("enclosure")
assert enclosure.get("url") == url, enclosure.get("url")
assert enclosure.get("length") == length, enclosure.get("length")
assert enclosure.get(q + "edSignature") == signature
CHECK

# The Debian package passes Debian's own checks, pedantic ones included, with no error or warning.
lintian --pedantic --info "$deb" > "$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -q '^[EW]: ' "$work/lintian" || fail "lintian finds errors or warnings in the package"

# The Debian package: its files, its dependencies, and a program that starts.
dpkg-deb -x "$deb" "$work/deb"
for f in usr/bin/qelvane usr/share/applications/dev.qelvane.app.desktop usr/share/doc/qelvane/CHANGELOG.md \
         usr/share/doc/qelvane/copyright usr/share/doc/qelvane/changelog.gz usr/share/man/man1/qelvane.1.gz \
         usr/share/icons/hicolor/512x512@2/apps/dev.qelvane.app.png; do
  [ -f "$work/deb/$f" ] || fail "the package lacks /$f"
done
[ ! -e "$work/deb/usr/qelvane" ] || fail "the package carries the archive's launcher"
[ ! -e "$work/deb/usr/share/qelvane/per-user-archive" ] || fail "the package carries the archive's mark"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libc6*) ;; *) fail "no library dependencies: '$depends'" ;; esac
# Libraries the program opens only when it needs them are not among its links, so they are named by hand.
for p in libcurl4 libssl3 libarchive13 libcld2-0 libmecab2 libxss1; do
  case "$depends" in *"$p "*|*"$p,"*|*"$p") ;; *) fail "the package does not depend on $p: '$depends'" ;; esac
done
case "$(dpkg-deb -f "$deb" Recommends)" in *mecab-ipadic-utf8*) ;; *) fail "Japanese readings need mecab-ipadic-utf8" ;; esac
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

# The archive's own libraries: every program and library in it finds what it needs, the folder's copies
# before the system's (Qt from the folder, not /usr), and Qt's plugins from the folder too.
unpacked="$work/unpacked"
mkdir -p "$unpacked"
tar -xJf "$archive" -C "$unpacked"
unpacked="$unpacked/$top"
for f in "$unpacked/lib/libQt6Core.so.6" "$unpacked/lib/libicuuc.so.72" "$unpacked/lib/libarchive.so.13" \
         "$unpacked/lib/libcld2.so.0" "$unpacked/lib/libmecab.so.2" "$unpacked/lib/libXss.so.1" \
         "$unpacked/lib/qt6/plugins/platforms/libqxcb.so" "$unpacked/lib/mecab/dic/ipadic-utf8/sys.dic" \
         "$unpacked/bin/qt.conf"; do
  [ -f "$f" ] || fail "the archive lacks ${f#"$unpacked"/}"
done
while IFS= read -r -d '' f; do
  links=$(ldd "$f" 2>&1) || fail "ldd cannot read ${f#"$unpacked"/}: $links"
  ! grep -q 'not found' <<<"$links" || fail "${f#"$unpacked"/} misses libraries: $(grep 'not found' <<<"$links")"
  ! grep -E 'lib(Qt6|icu|archive|cld2|mecab)[^ ]* => /(usr|lib)' <<<"$links" \
    || fail "${f#"$unpacked"/} takes the system's copy of a library the archive carries"
done < <(find "$unpacked" -type f \( -name '*.so*' -o -path '*/bin/qelvane' \) -print0)
QT_QPA_PLATFORM=offscreen "$unpacked/qelvane" --help > /dev/null || fail "the archive's program does not start"
QT_QPA_PLATFORM=offscreen "$unpacked/qelvane" --snapshot "$work/scenes" --only shell-appicon > /dev/null 2> "$work/scene" \
  || fail "the archive's program renders no scene: $(tail -5 "$work/scene")"
# The live app, headless, in an in-memory session: Qt takes its platform plugin from the folder alone.
mkdir -p "$work/live/run" && chmod 700 "$work/live/run"
env HOME="$work/live" XDG_CONFIG_HOME="$work/live/config" XDG_DATA_HOME="$work/live/data" \
    XDG_CACHE_HOME="$work/live/cache" XDG_RUNTIME_DIR="$work/live/run" QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 \
    QELVANE_DEBUG_LOG=1 QELVANE_QA_NO_NOTIFICATIONS=1 QELVANE_QA_NO_HOTKEY=1 QELVANE_QA_NO_MOVE_OFFER=1 \
    "$unpacked/qelvane" --skip-onboarding > "$work/live.log" 2>&1 &
live=$!
for _ in $(seq 200); do grep -q "model started" "$work/live.log" && break; sleep 0.1; done
kill -TERM "$live" 2>/dev/null || true
wait "$live" || true
grep -q "model started" "$work/live.log" || fail "the archive's live app did not start: $(tail -5 "$work/live.log")"
grep -q "\"$unpacked/lib/qt6/plugins/platforms/libqoffscreen.so\" loaded library" "$work/live.log" \
  || fail "Qt does not load the archive's own platform plugin: $(grep 'loaded library' "$work/live.log")"
! grep -q 'directory path "/usr/lib/[^"]*qt6/plugins' "$work/live.log" || fail "Qt looks for the system's plugins too"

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
