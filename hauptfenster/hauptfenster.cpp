// The main window Form1: calculation panel, history list with its actions, status bar.
#include "hauptfenster.h"

#include "accessible.h"
#include "checkdigit.h"
#include "contrast.h"
#include "currentusername.h"
#include "desktop.h"
#include "dialogs.h"
#include "errorboundary.h"
#include "errors.h"
#include "fieldcheck.h"
#include "fieldmenu.h"
#include "formscale.h"
#include "historymodel.h"
#ifdef LOKNUMERATOR_PHOTOS
#include "fotofenster.h"
#endif
#include "errortexts.h"
#include "messages.h"
#include "number.h"
#include "placement.h"
#include "printlist.h"
#include "safewrite.h"
#include "ui_hauptfenster.h"
#include "version.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace {

constexpr char kSearchAddress[] = "https://www.google.com/search";
const QColor kFieldComplete(0x00, 0x80, 0x00);
// The date and time with the widest digits, for the room the status panels need.
const QDate kWidestDate(2028, 12, 28);
const QTime kWidestTime(20, 58, 58);
// The widest count the panel is laid out for: six digits, as a list of every DB number but one.
constexpr qsizetype kWidestCount = 999999;

// The locale's long time format without its time-zone part, which the status panel has no room
// for: hours, minutes and seconds in the locale's order and separators.
QString timeWithSeconds(const QLocale &locale, const QTime &time) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(time, format.trimmed());
}

// The red field's explanation of the number it shows ("ddd ddd-d"): the working of the check
// digit, and the number's EVN where the type of its class is the usual one (named so). As rich text
// for the tooltip, and as plain sentences for a screen reader, which would read the markup aloud.
struct Working {
    QString html;
    QString plain;
};

Working workingOf(const QString &loknummer) {
    const auto db = std::get<number::DbNumber>(*number::parse(loknummer.toStdString()).number);
    const number::Working w = number::explain(db);
    QString rows;
    QString spoken;
    for (const auto &[titleText, values] : number::rowsOf(w)) {
        const QString title = QString::fromUtf8(titleText.data(), qsizetype(titleText.size()));
        rows += QStringLiteral("<tr><td>%1</td>").arg(title);
        QStringList numbers;
        for (int v : values) {
            rows += QStringLiteral("<td align=\"right\">%1</td>").arg(v);
            numbers.append(QString::number(v));
        }
        rows += QStringLiteral("</tr>");
        spoken += QStringLiteral(" %1: %2.").arg(title, numbers.join(u' '));
    }
    const QString sum = QStringLiteral("Summe %1, bis %2: Kontrollziffer %3")
                            .arg(w.sum)
                            .arg(w.nextTen)
                            .arg(w.checkDigit);
    Working working{QStringLiteral("<p>Rechnung der Kontrollziffer:</p><table cellspacing=\"4\">"
                                   "%1</table><p>%2</p>")
                        .arg(rows, sum),
                    QStringLiteral("Rechnung der Kontrollziffer:%1 %2.").arg(spoken, sum)};
    if (const auto type = number::usualType(db)) {
        const QString evn =
            QStringLiteral("EVN (Typ %1, %2, wie für diese Baureihen üblich): %3")
                .arg(*type)
                .arg(QString::fromUtf8(number::typeName(*type).data(),
                                       qsizetype(number::typeName(*type).size())))
                .arg(QString::fromStdString(number::format(number::toEvn(db, *type))));
        working.html += QStringLiteral("<p>%1</p>").arg(evn);
        working.plain += u' ' + evn;
    }
    return working;
}

// The fields' length limit counts UTF-16 units, so it can keep the first half of a character
// made of two (a pasted mathematical digit, say). Such a half is taken off again; the field's
// change then runs for the corrected text. True when it did.
bool dropHalfCharacter(QLineEdit *field) {
    const QString text = field->text();
    if (text.isEmpty() || !text.back().isHighSurrogate())
        return false;
    field->setText(text.chopped(1));
    return true;
}

// A field's text turns green once it has three characters, and stays so for the rest of the run.
// The widest result in the font: every digit the font's widest one.
QString widestResult(const QFont &font) {
    const QFontMetrics metrics(font);
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    return QString(3, widest) + u' ' + QString(3, widest) + u'-' + widest;
}

