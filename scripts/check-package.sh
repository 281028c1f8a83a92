#!/usr/bin/env bash
# Builds the Debian package as a release, with Debian's hardening flags, and checks it as a
# distribution would: lintian must report no error and no warning, appstreamcli must accept
# the metainfo, man must render the manual pages without warnings, the package must hold the
# expected files, and everything in it must say the project's version.
# Usage: check-package.sh [BUILD_DIR]   (default build/package; the .deb is left there)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core ui package
build=${1:-build/package}
jobs=$(nproc)

echo "== the release build of the package in $build"
# The flags Debian's own packages are built with (what dh would pass); CMake takes the
# preprocessor's flags with the compiler's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNEX_WERROR=ON -DTARNEX_BUILD_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/tarnex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/tarnex_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "$deb (project version $version)"

status=0
fail() { echo "check-package: $*" >&2; status=1; }

echo "== lintian $(lintian --version | sed 's/^Lintian v//')"
lintian_options=(--display-info --pedantic --fail-on error,warning)
# lintian warns when run as root, which CI does: the package checked here is our own build.
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb" || fail "lintian reports errors or warnings"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

echo "== appstreamcli and desktop-file-validate"
metainfo=$unpacked/usr/share/metainfo/org.tarnex.Tarnex.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
desktop-file-validate "$unpacked/usr/share/applications/org.tarnex.Tarnex.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"

echo "== the manual pages"
for program in "$unpacked"/usr/bin/*; do
  page=$unpacked/usr/share/man/man1/$(basename "$program").1.gz
  if [ ! -f "$page" ]; then
    fail "no manual page for $(basename "$program")"
    continue
  fi
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $(basename "$page"): $warnings"
done

echo "== the files in the package"
listing=$(dpkg-deb -c "$deb")
awk '$1 !~ /^d/ {print $NF}' <<<"$listing"
for file in usr/bin/tarnex usr/bin/tarnex-extract usr/bin/tarnex-merge usr/bin/tarnex-ids \
    usr/share/man/man1/tarnex.1.gz usr/share/man/man1/tarnex-extract.1.gz \
    usr/share/man/man1/tarnex-merge.1.gz usr/share/man/man1/tarnex-ids.1.gz \
    usr/share/doc/tarnex/copyright usr/share/doc/tarnex/changelog.gz \
    usr/share/doc/tarnex/THIRD-PARTY \
    usr/share/applications/org.tarnex.Tarnex.desktop \
    usr/share/metainfo/org.tarnex.Tarnex.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/tarnex.png usr/share/icons/hicolor/48x48/apps/tarnex.png \
    usr/share/icons/hicolor/scalable/apps/tarnex.svg; do
  grep -q " \./$file\$" <<<"$listing" || fail "$file is not in the package"
done
outside=$(awk '$NF != "./" && $NF !~ /^\.\/usr\// {print $NF}' <<<"$listing")
[ -z "$outside" ] || fail "files outside /usr: $outside"

echo "== one version"
check_version() {  # what, the version it says
  if [ "$2" = "$version" ]; then echo "$1: $2"; else fail "$1 says \"$2\", not $version"; fi
}
check_version "the package" "$(dpkg-deb -f "$deb" Version)"
for program in tarnex tarnex-extract tarnex-merge tarnex-ids; do
  check_version "$program --version" "$("$unpacked/usr/bin/$program" --version |
                                        sed -n "s/^$program (TARNEX) //p")"
done
check_version "the changelog's top entry" \
  "$(zcat "$unpacked/usr/share/doc/tarnex/changelog.gz" | sed -n '1s/^tarnex (\([^)]*\)).*/\1/p')"
check_version "the metainfo's release" \
  "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
check_version "the manual page" \
  "$(zcat "$unpacked/usr/share/man/man1/tarnex-extract.1.gz" |
     sed -n 's/^\.TH .* "TARNEX \([^"]*\)".*/\1/p')"

[ $status -eq 0 ] && echo "The package $deb passes."
exit $status
