// Takes the addresses the program hands to the desktop (browser, file viewer) in place of the
// desktop, for tests on the offscreen platform, which opens nothing.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace support {

// Installed for its lifetime for https and file addresses.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls() {
        for (const char *scheme : {"https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedUrls() override {
        for (const char *scheme : {"https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList urls;

public slots:
    void open(const QUrl &url) { urls.append(url.toString(QUrl::FullyEncoded)); }
};

} // namespace support
