// The offscreen screen description for a child run as another user, who may not enter the
// folders of this clone (a clone in a private home, as root's is).
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace support {

// The value of QT_QPA_PLATFORM for such a child: this process's, with its screen description
// (configfile=) copied into folder, which that user can enter; nothing where the copy fails.
inline std::optional<QString> screenForOtherUsers(const QString &folder) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    static const QRegularExpression configFile(QStringLiteral("configfile=([^:]+)"));
    if (const QRegularExpressionMatch match = configFile.match(platform); match.hasMatch()) {
        const QString copy = folder + u'/' + QFileInfo(match.captured(1)).fileName();
        if (!QFile::copy(match.captured(1), copy))
            return std::nullopt;
        platform.replace(match.capturedStart(1), match.capturedLength(1), copy);
    }
    return platform;
}

} // namespace support
