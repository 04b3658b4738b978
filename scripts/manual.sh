#!/usr/bin/env bash
# Builds the user manual: pictures of the real windows on the sample database (under
# Xvfb when there is one), the printed invoice, then README.PDF from docs/manual.md.
#   scripts/manual.sh BUILD_DIR OUT.PDF
set -euo pipefail
TOP="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
OUT="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/docs/screens"
cp "$TOP/docs/manual.md" "$WORK/docs/"

shots=("$BUILD/tallyvo-shots" "$WORK/docs/screens" "$WORK/sample")
if command -v xvfb-run >/dev/null && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  deal="$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x900x24" "${shots[@]}")"
else
  deal="$(QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "${shots[@]}")"
fi
"$BUILD/tallyvo-cli" print --dir "$WORK/sample" --deal "$deal" --doc invoice --stamp --out "$WORK/docs/screens/invoice.png" >/dev/null
"$BUILD/tallyvo-cli" manual --from "$WORK/docs/manual.md" --out "$OUT"
