#!/usr/bin/env bash
# The honest test of the package: builds it, makes a bare Debian 12 root with mmdebstrap,
# installs the package there with apt (which brings its dependencies and nothing else),
# and as an ordinary account of that root makes a sample firm, prints every document to
# PDF and TIFF and starts the program under Xvfb until its main window shows.
# Not part of ./test: it takes minutes and reaches the Debian mirror. Run as root:
#   scripts/check-clean-install.sh
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "run as root (mmdebstrap and chroot)"; exit 1; }
command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null

"$TOP/scripts/setup.sh" >/dev/null
(cd "$TOP/build" && cpack -G DEB >/dev/null)
DEB="$(ls "$TOP"/build/tallyvo_*_amd64.deb | head -1)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp "$DEB" "$WORK/tallyvo.deb"

# what runs inside the root, as the ordinary account "buh"
cat >"$WORK/as-user.sh" <<'INNER'
#!/bin/bash
set -euo pipefail
cd "$HOME"
tallyvo-cli create-db firm --demo >/dev/null
echo "sample firm: $(ls firm | tr '\n' ' ')"
for doc in invoice invoice-facture act waybill cash-order attorney payment-order contract proposal; do
  for ext in pdf tiff; do
    out="printed/$doc.$ext"
    mkdir -p printed
    tallyvo-cli print --dir firm --deal 1 --doc "$doc" --out "$out" >/dev/null
    ls "printed/$doc"*".$ext" >/dev/null
  done
  echo "printed: $doc (pdf, tiff)"
done
# the program from the menu's command, in the firm folder, until its main window shows
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  tallyvo "$HOME/firm" & pid=$!
  for i in $(seq 1 60); do
    if xwininfo -root -tree | grep -q "ОРВЕНДА ТАЛЛИВО 1.5"; then
      echo "main window shown after ${i}/2 s"; kill -TERM $pid; wait $pid || true; exit 0
    fi
    sleep 0.5
  done
  echo "the main window did not show"; kill -9 $pid; exit 1'
INNER
chmod 755 "$WORK/as-user.sh"

mmdebstrap --variant=apt --include=xvfb,xauth,x11-utils,passwd bookworm "$WORK/root" \
  "deb http://deb.debian.org/debian bookworm main" \
  --customize-hook='copy-in '"$WORK"'/tallyvo.deb '"$WORK"'/as-user.sh /tmp' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/tallyvo.deb | tail -3"' \
  --customize-hook='chroot "$1" sh -c "dpkg -l | grep -c ^ii | sed \"s/^/packages installed in the bare root: /\""' \
  --customize-hook='chroot "$1" useradd -m -s /bin/bash buh' \
  --customize-hook='chroot "$1" runuser -u buh -- /tmp/as-user.sh' \
  --customize-hook='chroot "$1" runuser -u buh -- test -d /home/buh/.cache/tallyvo-firebird' \
  --customize-hook='echo "clean install checked: $(basename '"$DEB"')"'
