#!/usr/bin/env bash
# Installs the build dependencies, builds every test with the address and undefined-behaviour
# sanitizers and runs them, then runs each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAVELIN_SANITIZE=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --timeout 300 -j2

scripts/run-fuzzers.sh "${RAVELIN_FUZZ_SECONDS:-60}"
