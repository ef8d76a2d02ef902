// A number as the user writes it on the command line, and in both its forms.
#include "numberforms.h"

namespace cli {

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

number::Parsed parseAny(const std::string &text) {
    number::Parsed parsed = number::parse(text);
    if (!parsed.number) {
        const number::Parsed groups = number::parseGroups(text);
        if (groups.number)
            return groups;
    }
    return parsed;
}

BothForms bothForms(const number::Number &n) {
    BothForms forms;
    if (const auto *e = std::get_if<number::Evn>(&n)) {
        forms.evn = number::format(*e);
        if (const auto db = number::dbNumberOf(*e); db && number::isValid(*e))
            forms.db = number::format(*db);
    } else {
        const auto &d = std::get<number::DbNumber>(n);
        forms.db = number::format(d);
        if (const auto type = number::usualType(d); type && number::isValid(d))
            forms.evn = number::format(number::toEvn(d, *type));
    }
    return forms;
}

} // namespace cli
