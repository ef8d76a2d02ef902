// The history's order and its rule for duplicates, as the tests state them: the German collation
// with letter case ignored, whatever locale the tests run in; two texts that it calls equal are
// one entry only when they are equal apart from letter case and from how an accented letter is
// composed, and otherwise keep the order of that comparison.
#pragma once

#include "historylines.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace support {

inline const QCollator &historyCollator() {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Below, at or above 0 as a sorts before b, is one entry with it, or sorts after it.
inline int historyCompare(const QString &a, const QString &b) {
    if (const int c = historyCollator().compare(a, b); c != 0)
        return c;
    return QString::compare(a.normalized(QString::NormalizationForm_C),
                            b.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

inline bool historyLess(const QString &a, const QString &b) {
    return historyCompare(a, b) < 0;
}

// The same order for the number model's history list (text::HistoryLines), on UTF-8 texts.
inline text::Collation historyCollation() {
    const auto fromUtf8 = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    return {[fromUtf8](std::string_view a, std::string_view b) {
                return historyCollator().compare(fromUtf8(a), fromUtf8(b));
            },
            [fromUtf8](std::string_view a, std::string_view b) {
                return QString::compare(fromUtf8(a).normalized(QString::NormalizationForm_C),
                                        fromUtf8(b).normalized(QString::NormalizationForm_C),
                                        Qt::CaseInsensitive);
            }};
}

} // namespace support
