// Hands addresses and files to the desktop's default handler (browser, text viewer).
#include "desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

void open(const QUrl &url) {
    QDesktopServices::openUrl(url);
}

void openFile(const QString &path) {
    open(QUrl::fromLocalFile(path));
}

} // namespace desktop
