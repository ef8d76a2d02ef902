#!/bin/sh
# sign-windows.sh FILE...: signs Windows programs and installers (.exe, .msi) in place with
# osslsigncode, where a key is given; leaves them unsigned otherwise.
#   LOKNUMERATOR_SIGN_PKCS12          the key and its certificate chain, a .p12/.pfx file
#   LOKNUMERATOR_SIGN_PASSWORD_FILE   a file holding its password, where it has one
#   LOKNUMERATOR_SIGN_TIMESTAMP       the address of a time-stamp server (RFC 3161), if wanted
set -eu
[ -n "${LOKNUMERATOR_SIGN_PKCS12:-}" ] || exit 0
command -v osslsigncode >/dev/null || {
    echo "sign-windows.sh: osslsigncode is missing (package osslsigncode)" >&2
    exit 1
}
for file in "$@"; do
    set -- -pkcs12 "$LOKNUMERATOR_SIGN_PKCS12" -h sha256 -n Loknumerator
    [ -z "${LOKNUMERATOR_SIGN_PASSWORD_FILE:-}" ] || set -- "$@" -readpass "$LOKNUMERATOR_SIGN_PASSWORD_FILE"
    [ -z "${LOKNUMERATOR_SIGN_TIMESTAMP:-}" ] || set -- "$@" -ts "$LOKNUMERATOR_SIGN_TIMESTAMP"
    rm -f "$file.signed"
    osslsigncode sign "$@" -in "$file" -out "$file.signed" >/dev/null
    mv -f "$file.signed" "$file"
done
