#!/usr/bin/env bash
# Renders every property dialog, in German, into doc/screenshots/dialogs/<name>.png and, at
# double scale, into doc/screenshots/2x/dialogs/. The dialogs are listed in the table
# kScreenshots of tests/gui/dialog_screenshots_test.cpp (one line each).
# Needs a build directory (default build/, or BUILD_DIR=...). No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake --build "$build" --target gui_tests ravelin_catalogues
source scripts/screenshot-screen.sh
for scale in 1 2; do
    target="$PWD/doc/screenshots/dialogs"
    if [[ $scale -ne 1 ]]; then
        target="$PWD/doc/screenshots/${scale}x/dialogs"
    fi
    mkdir -p "$target"
    QT_SCALE_FACTOR=$scale RAVELIN_DIALOG_SCREENSHOTS="$target" \
        "$build/bin/gui_tests" --gtest_filter='DialogScreenshots.*'
done
