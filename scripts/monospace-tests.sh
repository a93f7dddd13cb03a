#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tarnview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the window's tests once with each fixed-width font that Debian desktops commonly have as
# the font configuration's "monospace": DejaVu Sans Mono, and Noto Sans Mono, which the font
# configuration calls proportional although the characters of a log all take one width in it.
# Builds as ./test.sh does (build/).
#   scripts/monospace-tests.sh                  the tests labelled gui
#   scripts/monospace-tests.sh <ctest args>     others (for example: -R mainwindowtest)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    set -- -L gui
fi
./scripts/install-deps.sh --test

config_dir=$(mktemp -d)
trap 'rm -rf "$config_dir"' EXIT
for family in "DejaVu Sans Mono" "Noto Sans Mono"; do
    # The system's configuration, with the family put first for "monospace".
    config="$config_dir/fonts.conf"
    cat >"$config" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test qual="any" name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>$family</string></edit>
  </match>
</fontconfig>
CONF
    chosen=$(FONTCONFIG_FILE="$config" fc-match -f '%{family[0]}' monospace)
    if [ "$chosen" != "$family" ]; then
        echo "The font configuration gives \"$chosen\" for monospace, not \"$family\"" >&2
        exit 1
    fi
    echo "Testing with $family as monospace"
    FONTCONFIG_FILE="$config" ./test.sh "$@"
done
