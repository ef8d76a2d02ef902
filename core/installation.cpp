// How this copy of the program is installed.
#include "installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool isPortableCopy() {
    return kPortable && !QFileInfo::exists(QDir(QCoreApplication::applicationDirPath())
                                               .filePath(QString::fromLatin1(kInstalledMarker)));
}
