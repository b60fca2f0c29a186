#!/bin/sh
# Set up, build and run every test.
set -e
cd "$(dirname "$0")"
./scripts/setup.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
