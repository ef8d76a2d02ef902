// The about window Form2: name, version, picture, licence and the project's page.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm2;
}

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    static const char *const kProjectPage;
    // LICENSE.txt beside the running executable, or under share/doc for a system-wide copy.
    static QString licensePath();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPicture();
    void FormShow();
    void Button1Click();
    void Label6Click();
    void Label7Click();

    std::unique_ptr<Ui::TForm2> ui;
    bool m_focusingLink = false;
};
