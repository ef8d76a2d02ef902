// Whether a field's text reads as an integer under the program's integer rules.
#include "fieldcheck.h"

namespace {

bool isDigitOf(QChar c, int base) {
    const char16_t u = c.unicode();
    // -1 marks a character that is no digit in any base here; only ASCII characters count.
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = 10 + (u - u'a');
    else if (u >= u'A' && u <= u'F')
        value = 10 + (u - u'A');
    // The base decides: '8' has the value 8 and passes for 10 but not for 8.
    return value >= 0 && value < base;
}

} // namespace

bool parsesAsInteger(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int base = 10;
    if (i < n) {
        const QChar c = text[i];
        if (c == u'$' || c == u'x' || c == u'X') {
            base = 16;
            ++i;
        } else if (c == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
            base = 16;
            i += 2;
        } else if (c == u'%') {
            base = 2;
            ++i;
        } else if (c == u'&') {
            base = 8;
            ++i;
        }
    }
    const qsizetype digitsStart = i;
    while (i < n && isDigitOf(text[i], base))
        ++i;
    // A bare prefix such as "0x" fails for want of a digit, "12 " for its trailing blank. The size
    // of the number is not checked.
    return i > digitsStart && i == n;
}
