// What the tools say of a number: verdicts, both forms, the working in words, the conversion.
#include "verdict.h"

#include "messages.h"

#include <cstdint>
#include <vector>

namespace number {

namespace {

// A value right-aligned in width columns.
std::string column(int value, std::size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

} // namespace

Number corrected(Number n) {
    std::visit([](auto &x) { x.check = std::uint8_t(checkDigitOf(x)); }, n);
    return n;
}

Verdict verdictOf(const Number &n) {
    if (!isValid(n))
        return {Verdict::Kind::Wrong, wrongVerdict(n)};
    if (const auto why = implausibility(n); why.kind != Implausibility::Kind::None)
        return {Verdict::Kind::Implausible, "gültig, aber unplausibel: " + describe(why)};
    return {Verdict::Kind::Valid, "gültig"};
}

std::string wrongVerdict(const Number &n) {
    std::string verdict = "falsch (richtig: " + format(corrected(n)) + ")";
    const std::vector<Number> meant = likelyMeant(n);
    for (std::size_t i = 0; i < meant.size(); ++i)
        verdict += (i == 0 ? "; meinten Sie: " : ", ") + format(meant[i]);
    return verdict;
}

Parsed parseAny(std::string_view text) {
    Parsed parsed = parse(text);
    if (!parsed.number) {
        Parsed groups = parseGroups(text);
        if (groups.number)
            return groups;
    }
    return parsed;
}

BothForms bothForms(const Number &n) {
    BothForms forms;
    if (const auto *e = std::get_if<Evn>(&n)) {
        forms.evn = format(*e);
        if (const auto db = dbNumberOf(*e); db && isValid(*e))
            forms.db = format(*db);
    } else {
        const auto &d = std::get<DbNumber>(n);
        forms.db = format(d);
        if (const auto type = usualType(d); type && isValid(d))
            forms.evn = format(toEvn(d, *type));
    }
    return forms;
}

std::string workingText(const Number &n) {
    const Working w = explain(n);
    std::string text;
    for (const auto &[title, values] : rowsOf(w)) {
        text += std::string(title) + std::string(10 - title.size(), ' ');
        for (int v : values)
            text += column(v, 4);
        text += '\n';
    }
    text += "Summe der Quersummen: " + std::to_string(w.sum) + '\n';
    text += "bis zum nächsten Vielfachen von 10 (" + std::to_string(w.nextTen) +
            "): Kontrollziffer " + std::to_string(w.checkDigit) + '\n';
    text += format(corrected(n)) + '\n';
    if (!isValid(n))
        std::visit(
            [&text](const auto &x) {
                text +=
                    "Die angegebene Kontrollziffer " + std::to_string(x.check) + " ist falsch.\n";
            },
            n);
    // The one error the check digit cannot show.
    for (const Number &swapped : zeroNineSwaps(n))
        text += "Achtung: " + format(swapped) +
                " hat 0 und 9 vertauscht und dieselbe Kontrollziffer; die Kontrollziffer "
                "erkennt diese Verwechslung nicht.\n";
    return text;
}

Conversion convert(const Parsed &parsed, int type) {
    using Kind = Conversion::Kind;
    const auto none = [](Kind kind, std::string problem) {
        Conversion c;
        c.kind = kind;
        c.problem = std::move(problem);
        return c;
    };
    if (!parsed.number)
        return none(Kind::NoNumber, "keine Loknummer: " + describe(parsed.error));
    const Number &n = *parsed.number;
    if (!isValid(n))
        return none(Kind::NoNumber, format(n) + " ist " + wrongVerdict(n));
    // Valid, but a type code the class cannot have: the conversion is given, and so is why it
    // is doubtful.
    const auto withDoubt = [](Conversion c, const Evn &evn) {
        if (const auto why = implausibility(evn); why.kind != Implausibility::Kind::None) {
            c.kind = Kind::Doubtful;
            c.problem = format(evn) + " ist gültig, aber unplausibel: " + describe(why);
        }
        return c;
    };
    Conversion c;
    if (const auto *evn = std::get_if<Evn>(&n)) {
        if (const auto why = whyNoDbNumber(*evn); why.kind != NoDbNumber::Kind::None)
            return none(Kind::NoNumber, "keine DB-Nummer: " + describe(why));
        c.text = format(toDb(*evn));
        return withDoubt(c, *evn);
    }
    const auto &db = std::get<DbNumber>(n);
    if (type == 0) {
        const auto usual = usualType(db);
        if (!usual)
            return none(Kind::TypeNeeded,
                        "für Baureihen, die mit " + std::to_string(db.body[0]) +
                            " beginnen, ist der Typ nicht eindeutig: bitte mit --type angeben (90 "
                            "bis 99, z. B. 93 Hochgeschwindigkeitstriebzug, 94 Elektrotriebzug)");
        type = *usual;
        c.assumed = "Typ " + std::to_string(type) + " (" + std::string(typeName(type)) +
                    ") angenommen; ein anderer mit --type";
    }
    const Evn evn = toEvn(db, type);
    c.text = format(evn);
    return withDoubt(c, evn);
}

} // namespace number
