// The dialog of numbers read off photos.
#include "fotofenster.h"

#include "errorboundary.h"
#include "messages.h"
#include "ui_fotofenster.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>
#include <numeric>

using gui::guard;

namespace {

// Each reader holds a recogniser of its own (about 50 to 100 MB at its peak); four read a dozen
// photos in a few seconds without taking the machine's memory, fewer where memory is short.
constexpr int kMostReaders = 4;

// The crop in a box of the list's icon size, so that every row's text begins at one place.
QIcon iconOf(const QImage &crop, const QSize &box) {
    QPixmap icon(box);
    icon.fill(Qt::transparent);
    const QImage fitted = crop.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&icon).drawImage((box.width() - fitted.width()) / 2,
                              (box.height() - fitted.height()) / 2, fitted);
    return QIcon(icon);
}

} // namespace

TForm3::TForm3(const QStringList &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm3>())
    , m_photos(photo::photosIn(paths)) {
    ui->setupUi(this);
    m_rows.assign(std::size_t(m_photos.size()), -1);
    m_pool.setMaxThreadCount(std::min(photo::defaultReaders(), kMostReaders));
    connect(ui->Button1, &QPushButton::clicked, this, guard(this, &TForm3::Button1Click));
    connect(ui->Button2, &QPushButton::clicked, this, guard(this, &TForm3::Button2Click));
    connect(ui->ListView1, &QListWidget::itemChanged, this, guard(this, &TForm3::updateButtons));
    connect(&m_watcher, &QFutureWatcherBase::progressRangeChanged, ui->ProgressBar1,
            &QProgressBar::setRange);
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, ui->ProgressBar1,
            &QProgressBar::setValue);
    // The title says how far the reading is, also in the taskbar.
    m_title = windowTitle();
    const auto showProgress = [this](int read) {
        setWindowTitle(
            QStringLiteral("%1 – %2 von %3 gelesen").arg(m_title).arg(read).arg(m_photos.size()));
    };
    showProgress(0);
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, showProgress);
    connect(&m_watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this](int index) { gui::guarded([this, index] { addResult(index); }); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, guard(this, &TForm3::finishReading));
    ui->ProgressBar1->setRange(0, int(m_photos.size()));
    updateButtons();
    m_watcher.setFuture(photo::readAll(m_pool, m_readers, m_photos, true, &m_stop));
}

TForm3::~TForm3() {
    stopReading();
    m_pool.waitForDone();
}

void TForm3::stopReading() {
    m_stop = true;
    m_watcher.cancel();
}

bool TForm3::finished() const {
    return m_finished;
}

QStringList TForm3::photosAmong(const QStringList &paths) {
    QStringList out;
    for (const QString &path : paths)
        if (QFileInfo(path).isDir() || photo::PhotoReader::isPhotoName(path))
            out << path;
    return out;
}

QString TForm3::nameFilter() {
    QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                         QStringLiteral("*.png")};
    if (QImageReader::supportedImageFormats().contains("heic"))
        patterns << QStringLiteral("*.heic");
    return QStringLiteral("Fotos (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString TForm3::photoFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The rows of one photo, in the list in the order of the photos whatever order they are read in.
void TForm3::addResult(int index) {
    const photo::PhotoFile file = m_watcher.resultAt(index);
    int row = 0;
    for (int i = 0; i < index; ++i)
        row += std::max(0, m_rows[std::size_t(i)]);
    const QString name = QFileInfo(file.path).fileName();
    const QString where = QDir::toNativeSeparators(file.path);
    const QSignalBlocker quiet(ui->ListView1);
    int added = 0;
    if (!file.error.isEmpty()) {
        auto *item = new QListWidgetItem(file.error);
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(where);
        ui->ListView1->insertItem(row + added++, item);
        ++m_unreadable;
    } else if (file.numbers.empty()) {
        // Named, so that the user knows which photo's number to type in.
        auto *item = new QListWidgetItem(iconOf(file.preview, ui->ListView1->iconSize()),
                                         QStringLiteral("keine Nummer gefunden\n") + name);
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(where);
        ui->ListView1->insertItem(row + added++, item);
    }
    for (std::size_t k = 0; k < file.numbers.size(); ++k) {
        const photo::PhotoNumber &n = file.numbers[k];
        const photo::Choice choice = photo::choiceOf(n.read);
        const QString text = QString::fromStdString(choice.text);
        const QString verdict = QString::fromStdString(choice.verdict);
        auto *item =
            new QListWidgetItem(iconOf(file.crops[k], ui->ListView1->iconSize()),
                                text + QLatin1Char('\n') + verdict + QLatin1Char('\n') + name);
        item->setToolTip(where);
        if (choice.storable) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(n.read.sure ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, int(m_storable.size()));
            m_storable.push_back(*choice.storable);
        } else {
            item->setFlags(Qt::ItemIsEnabled);
        }
        ui->ListView1->insertItem(row + added++, item);
        (n.read.sure ? m_sure : m_unsure) += 1;
    }
    m_rows[std::size_t(index)] = added;
    updateButtons();
}

void TForm3::finishReading() {
    m_finished = true;
    setWindowTitle(m_title);
    const qsizetype read =
        std::count_if(m_rows.begin(), m_rows.end(), [](int rows) { return rows >= 0; });
    QString status = QStringLiteral("%1 von %2 Fotos gelesen: %3 sicher, %4 unsicher")
                         .arg(read - m_unreadable)
                         .arg(m_photos.size())
                         .arg(m_sure)
                         .arg(m_unsure);
    if (m_sure + m_unsure == 0 && read > m_unreadable)
        status = read - m_unreadable == 1
                     ? QStringLiteral("Auf dem Foto ist keine Loknummer zu lesen.")
                     : QStringLiteral("Auf %1 Fotos ist keine Loknummer zu lesen.")
                           .arg(read - m_unreadable);
    ui->Label2->setText(status);
    ui->ProgressBar1->setValue(ui->ProgressBar1->maximum());
    updateButtons();
    emit readingFinished();
}

void TForm3::updateButtons() {
    ui->Button1->setEnabled(!chosen().empty());
}

std::vector<number::DbNumber> TForm3::chosen() const {
    std::vector<number::DbNumber> out;
    for (int i = 0; i < ui->ListView1->count(); ++i) {
        const QListWidgetItem *item = ui->ListView1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        out.push_back(m_storable[std::size_t(item->data(Qt::UserRole).toInt())]);
    }
    return out;
}

// However the dialog closes (a button, Escape, the title bar), photos not yet read are no
// longer read; the numbers ticked so far are what "Übernehmen" takes.
void TForm3::done(int result) {
    stopReading();
    QDialog::done(result);
}

void TForm3::Button1Click() {
    accept();
}

void TForm3::Button2Click() {
    reject();
}
