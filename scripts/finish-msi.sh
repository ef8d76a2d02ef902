#!/bin/sh
# finish-msi.sh MSI FILEVERSION FILE...: what wixl leaves out of the package MSI, added with
# msibuild (msitools): the German template (wixl writes 1033 whatever the source says), keeping
# the package's code, and the version FILEVERSION of each of the files named (the File table's
# keys), by which a repair tells old files from new; the size of the files (ARPSIZE, in KB) for
# "Apps"; then the signature, where a key is given (sign-windows.sh).
set -eu
msi=$1 version=$2
shift 2
summary=$(msiinfo suminfo "$msi")
field() { printf '%s\n' "$summary" | sed -n "s/^$1: //p"; }
msibuild "$msi" -s "$(field Subject)" "$(field Author)" "x64;1031" "$(field 'Revision number (UUID)')"
for file in "$@"; do
    msibuild "$msi" -q "UPDATE File SET Version='$version', Language='1031' WHERE File='$file'"
done
size=$(msiinfo export "$msi" File | awk -F '\t' 'NR > 3 { bytes += $4 } END { printf "%d", (bytes + 1023) / 1024 }')
msibuild "$msi" -q "INSERT INTO Property (Property, Value) VALUES ('ARPSIZE', '$size')"
sh "$(dirname "$0")/sign-windows.sh" "$msi"
