// The about window Form2: name, version, picture, licence and the project's page.
#include "aboutfenster.h"

#include "desktop.h"
#include "dialoge.h"
#include "ui_aboutfenster.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QUrl>

const char *const TForm2::kProjectPage = "https://github.com/loknumerator/loknumerator";

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TForm2>()) {
    ui->setupUi(this);
    setFixedSize(309, 286);

    // Drawn transparent: the colour of the picture's bottom-left pixel lets the window show.
    QPixmap picture(QStringLiteral(":/loknumerator/loknumerator.png"));
    if (!picture.isNull()) {
        const QColor key = picture.toImage().pixelColor(0, picture.height() - 1);
        picture.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    }
    ui->Image1->setPixmap(picture);
    ui->Label4->setText(QStringLiteral("Erstellt mit Qt %1").arg(QLatin1String(QT_VERSION_STR)));

    connect(ui->Button1, &QPushButton::clicked, this, dialoge::guard(this, &TForm2::Button1Click));
    ui->Label6->installEventFilter(this);
    ui->Label7->installEventFilter(this);
}

TForm2::~TForm2() = default;

QString TForm2::licensePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("LICENSE.txt"));
}

void TForm2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    dialoge::guarded([this] { FormShow(); });
}

bool TForm2::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label6)
            dialoge::guarded([this] { Label6Click(); });
        else if (watched == ui->Label7)
            dialoge::guarded([this] { Label7Click(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::FormShow() {
    ui->Label5->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersion));
    dialoge::centreOnScreen(this);
}

void TForm2::Button1Click() {
    accept();
}

void TForm2::Label6Click() {
    desktop::open(QUrl(QString::fromLatin1(kProjectPage)));
}

void TForm2::Label7Click() {
    desktop::openFile(licensePath());
}
