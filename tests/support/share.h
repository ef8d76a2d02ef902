// A folder as the clients of a share see it: mounted through lok_busyfs (a FUSE file system of
// the tests' own, which behaves as a Samba or sshfs share) at each of several mount points, and
// unmounted again when this goes.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <memory>
#include <vector>

namespace support {

// Where FUSE is missing the tests of shares are skipped, with the reason; under CI they fail.
#define LOK_SHARE_UNAVAILABLE(reason)                                                              \
    do {                                                                                           \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                   \
            QFAIL(qPrintable(reason));                                                             \
        QSKIP(qPrintable(reason));                                                                 \
    } while (false)

class Share {
public:
    Share() = default;
    Share(const Share &) = delete;
    Share &operator=(const Share &) = delete;
    ~Share() {
        for (const QString &mount : m_mounts)
            unmount(mount);
        for (const auto &process : m_servers)
            process->waitForFinished(10000);
    }
    // Why the share cannot be had here; nothing where it is mounted. environment goes to
    // lok_busyfs, options to FUSE.
    QString mount(const QString &folder, const QStringList &mounts,
                  const QStringList &environment = {}, const QStringList &options = {}) {
        const QString fs =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lok_busyfs"));
        if (!QFileInfo::exists(fs))
            return QStringLiteral("lok_busyfs is not built (libfuse-dev is missing; ./test.sh "
                                  "installs it)");
        if (!QFileInfo(QStringLiteral("/dev/fuse")).isWritable() ||
            QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty())
            return QStringLiteral("FUSE cannot be used here (/dev/fuse, fusermount)");
        for (const QString &mount : mounts) {
            if (!QDir().mkpath(mount))
                return QStringLiteral("no mount point ") + mount;
            auto server = std::make_unique<QProcess>();
            server->setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString &variable : environment)
                env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
            server->setProcessEnvironment(env);
            server->start(fs, QStringList{folder, mount} + options);
            m_servers.push_back(std::move(server));
            if (!m_mounts.contains(mount))
                m_mounts.append(mount);
            for (int i = 0; i < 100 && !isMounted(mount); ++i)
                QThread::msleep(50);
            if (!isMounted(mount))
                return QStringLiteral("lok_busyfs did not mount ") + mount;
        }
        return {};
    }
    // The server of the last mount killed, as a share's connection that is lost: the mount stays,
    // and everything done in it fails ("not connected").
    void killLast() {
        m_servers.back()->kill();
        m_servers.back()->waitForFinished(10000);
    }
    // The mount taken away, as a share unmounted: its mount point is an empty folder again.
    static void unmount(const QString &mount) {
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-uz"), mount});
    }
    static bool isMounted(const QString &mount) {
        // The table writes blanks, tabs, line breaks and backslashes in names as octal escapes.
        QByteArray name = QFile::encodeName(mount);
        name.replace('\\', "\\134").replace(' ', "\\040").replace('\t', "\\011");
        name.replace('\n', "\\012");
        QFile table(QStringLiteral("/proc/self/mounts"));
        return table.open(QIODevice::ReadOnly) && table.readAll().contains(' ' + name + ' ');
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_servers;
    QStringList m_mounts;
};

} // namespace support