// Which field a warning is about, and what is wrong with it: the warning's text alone does not
// say, least of all for an empty field, and a screen reader reads neither field with it.
QString fieldProblem(const QLineEdit *field) {
    const QString name = field->accessibleName();
    const QString text = field->text();
    if (text.isEmpty())
        return QStringLiteral("Die %1 ist leer.").arg(name);
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("Die %1 darf nur aus Ziffern bestehen.").arg(name);
    if (text.size() == 1)
        return QStringLiteral("Die %1 hat nur eine Ziffer.").arg(name);
    if (text.size() < 3)
        return QStringLiteral("Die %1 hat nur %2 Ziffern.").arg(name).arg(text.size());
    return {};
}

void markComplete(QLineEdit *field) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text,
                     gui::readableOn(kFieldComplete, palette.color(QPalette::Base)));
    field->setPalette(palette);
}

} // namespace

TForm1::TForm1(HistoryFile file, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TForm1>())
    , m_history(std::move(file))
    , m_model(new HistoryModel(this))
    , PopupMenu1(new QMenu(this))
    , Timer1(new QTimer(this)) {
    ui->setupUi(this);
    gui::makeMainWindow(this);
    // The design's colours, readable on the desktop's palette; the result's white on red is
    // its own.
    gui::keepTextsReadable(this, {ui->Label3});
    setFixedSize(600, 413);
    fitToFont();
    ui->ListBox1->setModel(m_model);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions(
        {ui->MenuItem1, ui->MenuItem2, ui->MenuItem3, ui->MenuItem4, ui->MenuItem5});
    // The undo of "Leeren" is offered below them while there is one; its shortcut works anywhere
    // in the window but in the fields, whose Ctrl+Z takes back their own typing.
    m_undoSeparator = PopupMenu1->addSeparator();
    m_undoSeparator->setVisible(false);
    PopupMenu1->addAction(ui->MenuItem6);
    ui->MenuItem6->setShortcutContext(Qt::WindowShortcut);
    addAction(ui->MenuItem6);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    using gui::guard;
    connect(ui->Edit1, &QLineEdit::textChanged, this, guard(this, &TForm1::Edit1Change));
    connect(ui->Edit2, &QLineEdit::textChanged, this, guard(this, &TForm1::Edit2Change));
    connect(ui->ButtonRECH, &QPushButton::clicked, this, guard(this, &TForm1::ButtonRECHClick));
    // Enter calculates, as the form's one action, from either field; on a focused button it
    // presses that button.
    connect(ui->Edit1, &QLineEdit::returnPressed, this, guard(this, &TForm1::ButtonRECHClick));
    connect(ui->Edit2, &QLineEdit::returnPressed, this, guard(this, &TForm1::ButtonRECHClick));
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);
    connect(ui->Button1, &QPushButton::clicked, this, guard(this, &TForm1::Button1Click));
    connect(ui->Button2, &QPushButton::clicked, this, guard(this, &TForm1::Button2Click));
    connect(ui->Button5, &QPushButton::clicked, this, guard(this, &TForm1::Button5Click));
    connect(ui->Button3, &QPushButton::clicked, this, guard(this, &TForm1::Button3Click));
    connect(ui->Button4, &QPushButton::clicked, this, guard(this, &TForm1::Button4Click));
    connect(ui->MenuItem1, &QAction::triggered, this, guard(this, &TForm1::MenuItem1Click));
    connect(ui->MenuItem2, &QAction::triggered, this, guard(this, &TForm1::MenuItem2Click));
    connect(ui->MenuItem3, &QAction::triggered, this, guard(this, &TForm1::MenuItem3Click));
    connect(ui->MenuItem4, &QAction::triggered, this, guard(this, &TForm1::MenuItem4Click));
    connect(ui->MenuItem5, &QAction::triggered, this, guard(this, &TForm1::MenuItem5Click));
    connect(ui->MenuItem6, &QAction::triggered, this, guard(this, &TForm1::MenuItem6Click));
    connect(Timer1, &QTimer::timeout, this, guard(this, &TForm1::Timer1Timer));
    connect(ui->ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showPopupMenu(pos); });
