#!/usr/bin/env bash
# Makes a prefix of static libraries built by build-ocr-windows.sh or build-ocr-wasm.sh
# relocatable: its .pc files and CMake packages name the install prefix by its absolute path,
# which becomes ${pcfiledir}/../.. and ${_IMPORT_PREFIX} (or the file's own folder). Says what
# still names it (OpenCV's cv::getBuildInformation() text in libopencv_core.a, which names the
# build and install folders as they were, is no text file and is left).
#   relocate-prefix.sh PREFIX
set -euo pipefail
PREFIX=$1
grep -rlF "$PREFIX" "$PREFIX/lib/pkgconfig" | xargs -r sed -i "s|^prefix=$PREFIX\$|prefix=\${pcfiledir}/../..|; s|$PREFIX|\${prefix}|g"
grep -rlF "$PREFIX/" "$PREFIX/lib" --include='*.cmake' | grep -v LeptonicaConfig.cmake \
  | xargs -r sed -i "s|$PREFIX/|\${_IMPORT_PREFIX}/|g"
sed -i "s|$PREFIX/|\${CMAKE_CURRENT_LIST_DIR}/../../../|g" "$PREFIX/lib/cmake/leptonica/LeptonicaConfig.cmake"
sed -i "s|\"$PREFIX|\"\$(cd \"\$(dirname \"\$0\")/..\" \&\& pwd)|g" "$PREFIX/bin/libpng16-config"
left=$(grep -rlIF "$PREFIX" "$PREFIX" || true)
[ -z "$left" ] || echo "still naming $PREFIX: $left"
