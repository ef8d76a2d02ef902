#!/usr/bin/env bash
# Builds the packages for Linux into build/dist/: the Debian package of a system-wide install
# (loknumerator_<version>_amd64.deb, from build-deb/) and the portable archive
# (loknumerator-<version>-linux.tar.gz, from build-portable/), through the presets deb and portable.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" dpkg-dev
build_package
