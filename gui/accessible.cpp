// What assistive technology is told of some controls.
#include "accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QUrl>

namespace gui {

namespace {

constexpr char kLinkAddress[] = "lokLinkAddress";
constexpr char kLinkCaption[] = "lokLinkCaption";
constexpr char kQuietName[] = "lokQuietName";
constexpr char kMainWindow[] = "lokMainWindow";
constexpr char kAnnouncer[] = "lokAnnouncer";

// The caption as rich text: the address, the caption and the colour the palette now has for
// links. Rich text takes the colour of a link from the application's palette when it is set, so
// the label's own is written into it.
void setLinkText(QLabel *label) {
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: "
                                  "underline;\">%3</a>")
                       .arg(label->property(kLinkAddress).toString().toHtmlEscaped(),
                            label->palette().color(QPalette::Link).name(),
                            label->property(kLinkCaption).toString().toHtmlEscaped()));
}

// Sets a link's text again when the label's palette changes.
class LinkColour : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::PaletteChange)
            setLinkText(static_cast<QLabel *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

// A link as assistive technology knows one: its role, its caption as its name, and the action
// that opens it beside the one that focuses it.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->property(kLinkCaption).toString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        s.focusable = true;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == pressAction())
            emit label()->linkActivated(label()->property(kLinkAddress).toString());
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override {
        if (action == pressAction())
            return {QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QLabel *label() const { return static_cast<QLabel *>(widget()); }
};

// A text read when asked for. Its widget's accessible name is set, which keeps QLabel from
// announcing every new text; the name read is the one given with the text.
class QuietText : public QAccessibleWidget {
public:
    explicit QuietText(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return widget()->property(kQuietName).toString() + QStringLiteral(": ") +
                   static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A widget with a role of its own, which no other interface knows by its type.
class WithRole : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kMainWindow).isValid())
        return new WithRole(widget, QAccessible::Window);
    if (widget->property(kAnnouncer).isValid())
        return new WithRole(widget, QAccessible::Notification);
    // Qt's own role for a frame, Border, reaches a screen reader as a window ("frame").
    if (className == QLatin1String("QFrame"))
        return new WithRole(widget, QAccessible::Grouping);
    if (className != QLatin1String("QLabel"))
        return nullptr;
    auto *label = static_cast<QLabel *>(object);
    if (label->property(kLinkAddress).isValid())
        return new AccessibleLink(label);
    if (label->property(kQuietName).isValid())
        return new QuietText(label);
    return nullptr;
}

// The factory for the widgets marked so; assistive technology that has asked for the widget
// already got a plain interface, and is given the new one from now on.
void renew(QWidget *widget) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(widget);
    if (known && !dynamic_cast<AccessibleLink *>(known) && !dynamic_cast<QuietText *>(known) &&
        !dynamic_cast<WithRole *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

void makeLink(QLabel *label, const QUrl &url) {
    label->setProperty(kLinkAddress, url.toString(QUrl::FullyEncoded));
    label->setProperty(kLinkCaption, label->text());
    label->setTextFormat(Qt::RichText);
    setLinkText(label);
    label->installEventFilter(new LinkColour(label));
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    renew(label);
}

void makeQuiet(QLabel *label, const QString &name) {
    label->setProperty(kQuietName, name);
    label->setAccessibleName(name);
    renew(label);
}

void makeMainWindow(QWidget *window) {
    window->setProperty(kMainWindow, true);
    renew(window);
    for (QFrame *frame : window->findChildren<QFrame *>())
        if (frame->metaObject() == &QFrame::staticMetaObject)
            renew(frame);
}

void announce(QWidget *window, const QString &text) {
    auto *news =
        window->findChild<QWidget *>(QLatin1String(kAnnouncer), Qt::FindDirectChildrenOnly);
    if (!news) {
        news = new QWidget(window);
        news->setObjectName(QLatin1String(kAnnouncer));
        news->setProperty(kAnnouncer, true);
        news->setGeometry(0, 0, 0, 0);
        news->setFocusPolicy(Qt::NoFocus);
        news->setAttribute(Qt::WA_TransparentForMouseEvents);
        renew(news);
    }
    news->setAccessibleName(text);
    // A notification that appears is read out; it goes again at once, so that it is not found
    // among the window's controls.
    news->show();
    news->hide();
}

} // namespace gui
