#!/usr/bin/env bash
# Installs the build dependencies, builds the release configuration into build/ and runs the
# bundled backup example headless. It works only below the folder its parameter file names
# (/tmp/ravelin-examples/backup), so it never touches anybody's data.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build
build/bin/ravelin-cli run examples/backup/backup.atp --params examples/backup --until-idle --level 2
