// Answers the program's modal dialogs in tests and records what they showed.
#pragma once

#include "dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <functional>

// Installed for its lifetime. Message boxes are answered with OK (or with what answerBox says)
// and recorded; a save dialog is given the next file name from fileNames, or cancelled; any
// other dialog goes to otherDialog.
class ModalRecorder {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;
        // Below the text (QMessageBox's informative text).
        QString detail;
    };

    ModalRecorder() {
        gui::setModalHandler([this](QDialog *dialog) { return answer(dialog); });
    }
    ~ModalRecorder() { gui::setModalHandler({}); }
    ModalRecorder(const ModalRecorder &) = delete;
    ModalRecorder &operator=(const ModalRecorder &) = delete;

    QList<Box> boxes;
    QStringList fileNames;
    // What a save dialog showed each time it was opened: its selected file before the answer.
    QStringList offeredFiles;
    // And the folder it opened in.
    QStringList offeredFolders;
    QFileDialog *lastFileDialog = nullptr;
    std::function<int(QDialog *)> otherDialog;
    // The button a message box is answered with, where not OK.
    std::function<int(QMessageBox *)> answerBox;

    QStringList texts() const {
        QStringList result;
        for (const Box &b : boxes)
            result.append(b.text);
        return result;
    }

private:
    int answer(QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            QStringList buttonTexts;
            for (const QAbstractButton *button : box->buttons())
                buttonTexts.append(button->text());
            boxes.append({box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                          buttonTexts, box->informativeText()});
            return answerBox ? answerBox(box) : QMessageBox::Ok;
        }
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            lastFileDialog = files;
            offeredFiles.append(files->selectedFiles().value(0));
            offeredFolders.append(files->directory().absolutePath());
            if (fileNames.isEmpty())
                return QDialog::Rejected;
            files->selectFile(fileNames.takeFirst());
            return QDialog::Accepted;
        }
        return otherDialog ? otherDialog(dialog) : QDialog::Rejected;
    }
};
