#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. Pass --bench to add what the benchmarks
# compare against.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
          libgtest-dev libgmock-dev libpcre2-dev libsystemd-dev qt6-base-dev qt6-svg-dev libgl-dev
          qt6-translations-l10n libssl-dev libcurl4-openssl-dev media-types
          openssl python3-aiosmtpd dovecot-core dovecot-pop3d nginx-light
          unixodbc-dev libsqliteodbc odbc-postgresql postgresql sqlite3 dbus-daemon python3-dbusmock
          systemd desktop-file-utils dpkg-dev)
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(libbenchmark-dev libpugixml-dev hyperfine bc curl unixodbc python3 rsync)
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if (( ${#missing[@]} > 0 )); then
    # Another installation may hold the package lock for a while (a parallel build, the desktop's
    # updater): wait for it instead of failing.
    lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends \
        "${missing[@]}"
fi
