// Fixed-size forms that grow with the desktop's font: the whole design scaled by one factor.
#include "formscale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMultiHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocumentFragment>
#include <QWidget>
#include <cmath>

namespace gui {

namespace {

constexpr char kDesignGeometry[] = "lokDesignGeometry";
constexpr char kDesignStyleSheet[] = "lokDesignStyleSheet";
constexpr char kTextScale[] = "lokTextScale";
constexpr char kNaturalPixels[] = "lokNaturalFontPixels";
constexpr char kFontSet[] = "lokFontSet";
// A text is made no smaller than this to fit its control.
constexpr int kSmallestPixels = 7;
constexpr double kLargestFactor = 4.0;
// The desktop font the forms were designed with: 9 points at 96 dpi.
constexpr double kDesignFontPixels = 12.0;
// Room enough for any wrapped text of a form.
constexpr int kTallest = 2000;

// The share of its size that fitForm() has left a control's text: 1 unless made smaller.
double textScaleOf(const QWidget *control) {
    const QVariant scale = control->property(kTextScale);
    return scale.isValid() ? scale.toDouble() : 1.0;
}

int scaled(int value, double factor) {
    return int(std::lround(value * factor));
}

// The widgets the form itself names: its controls, not the parts Qt adds inside them.
QList<QWidget *> formControls(const QWidget *window) {
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->window() == window)
            controls.append(w);
    return controls;
}

QString plainText(const QLabel *label) {
    return label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
               ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
               : label->text();
}

// The part of the control's rectangle (in its own coordinates) that its parent shows.
QRect visibleRect(const QWidget *control) {
    const QRect inParent = control->geometry() & control->parentWidget()->rect();
    return inParent.translated(-control->pos());
}

bool labelTextIsWhole(const QLabel *label) {
    const QString text = plainText(label);
    if (text.isEmpty())
        return true;
    const QRect area = label->contentsRect() & visibleRect(label);
    const QFontMetrics metrics(label->font());
    if (!label->wordWrap())
        return metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
    // As the label lays out its text: its own alignment, wrapped at words.
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), kTallest),
                                              int(label->alignment()) | Qt::TextWordWrap, text);
    return needed.width() <= area.width() && needed.height() <= area.height();
}

bool buttonTextIsWhole(const QAbstractButton *button) {
    if (button->text().isEmpty())
        return true;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = visibleRect(button);
    option.text = button->text();
    const QRect area =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    return metrics.horizontalAdvance(button->text()) <= area.width() &&
           metrics.height() <= area.height();
}

bool groupTitleIsWhole(const QGroupBox *group) {
    const QFontMetrics metrics(group->font());
    // The style draws the title with a margin on either side.
    return metrics.horizontalAdvance(group->title()) + 2 * metrics.averageCharWidth() <=
           group->width();
}

// Texts of one kind: controls of one class, in one font of the design (or the desktop's), the
// status bar's apart from the rest.
QString kindOf(const QWidget *control) {
    static const QRegularExpression font(QStringLiteral("(font[-\\w]*|text-decoration)\\s*:[^;]*"));
    QStringList declarations;
    const QString sheet = control->property(kDesignStyleSheet).toString();
    for (auto m = font.globalMatch(sheet); m.hasNext();)
        declarations.append(m.next().captured(0).simplified());
    bool inStatusBar = false;
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        inStatusBar = inStatusBar || qobject_cast<const QStatusBar *>(w);
    return QString::fromLatin1(control->metaObject()->className()) + u'|' +
           declarations.join(u';') + (inStatusBar ? QStringLiteral("|status") : QString());
}

bool overlapByDesign(const QWidget *a, const QWidget *b, const Overlaps &byDesign) {
    for (const auto &[first, second] : byDesign)
        if ((a->objectName() == first && b->objectName() == second) ||
            (a->objectName() == second && b->objectName() == first))
            return true;
    return false;
}

} // namespace

