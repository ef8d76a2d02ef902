// The number model's texts for the user, in German: why a text is no number, the names of the
// type codes, the rows of a check digit's working.
#include "messages.h"

#include <array>

namespace number {

std::string describe(const ParseError &e) {
    using Kind = ParseError::Kind;
    switch (e.kind) {
    case Kind::Empty:
        return "leer";
    case Kind::NotADigit:
        return "\"" + e.character + "\" an Stelle " + std::to_string(e.position) +
               " ist keine Ziffer";
    case Kind::WrongLength:
        if (e.expectedDigits == 6)
            return std::to_string(e.digits) +
                   " Ziffern statt 6 (3 für die Baureihe, 3 für die Ordnungsnummer)";
        return std::to_string(e.digits) + " Ziffern statt 7 (oder 12 für eine EVN)";
    case Kind::MissingGroup:
        switch (e.missing) {
        case ParseError::Group::CheckDigit:
            return "die Kontrollziffer fehlt";
        case ParseError::Group::SerialNumber:
            return "die Ordnungsnummer fehlt";
        case ParseError::Group::SerialNumberAndCheckDigit:
            return "Ordnungsnummer und Kontrollziffer fehlen";
        case ParseError::Group::None:
            break;
        }
        break;
    case Kind::MisplacedBreak:
        return "Trennzeichen an Stelle " + std::to_string(e.position) +
               " mitten in einer Zifferngruppe";
    case Kind::WrongKeeper:
        return "\"" + e.character + "\" an Stelle " + std::to_string(e.position) +
               " ist keine Halterkennung (wie D-DB)";
    }
    return {};
}

std::string describe(const NoDbNumber &why) {
    using Kind = NoDbNumber::Kind;
    switch (why.kind) {
    case Kind::None:
        break;
    case Kind::NoTractionUnit:
        return "Typ " + std::to_string(why.type) + " ist kein Triebfahrzeug (90 bis 99)";
    case Kind::OtherCountry:
        return "Land " + std::to_string(why.country) + " ist nicht Deutschland (80)";
    case Kind::ClassDigit:
        return "die Baureihe beginnt mit " + std::to_string(why.digit) + ", für Typ " +
               std::to_string(why.type) + " gehört " + std::to_string(why.expectedDigit) + " davor";
    }
    return {};
}

std::string describe(const Implausibility &why) {
    using Kind = Implausibility::Kind;
    const auto typeNamed = [](int type) {
        return "Typ " + std::to_string(type) + " (" + std::string(typeName(type)) + ")";
    };
    switch (why.kind) {
    case Kind::None:
        break;
    case Kind::NoTractionUnit:
        return "Typ " + std::string(why.type < 10 ? "0" : "") + std::to_string(why.type) +
               " ist kein Triebfahrzeug (90 bis 99)";
    case Kind::TypeForClass: {
        std::string allowed;
        const std::vector<int> types = typesForClass(why.firstDigit);
        for (std::size_t i = 0; i < types.size(); ++i)
            allowed += (i == 0                  ? ""
                        : i + 1 == types.size() ? " oder "
                                                : ", ") +
                       std::to_string(types[i]);
        return typeNamed(why.type) + " passt nicht zu einer Baureihe, die mit " +
               std::to_string(why.firstDigit) + " beginnt (dort " + allowed + ")";
    }
    case Kind::NoCountry:
        return "Land " + std::string(why.country < 10 ? "0" : "") + std::to_string(why.country) +
               " gibt es nicht (kein UIC-Ländercode)";
    case Kind::ClassDigit:
        return "nach 80 gehört bei " + typeNamed(why.type) + " die " +
               std::to_string(why.expectedDigit) + ", nicht die " + std::to_string(why.digit);
    }
    return {};
}

std::string_view typeName(int type) {
    static constexpr std::array<std::string_view, 10> kNames{
        "Dampflok oder sonstiges Triebfahrzeug",
        "Elektrolokomotive",
        "Diesellokomotive",
        "Hochgeschwindigkeitstriebzug",
        "Elektrotriebzug",
        "Dieseltriebzug",
        "Spezialbeiwagen",
        "Elektro-Rangierlok",
        "Diesel-Rangierlok",
        "Dienstfahrzeug"};
    return isTypeCode(type) ? kNames[std::size_t(type - 90)] : std::string_view();
}

std::array<WorkingRow, 4> rowsOf(const Working &w) {
    return {{{"Ziffer", w.digits},
             {"Gewicht", w.weights},
             {"Produkt", w.products},
             {"Quersumme", w.digitSums}}};
}

} // namespace number
