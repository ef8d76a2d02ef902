// Fixed-size forms that grow with the desktop's font: the whole design scaled by one factor.
#include "formscale.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocumentFragment>
#include <QWidget>
#include <cmath>

namespace gui {

namespace {

constexpr char kDesignGeometry[] = "lokDesignGeometry";
constexpr char kDesignStyleSheet[] = "lokDesignStyleSheet";
constexpr double kLargestFactor = 4.0;
// Room enough for any wrapped text of a form.
constexpr int kTallest = 2000;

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
        QString sheet = w->property(kDesignStyleSheet).toString();
        for (auto m = pixelFont.globalMatch(sheet); m.hasNext();) {
            const auto match = m.next();
            sheet.replace(match.capturedStart(1), match.capturedLength(1),
                          QString::number(scaled(match.captured(1).toInt(), factor)));
        }
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
        // The style sheet's font is the widget's only once it is polished.
        w->ensurePolished();
    }
}

bool textsAreWhole(const QWidget *window, const Overlaps &byDesign) {
    const QList<QWidget *> controls = formControls(window);
    for (const QWidget *control : controls) {
        if (control->isHidden())
            continue;
        if (!control->parentWidget()->rect().contains(control->geometry()) &&
            !control->geometry().isEmpty())
            return false;
        if (const auto *label = qobject_cast<const QLabel *>(control);
            label && !labelTextIsWhole(label))
            return false;
        if (const auto *button = qobject_cast<const QPushButton *>(control);
            button && !buttonTextIsWhole(button))
            return false;
        if (const auto *group = qobject_cast<const QGroupBox *>(control);
            group && !groupTitleIsWhole(group))
            return false;
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            if (a->parentWidget() == b->parentWidget() && !a->isHidden() && !b->isHidden() &&
                a->geometry().intersects(b->geometry()) && !overlapByDesign(a, b, byDesign))
                return false;
        }
    return true;
}

double fitForm(QWidget *window, const std::function<void(double)> &arrange,
               const Overlaps &byDesign) {
    double factor = 1.0;
    for (int step = 0;; ++step) {
        factor = 1.0 + step / 20.0;
        scaleForm(window, factor);
        arrange(factor);
        if (textsAreWhole(window, byDesign) || factor >= kLargestFactor)
            return factor;
    }
}

} // namespace gui
