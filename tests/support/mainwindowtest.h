// What the main window's test suites share: a history in a temporary folder, the dialog recorder,
// the window itself, and access to its controls by name.
#pragma once

#include "controls.h"
#include "hauptfenster.h"
#include "modalrecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class MainWindowTest : public QObject {
protected:
    // For the suites' init() and cleanup().
    void setUpFixture() {
        // A program folder whose name has blanks and umlauts, as users' folders do.
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/Meine Lok-Sammlung Ü ä XXXXXX"));
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("Statistik.log"));
        m_modal = std::make_unique<ModalRecorder>();
        // The user's data folder (what the window notes there), one of the test's own.
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    }
    void tearDownFixture() {
        m_window.reset();
        m_modal.reset();
        m_dir.reset();
        qunsetenv("XDG_DATA_HOME");
        m_data.reset();
    }

    void writeHistory(const QByteArray &bytes) {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray historyBytes() const { return bytesOf(m_path); }

    // The window on the history at m_path, shown and active.
    void startWindow() {
        m_window = std::make_unique<TForm1>(HistoryFile(m_path));
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    template <class T> T *control(const char *name) const {
        return support::control<T>(m_window.get(), name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ModalRecorder> m_modal;
    std::unique_ptr<TForm1> m_window;
    QString m_path;
};
