#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Packages given as arguments are installed as well (scripts that need more).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n
          libsqlite3-dev libgl-dev fonts-dejavu-core
          # The benchmarks compare the program with the same statements sent through libpq.
          libpq-dev
          # The server catalogues and their tests (a private server per test run).
          libqt6sql6-psql postgresql
          # A test stops and continues its private server's processes (pkill).
          procps
          # Coordinates of the published extents (PROJ and its database).
          libproj-dev proj-data
          # The import of old Access catalogues.
          mdbtools-dev
          # Packaging and its tests: the Debian package and its checker, the validators of
          # the desktop entry and the AppStream metadata, a virtual screen for the program.
          dpkg-dev lintian desktop-file-utils appstream xvfb xdotool
          "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