#ifdef LOKNUMERATOR_PHOTOS
    // Numbers from photos: dropped on the window from a file manager, or picked with Ctrl+O.
    setAcceptDrops(true);
    for (QLineEdit *field : {ui->Edit1, ui->Edit2})
        field->installEventFilter(this);
    auto *open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, guard(this, &TForm1::openPhotoFiles));
#endif
    // Shift+F10 opens the menu as the Menu key does, which many laptops lack: at the current
    // entry.
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ui->ListBox1);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QRect current = ui->ListBox1->visualRect(ui->ListBox1->currentIndex());
        showPopupMenu(current.isValid() ? current.center() : QPoint(0, 0));
    });
    // The result has a name of its own, not the group's title.
    ui->Shape1->setAccessibleName(QStringLiteral("Ergebnis"));
    ui->Label3->setAccessibleName(QStringLiteral("Ergebnis"));
    for (QLineEdit *field : {ui->Edit1, ui->Edit2})
        gui::useDesktopMenu(field);
    // The clock changes every second: a screen reader reads it when asked, not at each tick.
    gui::makeQuiet(ui->StatusPanel2, QStringLiteral("Uhrzeit"));
    // The result told once, with the field the focus comes back to; then the field is only
    // "Baureihe" again.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
            if (old == ui->Edit1)
                ui->Edit1->setAccessibleDescription(QString());
        });

    gui::guarded([this] { FormCreate(); });
    Timer1->start();
    gui::centreOnScreen(this);
}

// The focus moves while the window's controls are taken down.
TForm1::~TForm1() {
    disconnect(m_focusWatch);
}

void TForm1::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        gui::keepTextsReadable(this, {ui->Label3});
}

// The form is laid out for the desktop's usual font (DejaVu Sans 9 pt here). With a larger one,
// the whole form grows by the smallest factor that keeps every text whole; the texts are measured
// in their longest forms: the version, the widest date, time and count, the user's name, and the
// widest result, which stays inside its red field.
void TForm1::fitToFont() {
    const QString design = ui->Label2->text();
    ui->Label2->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersion));
    QString user;
    try {
        user = CurrentUserName();
    } catch (const SystemError &) {
    }
    const QLocale locale;
    ui->StatusPanel0->setText(QStringLiteral("User: ") + user);
    ui->StatusPanel1->setText(locale.toString(kWidestDate, QLocale::ShortFormat));
    ui->StatusPanel2->setText(timeWithSeconds(locale, kWidestTime));
    // The count's widest text: its undo after "Leeren", which names the count too.
    UpdateCountPanel(CountChange::ClearTakenBack, kWidestCount);
    m_fitting = true;
    const QPair<QString, QString> result{QStringLiteral("Label3"), QStringLiteral("Shape1")};
    gui::fitForm(this, [this](double) { arrangeTexts(); }, {result}, {result});
    m_fitting = false;
    ui->Label2->setText(design);
    ui->Label3->clear();
    for (QLabel *panel : {ui->StatusPanel0, ui->StatusPanel1, ui->StatusPanel2, ui->StatusPanel3})
        panel->clear();
}

// What depends on the texts once the form is scaled: labels size themselves to their text, as
// the design means them to; the explanatory lines keep their width and wrap onto as many lines
// as they need; the status panels.
void TForm1::arrangeTexts() {
    // The panels' design widths, as the scaled form has them, before their texts widen them.
    const QList<QLabel *> panels{ui->StatusPanel0, ui->StatusPanel1, ui->StatusPanel2};
    for (qsizetype i = 0; i < panels.size(); ++i)
        m_panelWidths[std::size_t(i)] = panels[i]->width();
    if (m_fitting)
        ui->Label3->setText(widestResult(ui->Label3->font()));
    for (QLabel *label : {ui->Label2, ui->Label3, ui->Label5, ui->Label6})
        label->adjustSize();
    for (QLabel *label : {ui->Label4, ui->Label7})
        label->resize(label->width(),
                      std::max(label->height(), label->heightForWidth(label->width())));
    layoutStatusPanels();
}

