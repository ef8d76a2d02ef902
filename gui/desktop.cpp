// Hands addresses and files to the desktop's default handler (browser, text viewer).
#include "desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace gui {

void openUrl(const QUrl &url) {
    QDesktopServices::openUrl(url);
}

void openFile(const QString &path) {
    openUrl(QUrl::fromLocalFile(path));
}

} // namespace gui
