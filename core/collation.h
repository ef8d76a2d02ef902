// The order of the history's entries as sort keys: bytes that compare as the texts do.
#pragma once

#include <QLocale>
#include <QStringView>
#include <memory>
#include <string>

struct UCollator;

// The locale's collation with letter case ignored, exactly as QCollator has it for the same
// locale and case sensitivity (ICU, normalisation on, secondary strength, punctuation not
// ignored; the C locale compares the texts' UTF-8 up to a first zero byte). Its keys are written
// into a buffer of the caller's, so a million of them need no object each. One collation is used by
// one thread.
class Collation {
public:
    explicit Collation(const QLocale &locale = QLocale());
    ~Collation();
    Collation(const Collation &) = delete;
    Collation &operator=(const Collation &) = delete;

    // Appends the sort key of text to out. Two texts compare as their keys do under
    // compareKeys.
    void appendKey(QStringView text, std::string &out) const;
    // Bytewise, a key that is the start of a longer one first.
    static int compareKeys(std::string_view a, std::string_view b) { return a.compare(b); }

private:
    struct Closer {
        void operator()(UCollator *collator) const;
    };
    std::unique_ptr<UCollator, Closer> m_collator;
};
