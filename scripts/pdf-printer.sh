#!/usr/bin/env bash
# Under CI (as root): a CUPS scheduler with a PDF queue "PDF" as the default printer, so the
# print test prints for real without paper. Elsewhere the machine's printers are left alone.
set -euo pipefail
[ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] || exit 0

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    cupsd
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q 'is running' && break
        sleep 0.2
    done
fi
if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
fi
lpadmin -d PDF
