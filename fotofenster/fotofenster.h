// The dialog of numbers read off photos: every number found with its crop from the photo, the
// sure ones ticked; reading goes on beside the user-interface thread while it is shown.
#pragma once

#include "number.h"
#include "photofiles.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <vector>

namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT

public:
    // Starts reading the photos (files, and the photos of folders) at once.
    explicit TForm3(const QStringList &paths, QWidget *parent = nullptr);
    ~TForm3() override;

    // The DB numbers ticked, in the order of the list, each calculated from its groups as a
    // number typed is (photo::choiceOf): a check digit misread is not taken.
    std::vector<number::DbNumber> chosen() const;
    // Whether every photo has been read (or the reading stopped).
    bool finished() const;

    // The photo files the names of a drop or a file dialog hold: photos by their name, and
    // folders.
    static QStringList photosAmong(const QStringList &paths);
    // The name filter of a file dialog that picks photos.
    static QString nameFilter();
    // The folder such a dialog first opens in: the user's pictures folder ("Bilder"), or the
    // home folder where there is none.
    static QString photoFolder();

    void done(int result) override;

signals:
    // Every photo has been read, or the reading stopped.
    void readingFinished();

private:
    void addResult(int index);
    void finishReading();
    void stopReading();
    void updateButtons();
    void Button1Click();
    void Button2Click();

    std::unique_ptr<Ui::TForm3> ui;
    QStringList m_photos;
    // Its own threads, so that closing the dialog waits for none but its own readers; the
    // readers go after the threads.
    photo::PhotoReaders m_readers;
    QThreadPool m_pool;
    std::atomic_bool m_stop{false};
    QFutureWatcher<photo::PhotoFile> m_watcher;
    // The DB numbers the rows can store; a row that can be ticked holds its index here.
    std::vector<number::DbNumber> m_storable;
    // How many rows each photo has in the list, once it is read (-1 before).
    std::vector<int> m_rows;
    int m_sure = 0;
    int m_unsure = 0;
    int m_unreadable = 0;
    bool m_finished = false;
    QString m_title;
};
