#!/bin/sh
# Installs the Debian packages that are missing, then configures and
# builds Pelmora in build/. Run by run.sh, and by test.sh with the word
# "tests", which adds what only the tests use: bindfs, a file system in user
# space that a test shares a folder through, and Xvfb, the X display of the
# tests that need one.
set -e

PACKAGES="g++ cmake ninja-build qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libsqlite3-dev libpython3-dev pybind11-dev libcups2-dev libxcb1-dev python3 zlib1g-dev fonts-liberation2 qttranslations5-l10n"
if [ "$1" = tests ]; then
  PACKAGES="$PACKAGES bindfs xvfb xauth"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi

cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
