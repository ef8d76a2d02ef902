// Hands addresses and files to the desktop's default handler (browser, text viewer).
#pragma once

class QString;
class QUrl;

namespace gui {

// Asks the desktop to open url; whether a program could be started is not reported.
void openUrl(const QUrl &url);
// Opens a local file with the program the desktop associates with it.
void openFile(const QString &path);

} // namespace gui
