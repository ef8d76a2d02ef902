#!/usr/bin/env bash
# Builds the program and runs the whole test suite through CTest.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
# dbus-x11 as most desktops have it: the tests of the real window run on a bus of their own.
need_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb xdotool x11-utils cups cups-client cups-bsd \
    printer-driver-cups-pdf poppler-utils clang libclang-rt-14-dev strace fusefat dosfstools fuse \
    man-db lintian desktop-file-utils appstream mandoc groff libglib2.0-bin dpkg-dev debootstrap \
    dbus-x11 dbus-bin dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 libnss-wrapper \
    xfsprogs btrfs-progs libfuse-dev \
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox \
    "${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
need_german_locale
need_font_sets "$ROOT/build-fonts"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
build_windows
build_web
build_preset default -DLOKNUMERATOR_WERROR=$werror
# The Debian package and the portable archive, which the install tests try.
build_package
"$ROOT/scripts/pdf-printer.sh"
# Every tree is built now, so a test that misses one fails rather than being skipped.
export LOK_EVERY_TREE_BUILT=1
# drop_wine_prefix TREE: the Wine prefix that the suite of TREE ran in (about 700 MB), gone once
# the suite passed; the next run makes it again.
drop_wine_prefix() {
    local prefix="$ROOT/$1/tests/wineprefix"
    [ -d "$prefix" ] || return 0
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}

# Arguments go to this run of ctest: ./test.sh -LE network skips what downloads.
(cd "$ROOT" && ctest --preset default -j "$(nproc)" "$@")
drop_wine_prefix build

# The suites built for Windows, under Wine.
echo "Windows build under Wine (build-windows-gui):"
(cd "$ROOT" && ctest --preset windows-gui -j "$(nproc)")
drop_wine_prefix build-windows-gui

# The same suite on a build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
echo "Sanitizer build (build-asan):"
build_preset asan -DLOKNUMERATOR_WERROR=$werror >/dev/null
(cd "$ROOT" && ctest --preset asan -j "$(nproc)")
drop_wine_prefix build-asan

# Each fuzz target from its seeds: 30 s under CI, 10 s otherwise.
seconds=10
[ "${CI:-}" = true ] && seconds=30
"$ROOT/fuzz.sh" "$seconds"
