# Shared set-up of run.sh, test.sh, bench.sh, fuzz.sh and package.sh: Debian packages, and the
# build trees of CMakePresets.json configured and built. Sourced; defines need_packages,
# configure_preset and build_preset among others.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages the program needs to build and run.
# Reading numbers off photos: Tesseract with its English data, and OpenCV's image processing.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
                fonts-liberation libcli11-dev qt6-translations-l10n
                pkg-config libtesseract-dev tesseract-ocr-eng libopencv-imgproc-dev)

# Cross-building the command line for Windows and running it there: mingw-w64 and Wine; wixl and
# msibuild (msitools) build the .msi, makensis (nsis) the setup, osslsigncode signs them where a
# key is given; Tesseract with its German data and imagemagick read the setup's pages off
# screenshots in the tests.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 fonts-dejavu-core wixl msitools nsis osslsigncode
                  tesseract-ocr tesseract-ocr-deu imagemagick)

# The web edition: emscripten builds the number model for the browser; Chromium, its driver and
# selenium try it as a phone's and a desktop's browser would.
WEB_PACKAGES=(emscripten)
WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium imagemagick)

# build_web: the web edition (preset web, in build-web/) as the static folder build/dist/web.
# The preset names emscripten's toolchain file, as emcmake would, but keeps node as the emulator
# (emcmake's adds a flag that node 20 refuses). emscripten's optimizer needs Debian's JavaScript
# modules (acorn), and its Python is Debian's; its cache is Debian's, ready built, and stays
# where it is.
build_web() {
    local ocr
    ocr=$(ocr_web) || ocr=
    (cd "$ROOT" && export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 \
        LOKNUMERATOR_OCR_WEB=$ocr &&
        cmake --preset web >/dev/null && cmake --build --preset web >/dev/null)
}

# ocr_web: the folder of Tesseract and OpenCV built as static WebAssembly libraries, printed, for
# the web edition's photo reader (ocr_prefix, from LOKNUMERATOR_OCR_WEB); without it the web
# edition reads no photos.
ocr_web() {
    ocr_prefix "the browser" "${LOKNUMERATOR_OCR_WEB:-}" ocr-wasm-static ocr-wasm build-ocr-wasm.sh 6
}

# build_windows: the Windows build of loknummer (preset windows-cli, in build-windows/) and its
# zip in build/dist/; and, on a static Qt for Windows (qt_windows), the window loknumerator.exe
# (preset windows-gui, in build-windows-gui/) with the program's zip (both executables, the
# licence, LIESMICH.txt) and its installers (.msi, setup.exe) in build/dist/, and the test
# suites that run under Wine (ctest --preset windows-gui). With the text recogniser for Windows (ocr_windows)
# both read photos; without it they are built without.
build_windows() {
    build_preset windows-cli >/dev/null
    package_preset windows-cli
    local qt ocr
    qt=$(qt_windows)
    ocr=$(ocr_windows) || ocr=
    LOKNUMERATOR_QT_WINDOWS=$qt LOKNUMERATOR_OCR_WINDOWS=$ocr build_preset windows-gui >/dev/null
    package_preset windows-gui
}

# build_package: the Debian package from a system-wide Release build (preset deb, in build-deb/),
# and the portable archive from a portable Release build (preset portable, in build-portable/),
# both stripped, into build/dist/. The developer build in build/ stays as it is.
build_package() {
    build_preset deb >/dev/null
    package_preset deb
    build_preset portable >/dev/null
    package_preset portable
    echo "Packages in $ROOT/build/dist: $(cd "$ROOT/build/dist" && ls loknumerator_*.deb loknumerator-*-linux.tar.gz | tr '\n' ' ')"
}

# qt_windows: the folder of a static Qt 6.4.2 for Windows (mingw-w64), printed. Taken from
# LOKNUMERATOR_QT_WINDOWS (such a folder, or the .tar.xz of one) where it is set, and otherwise
# built from Debian's source once (scripts/build-qt-windows.sh, about 75 CPU-minutes) into the
# cache folder, where it is found again.
qt_windows() {
    local cache="${XDG_CACHE_HOME:-$HOME/.cache}/loknumerator/qt6-mingw-6.4.2-static"
    local given=${LOKNUMERATOR_QT_WINDOWS:-}
    if [ -n "$given" ] && [ -x "$given/bin/qt-cmake" ]; then
        echo "$given"
        return
    fi
    if [ ! -x "$cache/inst/bin/qt-cmake" ]; then
        mkdir -p "$cache"
        if [ -n "$given" ] && [ -f "$given" ]; then
            tar -xJf "$given" -C "$cache"
        else
            echo "Building a static Qt for Windows from Debian's source once (about 75 CPU-minutes) into $cache" >&2
            "$ROOT/scripts/build-qt-windows.sh" "$cache/inst" >&2
        fi
    fi
    echo "$cache/inst"
}

