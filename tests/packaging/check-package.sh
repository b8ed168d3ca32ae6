#!/usr/bin/env bash
# Builds the Debian package of a build folder's binaries and checks it: its
# control fields, that it holds exactly the installed files, and that lintian
# finds no error in it.
# Usage: check-package.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$2
version=$3
rm -rf "$work"
mkdir -p "$work"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$work/lumiskop_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package $deb" >&2; ls "$work" >&2; exit 1; }

echo "== control fields"
dpkg-deb --field "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
fail() { echo "$1" >&2; exit 1; }
[ "$(field Package)" = lumiskop ] || fail "wrong package name"
[ "$(field Version)" = "$version" ] || fail "wrong version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer is not 'Name <address>'"
# Long description: the summary line and at least one more.
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long description"
depends=$(field Depends)
# Libraries the binaries link (found by dpkg-shlibdeps) and what Qt loads at run time.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libsqlite3-0 libqt6sql6-sqlite qt6-translations-l10n; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done

echo "== contents"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/contents.txt"
diff -u "$here/installed-files.txt" "$work/contents.txt"

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"