// Panels 0 to 2 are at least their (scaled) design widths and as wide as their texts; the count
// panel takes the rest of the bar.
void TForm1::layoutStatusPanels() {
    int x = 0;
    const QList<QLabel *> panels{ui->StatusPanel0, ui->StatusPanel1, ui->StatusPanel2};
    for (qsizetype i = 0; i < panels.size(); ++i) {
        const int width = std::max(m_panelWidths[std::size_t(i)], panels[i]->sizeHint().width());
        panels[i]->setGeometry(x, 0, width, ui->StatusBar1->height());
        x += width;
    }
    ui->StatusPanel3->setGeometry(x, 0, std::max(0, ui->StatusBar1->width() - x),
                                  ui->StatusBar1->height());
}

void TForm1::FormCreate() {
    m_model->reload(m_history, false);
    ui->Label3->clear();
    UpdateCountPanel();
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    gui::guarded([this] { FormShow(); });
}

void TForm1::FormShow() {
    const QString version = QString::fromLatin1(kVersion);
    ui->Label2->setText(QStringLiteral("Version ") + version);
    ui->Label2->adjustSize();
    setWindowTitle(QStringLiteral("Loknumerator ") + version);
    ui->Edit1->setFocus();
    // Once, when the window first shows: the box of copies comes over the window.
    if (!m_copiesOffered) {
        m_copiesOffered = true;
        QTimer::singleShot(0, this, [this] {
            gui::guarded([this] {
                // Numbers kept while the list could not be reached are stored now, where it can;
                // where it still cannot, the start has said so already.
                if (m_kept.of(m_history.path()).isEmpty()) {
                    offerConflictCopies();
                    return;
                }
                try {
                    store({});
                } catch (const FolderUnreachableError &) {
                }
            });
        });
    }
}

void TForm1::Timer1Timer() {
    const QLocale locale;
    ui->StatusPanel1->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    ui->StatusPanel2->setText(timeWithSeconds(locale, QTime::currentTime()));
    const auto layout = qScopeGuard([this] { layoutStatusPanels(); });
    // A system that cannot name the user says so once per run, not at every tick; the name is
    // asked for again at each tick all the same.
    try {
        UserName = CurrentUserName();
    } catch (const SystemError &) {
        UserName.clear();
        ui->StatusPanel0->setText(QStringLiteral("User: "));
        if (std::exchange(m_userNameFailed, true))
            return;
        throw;
    }
    ui->StatusPanel0->setText(QStringLiteral("User: ") + UserName);
}

void TForm1::UpdateCountPanel(CountChange change) {
    UpdateCountPanel(change, m_model->list().size());
}

void TForm1::UpdateCountPanel(CountChange change, qsizetype n, qsizetype stored) {
    const QString count =
        QString::number(n) + (n == 1 ? QStringLiteral(" gespeicherte Loknummer")
                                     : QStringLiteral(" gespeicherte Loknummern"));
    switch (change) {
    case CountChange::Stored:
        ui->StatusPanel3->setText(count);
        break;
    case CountChange::Cleared:
        ui->StatusPanel3->setText(QStringLiteral("keine gespeicherten Loknummern"));
        break;
    case CountChange::ClearTakenBack:
        ui->StatusPanel3->setText(QStringLiteral("Leeren rückgängig: ") + count);
        break;
    case CountChange::KeptStored:
        ui->StatusPanel3->setText(QStringLiteral("%1 nachgetragen: ").arg(stored) + count);
        break;
    }
}

void TForm1::Button1Click() {
    if (m_about)
        gui::execModal(m_about);
}

void TForm1::Edit1Change() {
    ui->Edit1->setAccessibleDescription(QString());
    if (dropHalfCharacter(ui->Edit1) || ui->Edit1->text().size() != 3)
        return;
    ui->Edit2->setFocus();
    markComplete(ui->Edit1);
}

void TForm1::Edit2Change() {
    if (!dropHalfCharacter(ui->Edit2) && ui->Edit2->text().size() == 3)
        markComplete(ui->Edit2);
}

bool TForm1::ValidateField(QLineEdit *field) {
    if (parsesAsInteger(field->text()))
        return true;
    rejectField(field);
    return false;
}

void TForm1::rejectField(QLineEdit *field) {
    gui::warning(this,
                 u'"' + field->text() + QStringLiteral("\" ist keine gültige Zifferneingabe."),
                 fieldProblem(field));
    ui->Edit1->setFocus();
}

