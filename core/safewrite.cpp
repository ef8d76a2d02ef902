// Writing a new file of a user's so that it is never left half written, and the system's reasons.
#include "safewrite.h"

#include "errors.h"
#include "errortexts.h"

#include <QFileInfo>
#include <cerrno>

QString systemReason(const QFileDevice &file, int osError) {
#ifdef Q_OS_WIN
    // Qt words a failed file operation from Windows' own error, in the user's language; the C
    // runtime's errno only in English.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
#endif
    return osError != 0 ? reasonOf(osError) : file.errorString();
}

NewFileMethod writeNewFile(const QString &path, const QByteArray &content) {
    // Whatever is at the name, a link too, stays as it is.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        throw FileExistsError(fileMessage(FileAction::Create, path, reasonOf(EEXIST)));
    HeldFile file = HeldFile::resolve(path);
    file.removeOldLeftovers(kLeftoverAgeSeconds);
    return file.writeNew(content);
}
