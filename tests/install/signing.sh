#!/usr/bin/env bash
# Signing the Windows installers (scripts/sign-windows.sh): without a key they stay as they are;
# with one (LOKNUMERATOR_SIGN_PKCS12, its password in LOKNUMERATOR_SIGN_PASSWORD_FILE) the .msi is
# signed, and the setup as makensis makes it, both verified against the key's certificate; a
# wrong password fails with osslsigncode's message and leaves the file as it was. $1 is the
# folder of the Windows build, $2 that of the installers (build/dist).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stage="$(cd "$1/../app/installer" && pwd)"
msi=$(cd "$2" && ls "$PWD"/loknumerator-*-windows.msi | head -1)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in osslsigncode openssl makensis; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./test.sh installs it)"
done
cd "$WORK"
unset LOKNUMERATOR_SIGN_PKCS12 LOKNUMERATOR_SIGN_PASSWORD_FILE LOKNUMERATOR_SIGN_TIMESTAMP

# A key of its own for the test, with a password.
openssl req -x509 -newkey rsa:2048 -keyout key.pem -out cert.pem -days 2 -nodes \
    -subj "/CN=Loknumerator Test" -addext extendedKeyUsage=codeSigning 2>/dev/null
echo 'Geheim 1' >password.txt
openssl pkcs12 -export -inkey key.pem -in cert.pem -out key.p12 -passout file:password.txt

cp "$msi" a.msi
sh "$root/scripts/sign-windows.sh" a.msi
cmp -s a.msi "$msi" || fail "without a key the .msi changed"

export LOKNUMERATOR_SIGN_PKCS12=$WORK/key.p12
echo 'falsch' >wrong.txt
if LOKNUMERATOR_SIGN_PASSWORD_FILE=$WORK/wrong.txt sh "$root/scripts/sign-windows.sh" a.msi 2>error.txt; then
    fail "signed with a wrong password"
fi
[ -s error.txt ] || fail "a wrong password gives no message"
cmp -s a.msi "$msi" || fail "a failed signature changed the .msi"
ls a.msi* | grep -qv '^a.msi$' && fail "a failed signature left: $(ls a.msi*)"

export LOKNUMERATOR_SIGN_PASSWORD_FILE=$WORK/password.txt
sh "$root/scripts/sign-windows.sh" a.msi
osslsigncode verify -CAfile cert.pem -in a.msi >verify.txt 2>&1 || fail "the .msi: $(cat verify.txt)"
grep -q 'Loknumerator Test' verify.txt || fail "the .msi is signed by: $(cat verify.txt)"

# The setup signs itself (and its uninstaller) as makensis makes it.
cp -r "$stage" stage
(cd stage && makensis -V1 '-XSetCompressor /FINAL zlib' "-DOUTFILE=$WORK/setup.exe" loknumerator.nsi) \
    >makensis.txt 2>&1 || fail "makensis: $(cat makensis.txt)"
osslsigncode verify -CAfile cert.pem -in setup.exe >verify.txt 2>&1 || fail "the setup: $(cat verify.txt)"
echo "1 passed, 0 failed"
