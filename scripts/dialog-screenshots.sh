#!/usr/bin/env bash
# Renders every property dialog, in German, into doc/screenshots/dialogs/<name>.png. The dialogs
# are listed in the table kScreenshots of tests/gui/dialog_screenshots_test.cpp (one line each).
# Needs a build directory (default build/, or BUILD_DIR=...). No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake --build "$build" --target gui_tests ravelin_catalogues
mkdir -p doc/screenshots/dialogs
QT_QPA_PLATFORM=offscreen RAVELIN_DIALOG_SCREENSHOTS="$PWD/doc/screenshots/dialogs" \
    "$build/bin/gui_tests" --gtest_filter='DialogScreenshots.*'
