// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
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

void writeFileAtomically(const QString &path, const ContentWriter &content) {
    // A history that is a symbolic link (to a synchronised folder, say) stays one: its target is
    // replaced, not the link. Only a plain file is replaced, and only one this user may replace.
    HeldFile::resolve(path).replace(content);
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

void removeLeftoversOf(const QString &path) {
    HeldFile::resolve(path).removeLeftoversOfThisFile();
}
