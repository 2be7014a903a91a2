#!/usr/bin/env bash
# What `cmake --install` puts where, as a desktop and a shell find it: both programs linked into
# bin with the branding file beside each, the desktop entry (desktop-file-validate accepts it
# without a word) with its program and icons, the licence, the guide and the sample jobs. The
# installed programs start, and the command-line tool keeps its settings under
# $XDG_CONFIG_HOME/ravelin. The Debian package is described as the installation: its name,
# licence and library dependencies.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
DESTDIR=$scratch cmake --install "$build" --prefix /usr > "$scratch/install.log" ||
    fail "$(cat "$scratch/install.log")"
prefix=$scratch/usr
programs=$prefix/libexec/ravelin
for program in ravelin ravelin-cli; do
    [[ -x $prefix/bin/$program ]] || fail "$program is not in bin"
    [[ $(readlink "$prefix/bin/$program") == ../libexec/ravelin/$program ]] ||
        fail "bin/$program points to $(readlink "$prefix/bin/$program")"
    [[ -f $programs/$program.oem ]] || fail "no branding file beside $program"
done
desktop=$prefix/share/applications/ravelin.desktop
output=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $output"
[[ -z $output ]] || fail "desktop-file-validate: $output"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "the icon $icon is missing"
png=$prefix/share/icons/hicolor/256x256/apps/$icon.png
# The PNG signature, then the header chunk's width and height: 256 by 256.
header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a0000000d494844520000010000000100 ]] || fail "$png is no 256 px PNG"
exec=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $prefix/bin/${exec%% *} ]] || fail "Exec=$exec is not installed"
grep -q "MIT License" "$prefix/share/doc/ravelin/copyright" || fail "the licence is missing"
[[ -f $programs/doc/user-guide.html ]] || fail "the user guide is missing"
[[ -f $programs/doc/screenshots/frame-en.png ]] || fail "the user guide's pictures are missing"
[[ -f $programs/demo/demo.eax ]] || fail "the sample jobs are missing"

missing=$(ldd "$programs/ravelin" "$programs/ravelin-cli" | grep "not found" || true)
[[ -z $missing ]] || fail "libraries not installed: $missing"
# The installed desktop program starts (and runs until stopped) in a fresh home folder.
home=$scratch/home
mkdir -p "$home"
status=0
env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$prefix/bin/ravelin" > "$scratch/gui.log" 2>&1 || status=$?
[[ $status == 124 ]] || fail "ravelin ended with $status: $(cat "$scratch/gui.log")"
[[ $("$prefix/bin/ravelin-cli" --version) == "ravelin-cli "[0-9]*.[0-9]*.[0-9]* ]] ||
    fail "ravelin-cli --version: $("$prefix/bin/ravelin-cli" --version 2>&1)"
mkdir -p "$scratch/config/ravelin"
printf '[Settings]\nApplicationLanguage=44\n' > "$scratch/config/ravelin/settings.ini"
message=$(env -u RAVELIN_USER_CONFIG_DIR XDG_CONFIG_HOME="$scratch/config" LC_ALL= LC_MESSAGES= \
          LANG=de_DE.UTF-8 "$prefix/bin/ravelin-cli" run "$scratch/missing.atp" 2>&1 || true)
[[ $message == *"does not exist"* ]] ||
    fail "the language chosen in \$XDG_CONFIG_HOME/ravelin was not read: $message"

package=$build/CPackConfig.cmake
for setting in 'CPACK_PACKAGE_NAME "ravelin"' 'CPACK_DEBIAN_PACKAGE_SHLIBDEPS "ON"' \
               'CPACK_RESOURCE_FILE_LICENSE ".*/LICENSE"' 'CPACK_GENERATOR ".*DEB' \
               'CPACK_DEBIAN_PACKAGE_DEPENDS ".*libsystemd0, libodbc2'; do
    grep -Eq "^set\($setting" "$package" || fail "$package lacks $setting"
done
echo "installed tree checked"
