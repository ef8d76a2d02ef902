#!/bin/sh
# Runs a test as the longest name a Windows account can have (20 characters) would see it:
# nss_wrapper answers getpwuid() for this process's own uid with that name, and nothing else
# about the user changes. The test and its arguments follow.
set -eu
wrapper=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -n 1)
if [ -z "$wrapper" ]; then
    echo "libnss_wrapper.so is missing (package libnss-wrapper; ./test.sh installs it)" >&2
    exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'annkathrinmustermann:x:%s:%s::%s:/bin/sh\n' "$(id -u)" "$(id -g)" "$dir" >"$dir/passwd"
printf 'lok:x:%s:\n' "$(id -g)" >"$dir/group"
export NSS_WRAPPER_PASSWD="$dir/passwd" NSS_WRAPPER_GROUP="$dir/group"
name=$(LD_PRELOAD=$wrapper id -un)
if [ "$name" != annkathrinmustermann ]; then
    echo "nss_wrapper gave the name \"$name\"" >&2
    exit 1
fi
# Preloaded before a sanitizer's runtime, which accepts that only when told so.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    LD_PRELOAD="$wrapper${LD_PRELOAD:+:$LD_PRELOAD}" "$@"