void TForm1::ButtonRECHClick() {
    if (!ValidateField(ui->Edit1) || !ValidateField(ui->Edit2))
        return;
    for (QLineEdit *field : {ui->Edit1, ui->Edit2}) {
        if (field->text().size() < 3) {
            gui::warning(this,
                         QStringLiteral("Sie müssen die korrekte Loknummer eingeben, "
                                        "gegebenenfalls mit einer 0 am Beginn."),
                         fieldProblem(field));
            return;
        }
    }
    // Signs, blanks and base prefixes read as integers but are no digits of a number.
    for (QLineEdit *field : {ui->Edit1, ui->Edit2}) {
        if (!isDigitGroup(field->text())) {
            rejectField(field);
            return;
        }
    }
    const QString baureihe = ui->Edit1->text();
    const QString ordnungsnummer = ui->Edit2->text();
    calculate(
        {FormatLoknummer(baureihe, ordnungsnummer, ComputeCheckDigit(baureihe, ordnungsnummer))});
    // A screen reader speaks the result with the field the focus comes back to. The focus moves
    // first: a field that is cleared before it has the focus is taken as focused already, and
    // its focus is not spoken.
    ui->Edit1->setFocus();
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit1->setAccessibleDescription(QStringLiteral("Ergebnis: %1, gespeichert. %2.")
                                            .arg(ui->Label3->text(), ui->StatusPanel3->text()));
}

void TForm1::calculate(const QStringList &loknummern) {
    for (const QString &loknummer : loknummern) {
        ui->Label3->setText(loknummer);
        ui->Label3->adjustSize();
        const Working working = workingOf(loknummer);
        for (QWidget *result : std::initializer_list<QWidget *>{ui->Label3, ui->Shape1}) {
            result->setToolTip(working.html);
            result->setAccessibleDescription(working.plain);
        }
        // Heard without moving the focus: a new accessible name is announced to assistive
        // technology (QWidget sends the name's change event).
        ui->Label3->setAccessibleName(QStringLiteral("Ergebnis: ") + loknummer);
    }
    if (loknummern.isEmpty())
        return;
    offerUndo(false);
    m_undo.forget();
    store(loknummern);
}

void TForm1::store(const QStringList &loknummern) {
    // Numbers that could not be stored earlier because the list could not be reached go in
    // first.
    const QStringList kept = m_kept.of(m_history.path());
    // Another copy of the program on the same history must not rewrite it between these
    // appends and this rewrite, or one of the numbers would be lost.
    // Which numbers could not be appended, and why: they are not stored, and the user is told so,
    // whether or not the re-read that follows fails too.
    QStringList notStored;
    const auto tellNotStored = [&notStored](const QString &message) {
        QString text = asSentence(message);
        for (const QString &loknummer : notStored)
            text += u' ' + reason::notStored(loknummer) + u'.';
        return FileError(text);
    };
    std::unique_ptr<HistoryLock> lock;
    try {
        lock = m_history.lock();
    } catch (const FolderUnreachableError &e) {
        // Kept in the user's own folder, and stored once the list can be reached again.
        notStored = loknummern;
        try {
            m_kept.keep(m_history.path(), loknummern);
        } catch (const FileError &) {
            throw tellNotStored(e.message());
        }
        QString text = asSentence(e.message());
        if (!loknummern.isEmpty())
            text += u' ' + keptText(loknummern, m_kept.path());
        throw FolderUnreachableError(text);
    } catch (const FileError &e) {
        notStored = loknummern;
        throw tellNotStored(e.message());
    }
    QString why;
    QStringList keptStored;
    for (const QString &loknummer : kept) {
        if (!m_history.AppendToHistory(loknummer))
            keptStored << loknummer;
    }
    for (const QString &loknummer : loknummern) {
        if (const auto failure = m_history.AppendToHistory(loknummer)) {
            notStored << loknummer;
            why = *failure;
        }
    }
    HistoryFile::reachStep(HistoryFile::Step::Appended);
    {
        // The count is that of the list shown, also when the rewrite fails after the re-read;
        // the list stays where the user has scrolled it.
        const ListPlace place = listPlace();
        const auto updateCount = qScopeGuard([this, &place] {
            keepListPlace(place);
            UpdateCountPanel();
        });
        try {
            m_model->reload(m_history, true);
        } catch (const FileError &e) {
            if (notStored.isEmpty())
                throw;
            throw tellNotStored(e.message());
        }
    }
    if (!keptStored.isEmpty()) {
        try {
            m_kept.forget(m_history.path(), keptStored);
        } catch (const FileError &) {
            // Stored once more next time; the list is a set.
        }
        UpdateCountPanel(CountChange::KeptStored, m_model->list().size(), keptStored.size());
    }
    if (!notStored.isEmpty())
        throw tellNotStored(why);
    offerConflictCopies();
}

