#!/usr/bin/env bash
# Installs the build dependencies and builds the release configuration (desktop program and
# command-line tool) into build/. With a display it starts the desktop program, which opens the
# bundled demo administration on its first start; without one it runs the bundled backup example
# headless. The samples work only below the folder their parameter files name
# (/tmp/ravelin-examples/), so they never touch anybody's data.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/bin/ravelin
fi
echo "No display found: running the backup example with ravelin-cli instead." >&2
build/bin/ravelin-cli run examples/backup/backup.atp --params examples/backup --until-idle --level 2
