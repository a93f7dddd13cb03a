#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian packages Tarnview needs, and only those that are missing. Quiet when
# everything is present.
#   scripts/install-deps.sh          what building and running need (./run.sh)
#   scripts/install-deps.sh --test   also what the tests, benchmarks, fuzzing and screenshots need
#                                    (./test.sh and the scripts in scripts/)
set -euo pipefail

packages=(
    # toolchain
    cmake make g++ pkg-config
    # Qt 5 (with its translation tools, which build the .qm files) and KDE Frameworks
    qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5svg5 qttools5-dev qttools5-dev-tools
    qttranslations5-l10n libkf5guiaddons-dev libkf5archive-dev
    # the regular expression engine under Qt, used directly to parse log lines
    libpcre2-dev
)
if [ "${1:-}" = "--test" ]; then
    packages+=(
        # fuzzing and the sanitizers, formatting
        clang libclang-rt-14-dev clang-format
        # the compressors that make the tests' compressed logs
        gzip bzip2 xz-utils zstd
        # benchmarks (python3 generates their logs), screenshots
        libbenchmark-dev xvfb xauth imagemagick fonts-dejavu-core xdotool python3
        # the German locale, under which CI runs the suite a second time
        locales
        # a second fixed-width font, one that the font configuration calls proportional, and its
        # tools (scripts/monospace-tests.sh)
        fonts-noto-mono fontconfig
    )
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--test]" >&2
    exit 2
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run once more under German; the locale has to be generated for that.
if [ "${1:-}" = "--test" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi
