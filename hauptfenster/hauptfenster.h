// The main window Form1: calculation panel, history list with its actions, status bar.
#pragma once

#include "conflictcopies.h"
#include "historyfile.h"
#include "historyundo.h"
#include "keptnumbers.h"
#include "lastclear.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class HistoryModel;
class QDialog;
class QFileDialog;
class QLineEdit;
class QMenu;
class QTimer;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The history kept in file; the list is filled from it at once.
    explicit TForm1(HistoryFile file, QWidget *parent = nullptr);
    ~TForm1() override;

    // Says, once, that the list is now kept at history, as the program's folder cannot be
    // written.
    void tellHistoryMoved(const QString &programFolder, const QString &history);
    static QString historyMovedText(const QString &programFolder, const QString &history);

    // The about window that "Info über.. " shows modally.
    void setAboutWindow(QDialog *about) { m_about = about; }

    // The web search address for one entry: the entry as the value of q, percent-encoded.
    static QUrl searchUrl(const QString &entry);
    // The title of the export's save dialog.
    static inline const QString kSaveDialogTitle = QStringLiteral("Speichern unter");

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
#ifdef LOKNUMERATOR_PHOTOS
    // Photos dropped anywhere on the window, its fields too, are read for numbers.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
#endif

private:
    void fitToFont();
    void arrangeTexts();
    void layoutStatusPanels();
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    // The count panel: the number of entries, or after "Leeren" that there are none, or after
    // its undo the number, saying that the clear was taken back.
    // After numbers kept while the list could not be reached were stored: how many, and the
    // number of entries.
    enum class CountChange { Stored, Cleared, ClearTakenBack, KeptStored };
    void UpdateCountPanel(CountChange change = CountChange::Stored);
    // The same for a list of n entries (stored: how many kept numbers were stored).
    void UpdateCountPanel(CountChange change, qsizetype n, qsizetype stored = 0);
    void Button1Click();

    void Edit1Change();
    void Edit2Change();
    bool ValidateField(QLineEdit *field);
    void rejectField(QLineEdit *field);
    void ButtonRECHClick();
    // Shows the last of the complete numbers ("ddd ddd-d") with its working and stores them
    // all with one rewrite of the history.
    void calculate(const QStringList &loknummern);
    // Stores the numbers, and those kept earlier while the list could not be reached, with one
    // rewrite; where the list cannot be reached now, keeps them (m_kept) and says so.
    void store(const QStringList &loknummern);
    static QString keptText(const QStringList &loknummern, const QString &keptIn);
#ifdef LOKNUMERATOR_PHOTOS
    // The numbers on photos (files and folders), in the photo dialog; those it hands back are
    // calculated.
    void openPhotos(const QStringList &paths);
    void openPhotoFiles();
    QFileDialog *photoDialog();
#endif

    void Button2Click() {
        exportList();
    }
    void MenuItem1Click() {
        exportList();
    }
    void Button5Click() {
        printList();
    }
    void MenuItem2Click() {
        printList();
    }
    void Button3Click() {
        clearList();
    }
    void MenuItem3Click() {
        clearList();
    }
    void Button4Click() {
        searchWeb();
    }
    void MenuItem4Click() {
        searchWeb();
    }
    void MenuItem5Click() {
        copyEntry();
    }
    void MenuItem6Click() {
        undoClear();
    }

    // Where the list is scrolled to: the entry at its top, the one before it, and the scroll
    // bar's value; and the entry selected.
    struct ListPlace {
        qsizetype row = -1;
        QByteArray top;
        QByteArray before;
        int value = 0;
        qsizetype selectedRow = -1;
        QByteArray selected;
    };
    ListPlace listPlace() const;
    void keepListPlace(const ListPlace &place);

    // The list's menu, at pos in its viewport.
    void showPopupMenu(const QPoint &pos);
    QString SelectedEntry() const;
    void exportList();
    QFileDialog *saveDialog();
    void printList();
    void clearList();
    // Until the next calculation, the list as it was before "Leeren" (Ctrl+Z, or the list's menu).
    void undoClear();
    void offerUndo(bool offered);
    // Where a synchronisation program has left copies of the list beside it with entries the
    // list lacks: a "Hinweis" offers to take them in; copies the user declined are not offered
    // again in this run.
    void offerConflictCopies();
    void searchWeb();
    void copyEntry();

    std::unique_ptr<Ui::TForm1> ui;
    HistoryFile m_history;
    HistoryUndo m_undo;
    KeptNumbers m_kept;
    // When the list was last emptied, and before that (which its undo brings back).
    LastClear m_lastClear;
    std::optional<QDateTime> m_clearedBefore;
    HistoryModel *m_model;
    QMenu *PopupMenu1;
    QAction *m_undoSeparator = nullptr;
    QMetaObject::Connection m_focusWatch;
    // Built on the first export: a file dialog takes as long to build as the rest of the window.
    QFileDialog *SaveDialog1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QTimer *Timer1;
    QDialog *m_about = nullptr;
    QString UserName;
    bool m_userNameFailed = false;
    QList<ConflictCopy> m_declinedCopies;
    bool m_copiesOffered = false;
    // The widths of status panels 0 to 2 in the design, scaled with the form.
    std::array<int, 3> m_panelWidths{};
    // While fitToFont() runs: the result shows its widest text.
    bool m_fitting = false;
};
