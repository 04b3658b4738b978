#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: the files a user needs,
# the dependencies, the desktop entry and lintian without errors.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
DEB="$OUT/tallyvo_1.5_amd64.deb"
[ -f "$DEB" ] || { echo "no package $DEB"; ls "$OUT"; exit 1; }

LIST="$(dpkg-deb -c "$DEB" | awk '{print $6}')"
for f in ./usr/bin/tallyvo ./usr/bin/tallyvo-cli ./usr/share/applications/tallyvo.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tallyvo.svg ./usr/share/man/man1/tallyvo-cli.1.gz \
         ./usr/share/tallyvo/README.PDF ./usr/share/doc/tallyvo/copyright ./usr/share/doc/tallyvo/changelog.gz; do
  grep -qxF "$f" <<<"$LIST" || { echo "missing in the package: $f"; exit 1; }
done
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
for d in fonts-liberation2 fonts-dejavu-core qt6-translations-l10n qt6-image-formats-plugins firebird3.0-server-core libfbclient2 \
         libqt6widgets6 libzip4; do
  grep -q "$d" <<<"$DEPENDS" || { echo "no dependency on $d: $DEPENDS"; exit 1; }
done
! grep -q "qt6-qpa-plugins" <<<"$DEPENDS" || { echo "a dependency that is not needed: qt6-qpa-plugins"; exit 1; }
grep -q "xdg-utils" <<<"$(dpkg-deb -f "$DEB" Recommends)" || { echo "xdg-utils is not recommended"; exit 1; }

dpkg-deb -x "$DEB" "$OUT/root"
desktop-file-validate "$OUT/root/usr/share/applications/tallyvo.desktop"
grep -q '^Name=ТАЛЛИВО$' "$OUT/root/usr/share/applications/tallyvo.desktop"
grep -q '^Exec=tallyvo %f$' "$OUT/root/usr/share/applications/tallyvo.desktop"
zcat "$OUT/root/usr/share/man/man1/tallyvo-cli.1.gz" | grep -q '^\.SH КОМАНДЫ'
cmp "$OUT/root/usr/share/tallyvo/README.PDF" "$BUILD/README.PDF"
"$OUT/root/usr/bin/tallyvo-cli" words 1 >/dev/null

rc=0
report="$(lintian --fail-on error "$DEB" 2>&1)" || rc=$?
grep -v "running with root privileges" <<<"$report" || true
[ "$rc" -eq 0 ] || { echo "lintian found errors"; exit 1; }
echo "package checked: $DEB"
