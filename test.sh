#!/bin/sh
# Set up, build and run every test; the tests labelled asan also run built
# with AddressSanitizer, LeakSanitizer and UBSan, in build-asan.
set -e
cd "$(dirname "$0")"
./scripts/setup.sh tests

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None -DPELMORA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-g1 -fsanitize=address,undefined -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
targets=$(ctest --test-dir build-asan -L asan -N | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build build-asan --parallel "$(nproc)" --target $targets
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan -L asan --output-on-failure --parallel "$(nproc)"

QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"
