#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs every Debian package that building, testing, benchmarking, fuzzing and running
# Tarnview needs, and only those that are missing. Quiet when everything is present.
set -euo pipefail

packages=(
    # toolchain
    cmake make g++ clang libclang-rt-14-dev clang-format
    # Qt 5 and KDE Frameworks
    qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5svg5 qttools5-dev qttools5-dev-tools
    qttranslations5-l10n libkf5guiaddons-dev libkf5archive-dev
    # the compressors that make the tests' compressed logs
    gzip bzip2 xz-utils zstd
    # tests, benchmarks (python3 generates their logs), screenshots
    libbenchmark-dev xvfb xauth imagemagick fonts-dejavu-core xdotool python3
    # the regular expression engine under Qt, used directly to parse log lines
    libpcre2-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