QString TForm1::keptText(const QStringList &loknummern, const QString &keptIn) {
    const bool one = loknummern.size() == 1;
    return QStringLiteral("%1 %2 nicht gespeichert, aber in \"%3\" aufbewahrt; %4 gespeichert, "
                          "sobald die Liste wieder erreichbar ist.")
        .arg(one ? QStringLiteral("Die Loknummer") : QStringLiteral("Die Loknummern"),
             loknummern.join(QStringLiteral(", ")) +
                 (one ? QStringLiteral(" ist") : QStringLiteral(" sind")),
             QDir::toNativeSeparators(keptIn),
             one ? QStringLiteral("sie wird") : QStringLiteral("sie werden"));
}

void TForm1::offerConflictCopies() {
    QList<ConflictCopy> copies;
    for (const ConflictCopy &copy : conflictCopiesOf(m_history))
        if (!m_declinedCopies.contains(copy))
            copies.append(copy);
    if (copies.isEmpty())
        return;
    const HistoryList &list = m_model->list();
    const qsizetype added = withCopiesTakenIn(list, copies).size() - list.size();
    if (added <= 0)
        return; // nothing in them that the list lacks
    const auto namesOf = [](const QList<ConflictCopy> &some) {
        QStringList names;
        for (const ConflictCopy &copy : some)
            names << u'"' + QFileInfo(copy.path).fileName() + u'"';
        return names.join(QStringLiteral(", "));
    };
    const bool one = copies.size() == 1;
    QString text =
        QStringLiteral(
            "Neben der Liste %1, die ein Synchronisierungsprogramm angelegt hat, als "
            "die Liste auf zwei Computern zugleich geändert wurde: %2. %3 in der Liste. ")
            .arg(one ? QStringLiteral("liegt eine Kopie")
                     : QStringLiteral("liegen %1 Kopien").arg(copies.size()),
                 namesOf(copies),
                 added == 1 ? QStringLiteral("Ein Eintrag darin fehlt")
                            : QStringLiteral("%1 Einträge darin fehlen").arg(added));
    // A copy from before the list was last emptied brings back what was emptied on purpose.
    if (const auto cleared = m_lastClear.of(m_history.path())) {
        QList<ConflictCopy> older;
        for (const ConflictCopy &copy : copies)
            if (copy.modified < *cleared)
                older.append(copy);
        if (!older.isEmpty()) {
            const bool oneOlder = older.size() == 1;
            text += QStringLiteral("%1 %2 älter als das letzte Leeren der Liste am %3: mit %4 "
                                   "kämen Einträge zurück, die damals gelöscht wurden. ")
                        .arg(oneOlder ? QStringLiteral("Die Kopie") : QStringLiteral("Die Kopien"),
                             namesOf(older) +
                                 (oneOlder ? QStringLiteral(" ist") : QStringLiteral(" sind")),
                             QLocale(QLocale::German, QLocale::Germany)
                                 .toString(cleared->toLocalTime(),
                                           QStringLiteral("dd.MM.yyyy 'um' HH:mm 'Uhr'")),
                             oneOlder ? QStringLiteral("ihr") : QStringLiteral("ihnen"));
        }
    }
    text += QStringLiteral("Sollen %1 in die Liste übernommen werden? Danach %2 \"….uebernommen\".")
                .arg(added == 1 ? QStringLiteral("er") : QStringLiteral("sie"),
                     one ? QStringLiteral("heißt die Kopie") : QStringLiteral("heißen die Kopien"));
    if (!gui::ask(this, text)) {
        m_declinedCopies += copies;
        return;
    }
    const auto lock = m_history.lock();
    const ListPlace place = listPlace();
    const auto updateCount = qScopeGuard([this, &place] {
        keepListPlace(place);
        UpdateCountPanel();
    });
    m_model->takeIn(m_history, copies);
    // Taken in: renamed, so that they are not offered again, and kept.
    for (const ConflictCopy &copy : copies)
        QFile::rename(copy.path, takenInName(copy.path));
}

