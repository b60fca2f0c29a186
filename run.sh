#!/bin/sh
# Set up, build and start Pelmora.
set -e
cd "$(dirname "$0")"
./scripts/setup.sh
exec ./build/app/pelmora "$@"