# ocr_windows: the folder of Tesseract and OpenCV built statically for Windows (mingw-w64),
# printed (ocr_prefix, from LOKNUMERATOR_OCR_WINDOWS); without it the Windows programs read no
# photos.
ocr_windows() {
    ocr_prefix Windows "${LOKNUMERATOR_OCR_WINDOWS:-}" ocr-mingw-static ocr build-ocr-windows.sh 11
}

# ocr_prefix FOR GIVEN CACHE TOP SCRIPT MINUTES: a folder of Tesseract and OpenCV built as static
# libraries for FOR, printed. GIVEN is such a folder, or the .tar.xz of one (its top folder TOP);
# otherwise they are built from Debian's source once (scripts/SCRIPT, about MINUTES CPU-minutes).
# Either goes into the cache folder CACHE, where it is found again. Fails, with a message, where
# neither is possible.
ocr_prefix() {
    local for=$1 given=$2 cache="${XDG_CACHE_HOME:-$HOME/.cache}/loknumerator/$3" top=$4
    if [ -n "$given" ] && [ -f "$given/lib/pkgconfig/tesseract.pc" ]; then
        echo "$given"
        return
    fi
    if [ ! -f "$cache/$top/lib/pkgconfig/tesseract.pc" ]; then
        rm -rf "$cache"
        mkdir -p "$cache"
        if [ -n "$given" ] && [ -f "$given" ]; then
            tar -xJf "$given" -C "$cache"
        else
            echo "Building Tesseract and OpenCV for $for from Debian's source once (about $6 CPU-minutes) into $cache" >&2
            if ! "$ROOT/scripts/$5" "$cache/$top" >&2; then
                rm -rf "$cache"
                echo "Skipping the photo reader for $for: Tesseract and OpenCV for $for could not be built" >&2
                return 1
            fi
        fi
    fi
    echo "$cache/$top"
}

# Installs those of the named Debian packages that are missing, through sudo when not root. The
# packages it downloads are removed once installed, as apt does (apt-get keeps them): on a fresh
# machine they take hundreds of megabytes beside the build trees.
need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        -o APT::Keep-Downloaded-Packages=false "${missing[@]}" >/dev/null
}

# The German locale, with the C library's German messages, that the tests run in: the system's
# reasons in file errors are then German, as on a German user's machine.
need_german_locale() {
    locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && return 0
    need_packages locales
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Generating the locale de_DE.UTF-8"
    "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
}

# need_font_sets DIR: fontconfig files in DIR for the font sets the layout tests try, each for
# the tests alone (FONTCONFIG_FILE), so the machine's own fonts stay as they are: DejaVu alone,
# Liberation alone (each with the system's rules for which font stands for "sans-serif"), and
# Noto Sans (as KDE and Fedora desktops have it) from Debian's
# fonts-noto-core, unpacked into DIR rather than installed.
need_font_sets() {
    local dir=$1
    mkdir -p "$dir/cache"
    if [ ! -d "$dir/noto/usr/share/fonts/truetype/noto" ]; then
        echo "Unpacking fonts-noto-core for the layout tests"
        (cd "$dir" && rm -f fonts-noto-core_*.deb && apt-get download fonts-noto-core >/dev/null 2>&1 &&
            dpkg -x fonts-noto-core_*.deb noto && rm -f fonts-noto-core_*.deb)
    fi
    local set family
    for set in dejavu liberation; do
        family="DejaVu Sans"
        [ "$set" = liberation ] && family="Liberation Sans"
        printf '<fontconfig><dir>/usr/share/fonts/truetype/%s</dir><include ignore_missing="yes">/etc/fonts/conf.d</include><alias><family>sans-serif</family><prefer><family>%s</family></prefer></alias><cachedir>%s</cachedir></fontconfig>\n' \
            "$set" "$family" "$dir/cache" >"$dir/$set.conf"
    done
    printf '<fontconfig><include>/etc/fonts/fonts.conf</include><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
        "$dir/noto/usr/share/fonts/truetype/noto" "$dir/cache" >"$dir/noto.conf"
}

# configure_preset NAME [cmake options...]: configures the build tree of the preset NAME
# (CMakePresets.json), with the options given on top; incremental when nothing changed.
configure_preset() {
    (cd "$ROOT" && cmake --preset "$@" >/dev/null)
}

# build_preset NAME [cmake options...]: configure_preset, then builds everything of that tree
# incrementally.
build_preset() {
    configure_preset "$@"
    (cd "$ROOT" && cmake --build --preset "$1")
}

# package_preset NAME: the package (CPack) of the built tree of the preset NAME, in build/dist/.
package_preset() {
    (cd "$ROOT" && cpack --preset "$1" >/dev/null)
    rm -rf "$ROOT/build/dist/_CPack_Packages"
}
