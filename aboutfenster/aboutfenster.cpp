// The about window Form2: name, version, picture, licence and the project's page.
#include "aboutfenster.h"

#include "contrast.h"

#include "accessible.h"
#include "desktop.h"
#include "dialogs.h"
#include "errorboundary.h"
#include "formscale.h"
#include "installation.h"
#include "placement.h"
#include "ui_aboutfenster.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <algorithm>

const char *const TForm2::kProjectPage = "https://github.com/loknumerator/loknumerator";

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TForm2>()) {
    ui->setupUi(this);
    gui::keepTextsReadable(this);
    setFixedSize(309, 286);
    ui->Label4->setText(QStringLiteral("Erstellt mit Qt %1").arg(QLatin1String(QT_VERSION_STR)));

    // The two links are real links: reachable with Tab, opened with Enter or a click, and
    // announced as links; the address each opens is the handler's, not the label's.
    gui::makeLink(ui->Label6, QUrl(QString::fromLatin1(kProjectPage)));
    gui::makeLink(ui->Label7, QUrl::fromLocalFile(licensePath()));
    setTabOrder(ui->Button1, ui->Label6);
    setTabOrder(ui->Label6, ui->Label7);
    ui->Label6->installEventFilter(this);
    ui->Label7->installEventFilter(this);

    // Laid out for the desktop's usual font; with a larger one the window grows as a whole.
    gui::fitForm(this,
                 [this](double) {
                     setPicture();
                     ui->Label5->adjustSize();
                 },
                 {{QStringLiteral("Image1"), QStringLiteral("Label1")}});

    connect(ui->Button1, &QPushButton::clicked, this, gui::guard(this, &TForm2::Button1Click));
    connect(ui->Label6, &QLabel::linkActivated, this, gui::guard(this, &TForm2::Label6Click));
    connect(ui->Label7, &QLabel::linkActivated, this, gui::guard(this, &TForm2::Label7Click));
}

TForm2::~TForm2() = default;

// The whole picture, as large as the box of Image1 lets it be, from the box's top-left corner,
// in the screen's resolution; its own transparency lets the window show around it. The title is
// drawn over it.
void TForm2::setPicture() {
    const int side = std::min(ui->Image1->width(), ui->Image1->height());
    ui->Image1->setPixmap(QIcon(QStringLiteral(":/loknumerator/loknumerator.png"))
                              .pixmap(QSize(side, side), devicePixelRatioF()));
}

QString TForm2::licensePath() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QString::fromLatin1(kLicenseFromProgram)));
}

void TForm2::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        gui::keepTextsReadable(this);
}

void TForm2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    gui::guarded([this] { FormShow(); });
}

// A label reached with Tab gets the focus but not yet its link, which would take another Tab, and
// Tab inside a label moves between its links. Each label holds one link: it is focused with the
// label, and Tab or Shift+Tab leave the label at once.
bool TForm2::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn && !m_focusingLink) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            watched->event(event);
            QKeyEvent toLink(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            m_focusingLink = true;
            QCoreApplication::sendEvent(watched, &toLink);
            m_focusingLink = false;
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && !m_focusingLink) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            focusNextPrevChild(key == Qt::Key_Tab &&
                               !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter on a focused link opens that link; it must not also press the default button, which
// would close the window.
void TForm2::keyPressEvent(QKeyEvent *event) {
    const bool onLink = focusWidget() == ui->Label6 || focusWidget() == ui->Label7;
    if (onLink && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::FormShow() {
    ui->Label5->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersion));
    // A screen reader reads a window's texts of three words and more when it opens; the name and
    // the version are shorter, and are told as the window's description.
    setAccessibleDescription(ui->Label1->text() + QStringLiteral(", ") + ui->Label5->text());
    gui::centreOnScreen(this);
    ui->Button1->setFocus();
}

void TForm2::Button1Click() {
    accept();
}

void TForm2::Label6Click() {
    gui::openUrl(QUrl(QString::fromLatin1(kProjectPage)));
}

void TForm2::Label7Click() {
    gui::openFile(licensePath());
}
