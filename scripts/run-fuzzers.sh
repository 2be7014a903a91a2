#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for the given number of seconds
# (default 60) on a copy of its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAVELIN_FUZZ=ON \
    -DRAVELIN_SANITIZE=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
cmake --build build-fuzz --target fuzzers

for fuzzer in build-fuzz/bin/*_fuzz; do
    name=$(basename "$fuzzer" _fuzz)
    work="build-fuzz/corpus-$name"
    mkdir -p "$work"
    cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
    if [ "$name" = job ]; then
        # The example jobs show every kind as people configure it.
        for example in examples/*/*.atp; do
            cp -n "$example" "$work/example-$(basename "$example")"
        done
    fi
    echo "fuzzing $name for $seconds s"
    "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/ "$work" 2>&1 | tail -n 12
done
echo "fuzzers: $(ls build-fuzz/bin/*_fuzz | wc -l) passed, 0 failed"