#ifdef LOKNUMERATOR_PHOTOS
void TForm1::openPhotos(const QStringList &paths) {
    TForm3 dialog(paths, this);
    if (gui::execModal(&dialog) != QDialog::Accepted)
        return;
    QStringList loknummern;
    for (const number::DbNumber &read : dialog.chosen())
        loknummern << QString::fromStdString(number::format(read));
    calculate(loknummern);
    if (!loknummern.isEmpty())
        gui::announce(this, QStringLiteral("%1 aus Fotos gespeichert. %2.")
                                .arg(loknummern.size() == 1
                                         ? loknummern.front()
                                         : QStringLiteral("%1 Loknummern").arg(loknummern.size()),
                                     ui->StatusPanel3->text()));
}

QFileDialog *TForm1::photoDialog() {
    if (OpenDialog1)
        return OpenDialog1;
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Fotos öffnen"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setNameFilter(TForm3::nameFilter());
    OpenDialog1->setDirectory(TForm3::photoFolder());
    return OpenDialog1;
}

void TForm1::openPhotoFiles() {
    QFileDialog *dialog = photoDialog();
    if (gui::execModal(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    // The next pick starts where these photos came from.
    dialog->setDirectory(QFileInfo(chosen.first()).absolutePath());
    openPhotos(chosen);
}

namespace {

// The photos and folders among what is dragged: local files only.
QStringList draggedPhotos(const QMimeData *data) {
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return TForm3::photosAmong(paths);
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    if (!draggedPhotos(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    const QStringList photos = draggedPhotos(event->mimeData());
    if (photos.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the file manager waits for it, and the dialog is modal.
    QTimer::singleShot(0, this, [this, photos] { gui::guarded([&] { openPhotos(photos); }); });
}

// The fields would take a photo's path as text: photos dropped there go to the window.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!draggedPhotos(drop->mimeData()).isEmpty()) {
            if (type == QEvent::Drop)
                dropEvent(drop);
            else
                drop->acceptProposedAction();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
#endif

// A screen reader is not told that a menu has opened (its items are read as Down reaches them):
// the window says so.
void TForm1::showPopupMenu(const QPoint &pos) {
    PopupMenu1->popup(ui->ListBox1->viewport()->mapToGlobal(pos));
    gui::announce(this, QStringLiteral("Kontextmenü"));
}

TForm1::ListPlace TForm1::listPlace() const {
    const QModelIndex top = ui->ListBox1->indexAt(QPoint(0, 0));
    if (!top.isValid())
        return {};
    const HistoryList &list = m_model->list();
    const int row = top.row();
    ListPlace place;
    place.row = row;
    place.top = list.bytes(row).toByteArray();
    if (row > 0)
        place.before = list.bytes(row - 1).toByteArray();
    place.value = ui->ListBox1->verticalScrollBar()->value();
    for (const QModelIndex &index : ui->ListBox1->selectionModel()->selectedIndexes()) {
        place.selectedRow = index.row();
        place.selected = list.bytes(index.row()).toByteArray();
    }
    return place;
}

// After the list has been read again: the entries the user was looking at stay where they were,
// and a new entry among them or at their top shows in its place; the entry selected stays so. Where
// the new entry sorts before the top one, the list moves on by its row, so that it does not push
// the others down.
void TForm1::keepListPlace(const ListPlace &place) {
    if (place.row < 0)
        return;
    const HistoryList &list = m_model->list();
    const qsizetype row = place.row;
    const auto entryIs = [&list](qsizetype i, const QByteArray &bytes) {
        return i >= 0 && i < list.size() && list.bytes(i) == bytes;
    };
    QListView *view = ui->ListBox1;
    // The scroll range of the list as it is now.
    view->doItemsLayout();
    int value = place.value;
    if (!entryIs(row, place.top) && entryIs(row + 1, place.top) && entryIs(row, place.before))
        value += view->visualRect(m_model->index(0)).height();
    view->verticalScrollBar()->setValue(value);
    // The entry selected stays so, one row on where the new one came before it.
    for (qsizetype selected : {place.selectedRow, place.selectedRow + 1}) {
        if (place.selectedRow >= 0 && entryIs(selected, place.selected)) {
            view->selectionModel()->setCurrentIndex(m_model->index(int(selected)),
                                                    QItemSelectionModel::ClearAndSelect);
            break;
        }
    }
}

// The whole entry, not the shortened text a row shows of a long one.
QString TForm1::SelectedEntry() const {
    QString entry;
    for (const QModelIndex &index : ui->ListBox1->selectionModel()->selectedIndexes())
        entry = m_model->list().text(index.row());
    return entry;
}

QFileDialog *TForm1::saveDialog() {
    if (SaveDialog1)
        return SaveDialog1;
    SaveDialog1 = new QFileDialog(this, kSaveDialogTitle);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Textdateien (*.txt)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    return SaveDialog1;
}

void TForm1::exportList() {
    QFileDialog *dialog = saveDialog();
    if (gui::execModal(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog->selectedFiles().value(0);
    if (chosen.isEmpty())
        return;
    // The next export starts where this one went: in its folder (Windows' own dialog takes only
    // the name from selectFile), with its name.
    dialog->setDirectory(QFileInfo(chosen).absolutePath());
    dialog->selectFile(chosen);
    try {
        writeNewFile(chosen, m_model->list().toFileContent());
    } catch (const FileExistsError &) {
        throw LokError(
            QStringLiteral("Die Datei existiert bereits. Überschreiben ist nicht möglich."));
    }
}

void TForm1::printList() {
    PrintList(m_model->list(), font());
}

void TForm1::clearList() {
    const auto lock = m_history.lock();
    // Also when the rewrite fails: the list is empty then, and the undo brings it back.
    const auto offer = qScopeGuard([this] { offerUndo(m_undo.canUndo()); });
    m_model->clear(m_history, m_undo);
    UpdateCountPanel(CountChange::Cleared);
    gui::announce(this, QStringLiteral("Liste geleert. Rückgängig mit Strg+Z."));
    // Copies of the list from before now hold what was emptied: the box that offers them says so.
    // Where that cannot be noted, the box just does not say it.
    m_clearedBefore = m_lastClear.of(m_history.path());
    try {
        m_lastClear.note(m_history.path(), QDateTime::currentDateTimeUtc());
    } catch (const FileError &e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

QString TForm1::historyMovedText(const QString &programFolder, const QString &history) {
    return QStringLiteral("In den Ordner des Programms, \"%1\", kann nicht geschrieben werden. "
                          "Die Liste der Loknummern wird deshalb in \"%2\" geführt; die Nummern "
                          "von dort sind übernommen.")
        .arg(QDir::toNativeSeparators(programFolder), QDir::toNativeSeparators(history));
}

void TForm1::tellHistoryMoved(const QString &programFolder, const QString &history) {
    gui::notice(this, historyMovedText(programFolder, history));
}

void TForm1::undoClear() {
    if (!m_undo.canUndo())
        return;
    const auto lock = m_history.lock();
    const auto offer = qScopeGuard([this] { offerUndo(m_undo.canUndo()); });
    m_model->undoClear(m_history, m_undo);
    UpdateCountPanel(CountChange::ClearTakenBack);
    gui::announce(this, ui->StatusPanel3->text());
    try {
        m_lastClear.note(m_history.path(), m_clearedBefore);
    } catch (const FileError &e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

void TForm1::offerUndo(bool offered) {
    m_undoSeparator->setVisible(offered);
    ui->MenuItem6->setVisible(offered);
}

QUrl TForm1::searchUrl(const QString &entry) {
    QUrl url(QString::fromLatin1(kSearchAddress));
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(entry)),
                 QUrl::StrictMode);
    return url;
}

void TForm1::searchWeb() {
    const QString entry = SelectedEntry();
    if (entry.isEmpty()) {
        gui::error(this, QStringLiteral("Bitte Lok aus der Liste auswählen."));
        return;
    }
    gui::openUrl(searchUrl(entry));
}

void TForm1::copyEntry() {
    QGuiApplication::clipboard()->setText(SelectedEntry());
}