void scaleForm(QWidget *window, double factor) {
    static const QRegularExpression pixelFont(QStringLiteral("font-size:\\s*(\\d+)px"));
    QList<QWidget *> widgets = formControls(window);
    widgets.prepend(window);
    // The desktop's font as each widget has it before any is made smaller, which the widgets
    // inside would inherit.
    for (QWidget *w : widgets)
        if (!w->property(kNaturalPixels).isValid())
            w->setProperty(kNaturalPixels, QFontInfo(w->font()).pixelSize());
    for (QWidget *w : widgets) {
        if (!w->property(kDesignGeometry).isValid()) {
            w->setProperty(kDesignGeometry, QRect(w->pos(), w->size()));
            w->setProperty(kDesignStyleSheet, w->styleSheet());
        }
        const QRect design = w->property(kDesignGeometry).toRect();
        const QSize size(scaled(design.width(), factor), scaled(design.height(), factor));
        if (w == window) {
            w->setFixedSize(size);
        } else {
            w->setGeometry(
                QRect(QPoint(scaled(design.x(), factor), scaled(design.y(), factor)), size));
        }
        // A text that fitForm() has made smaller keeps that share of its size.
        const double textScale = textScaleOf(w);
        QString sheet = w->property(kDesignStyleSheet).toString();
        bool pixelSized = false;
        for (auto m = pixelFont.globalMatch(sheet); m.hasNext();) {
            const auto match = m.next();
            sheet.replace(
                match.capturedStart(1), match.capturedLength(1),
                QString::number(std::max(kSmallestPixels,
                                         scaled(match.captured(1).toInt(), factor * textScale))));
            pixelSized = true;
        }
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
        // The desktop's font, which the factor already is: made smaller only where the form is
        // smaller than that font asks for (a small screen), as the texts with sizes of their own
        // are, or where fitForm() has made the text smaller. The window keeps its font, the one
        // the list is printed in.
        const double desktopScale = textScale * std::min(1.0, factor / fontFactor());
        if (!pixelSized && w != window && (desktopScale < 1.0 || w->property(kFontSet).toBool())) {
            QFont font = w->font();
            font.setPixelSize(
                std::max(kSmallestPixels,
                         int(std::lround(w->property(kNaturalPixels).toInt() * desktopScale))));
            w->setFont(font);
            w->setProperty(kFontSet, true);
        }
        // The style sheet's font is the widget's only once it is polished.
        w->ensurePolished();
    }
}

QList<QWidget *> controlsNotWhole(const QWidget *window, const Overlaps &byDesign,
                                  const Overlaps &drawnOn) {
    const QList<QWidget *> controls = formControls(window);
    QList<QWidget *> faulty;
    const auto add = [&faulty](QWidget *w) {
        if (!faulty.contains(w))
            faulty.append(w);
    };
    for (QWidget *control : controls) {
        if (control->isHidden())
            continue;
        if (!control->parentWidget()->rect().contains(control->geometry()) &&
            !control->geometry().isEmpty())
            add(control);
        if (const auto *label = qobject_cast<const QLabel *>(control);
            label && !labelTextIsWhole(label))
            add(control);
        if (const auto *button = qobject_cast<const QPushButton *>(control);
            button && !buttonTextIsWhole(button))
            add(control);
        if (const auto *group = qobject_cast<const QGroupBox *>(control);
            group && !groupTitleIsWhole(group))
            add(control);
    }
    for (const auto &[top, bottom] : drawnOn) {
        QWidget *text = window->findChild<QWidget *>(top);
        const QWidget *field = window->findChild<QWidget *>(bottom);
        if (text && field && !text->isHidden() &&
            !field->contentsRect().translated(field->pos()).contains(text->geometry()))
            add(text);
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i];
            QWidget *b = controls[j];
            if (a->parentWidget() == b->parentWidget() && !a->isHidden() && !b->isHidden() &&
                a->geometry().intersects(b->geometry()) && !overlapByDesign(a, b, byDesign)) {
                add(a);
                add(b);
            }
        }
    return faulty;
}

double fontFactor() {
    const QFont font = QApplication::font();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    const double pixels =
        font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72.0 : double(font.pixelSize());
    return std::max(1.0, pixels / kDesignFontPixels);
}

double screenFactor(const QWidget *window, const QSize &design) {
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || design.isEmpty())
        return kLargestFactor;
    const QRect area = screen->availableGeometry();
    // The title bar that the window manager adds above the form.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return std::min(double(area.width()) / design.width(),
                    double(area.height() - titleBar) / design.height());
}

double fitForm(QWidget *window, const std::function<void(double)> &arrange,
               const Overlaps &byDesign, const Overlaps &drawnOn) {
    if (!window->property(kDesignGeometry).isValid())
        scaleForm(window, 1.0);
    const QSize design = window->property(kDesignGeometry).toRect().size();
    const double factor = std::min(fontFactor(), screenFactor(window, design));
    scaleForm(window, factor);
    arrange(factor);
    // A text that does not fit its control in the fonts this desktop has is made smaller, step
    // by step, not the window larger. Containers keep their fonts, which their controls would
    // inherit.
    constexpr double kStep = 0.93;
    constexpr double kSmallestScale = 0.5;
    // Texts of one kind shrink together, so that they keep one size.
    QMultiHash<QString, QWidget *> kinds;
    for (QWidget *control : formControls(window))
        if (formControls(control).isEmpty())
            kinds.insert(kindOf(control), control);
    for (int round = 0; round < 20; ++round) {
        bool shrunk = false;
        QSet<QString> done;
        for (QWidget *control : controlsNotWhole(window, byDesign, drawnOn)) {
            const QString kind = kindOf(control);
            if (!formControls(control).isEmpty() || done.contains(kind))
                continue;
            done.insert(kind);
            const QList<QWidget *> group = kinds.values(kind);
            double scale = 1.0;
            for (const QWidget *member : group)
                scale = std::min(scale, textScaleOf(member));
            if (scale * kStep < kSmallestScale)
                continue;
            for (QWidget *member : group)
                member->setProperty(kTextScale, scale * kStep);
            shrunk = true;
        }
        if (!shrunk)
            break;
        scaleForm(window, factor);
        arrange(factor);
    }
    return factor;
}

} // namespace gui
