// Whether a field's text reads as an integer under the program's integer rules.
#include "fieldcheck.h"

#include "fieldrules.h"

#include <QByteArray>

bool parsesAsInteger(QStringView text) {
    // Every character the rules accept is ASCII, so the UTF-8 form decides alike.
    const QByteArray utf8 = text.toUtf8();
    return number::parsesAsInteger(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}
