#!/usr/bin/env bash
# Installs what the program needs on Debian 12 (only the missing packages), then
# configures and builds it in build/. Sourced by ./run and ./test.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$TOP/build"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libxlsxwriter-dev libzip-dev fonts-liberation2 fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth unzip locales
  lintian desktop-file-utils file dpkg-dev systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Устанавливаются пакеты: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The suite runs under a Russian desktop locale, and prints under the Kazakh and English
# ones too: an office's desktop must never change a number's text.
for loc in ru_RU kk_KZ en_US; do
  if ! locale -a 2>/dev/null | grep -qx "$loc.utf8"; then
    echo "Создаётся локаль $loc.UTF-8"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$TOP" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" --parallel "$(nproc)"
