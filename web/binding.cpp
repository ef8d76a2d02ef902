// The web edition's one way into the number model: embind bindings of number/, so that the page
// computes, checks, converts, solves, explains, finds and keeps its list by the same rules as the
// window and loknummer.
#include "fieldrules.h"
#include "find.h"
#include "historylines.h"
#include "messages.h"
#include "number.h"
#include "textfile.h"
#include "verdict.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <limits>
#include <string>

using emscripten::val;

namespace {

// "ddd ddd-d" of two digit groups (number::isDigitGroup, which the page checks first).
std::string loknummer(const std::string &baureihe, const std::string &ordnungsnummer) {
    number::DbNumber n;
    for (std::size_t i = 0; i < 3; ++i) {
        n.body[i] = std::uint8_t(baureihe[i] - '0');
        n.body[3 + i] = std::uint8_t(ordnungsnummer[i] - '0');
    }
    n.check = std::uint8_t(number::checkDigitOf(n));
    return number::format(n);
}

val verdictObject(const std::string &shown, const std::string &verdict, const char *kind) {
    val o = val::object();
    o.set("number", shown);
    o.set("verdict", verdict);
    o.set("kind", std::string(kind));
    return o;
}

const char *kindName(number::Verdict::Kind kind) {
    switch (kind) {
    case number::Verdict::Kind::Valid:
        return "valid";
    case number::Verdict::Kind::Implausible:
        return "implausible";
    case number::Verdict::Kind::Wrong:
        break;
    }
    return "wrong";
}

// What loknummer check says of each line of a text (blank lines skipped, as it reads its input):
// the number in its form and the verdict, or why the line is no number.
val check(const std::string &text) {
    val verdicts = val::array();
    text::LineReader reader(
        [&](const text::Line &line) {
            const std::string given(line.text);
            const number::Parsed parsed = number::parse(given);
            if (!parsed.number) {
                verdicts.call<void>(
                    "push",
                    verdictObject(given, "keine Loknummer: " + number::describe(parsed.error),
                                  "none"));
                return;
            }
            const number::Verdict v = number::verdictOf(*parsed.number);
            verdicts.call<void>(
                "push", verdictObject(number::format(*parsed.number), v.text, kindName(v.kind)));
        },
        std::numeric_limits<std::size_t>::max(), text::LineReader::Blank::Skipped);
    reader.feed(text);
    reader.finish();
    return verdicts;
}

// loknummer evn: the other form, the type assumed, why it is doubtful or none.
val convert(const std::string &text, int type) {
    const number::Conversion c = number::convert(number::parseAny(text), type);
    static constexpr const char *kKinds[] = {"converted", "doubtful", "none", "typeNeeded"};
    val o = val::object();
    o.set("text", c.text);
    o.set("assumed", c.assumed);
    o.set("problem", c.problem);
    o.set("kind", std::string(kKinds[int(c.kind)]));
    return o;
}

// loknummer solve: every valid number of a pattern with ?, ascending, at most limit of them;
// or why it is no pattern.
val solve(const std::string &pattern, int limit) {
    val numbers = val::array();
    int count = 0;
    number::ParseError error;
    const bool ok = number::solve(
        pattern,
        [&](const number::Number &n) {
            if (count < limit)
                numbers.call<void>("push", number::format(n));
            ++count;
        },
        &error);
    val o = val::object();
    o.set("numbers", numbers);
    o.set("count", count);
    o.set("problem",
          ok ? std::string() : "kein Muster einer Loknummer: " + number::describe(error));
    return o;
}

// loknummer explain: the working as a table of lines, or why the text is no number.
val explain(const std::string &text) {
    const number::Parsed parsed = number::parseAny(text);
    val o = val::object();
    if (!parsed.number) {
        o.set("problem", "keine Loknummer: " + number::describe(parsed.error));
        return o;
    }
    o.set("text", number::workingText(*parsed.number));
    o.set("valid", number::isValid(*parsed.number));
    return o;
}

// loknummer find: every number in a text, line by line (counted from 1, blank ones too), with its
// verdict.
val find(const std::string &text) {
    val found = val::array();
    int line = 0;
    text::LineReader reader(
        [&](const text::Line &l) {
            ++line;
            for (const number::Found &f : number::findNumbers(l.text)) {
                const number::Verdict v = number::verdictOf(f.number);
                val o = verdictObject(number::format(f.number), v.text, kindName(v.kind));
                o.set("line", line);
                found.call<void>("push", o);
            }
        },
        std::numeric_limits<std::size_t>::max(), text::LineReader::Blank::Taken);
    reader.feed(text);
    reader.finish();
    return found;
}

// The EVN of a DB number where the type of its class is the usual one: its type, the type's
// name and the EVN; null otherwise.
val usualEvn(const std::string &text) {
    const number::Parsed parsed = number::parse(text);
    const auto *db = parsed.number ? std::get_if<number::DbNumber>(&*parsed.number) : nullptr;
    const auto type = db ? number::usualType(*db) : std::nullopt;
    if (!type)
        return val::null();
    val o = val::object();
    o.set("type", *type);
    o.set("typeName", std::string(number::typeName(*type)));
    o.set("evn", number::format(number::toEvn(*db, *type)));
    return o;
}

// The list kept in the browser, on the page's collation (an object with compare(a, b) and
// sameEntry(a, b) on texts, the German collation of Intl.Collator).
class History {
public:
    explicit History(val collation)
        : m_js(std::move(collation)) {
        m_collation.compare = [this](std::string_view a, std::string_view b) {
            return m_js.call<int>("compare", std::string(a), std::string(b));
        };
        m_collation.sameEntry = [this](std::string_view a, std::string_view b) {
            return m_js.call<int>("sameEntry", std::string(a), std::string(b));
        };
    }

    // The list as a Statistik.log holds it (the bytes of a Uint8Array).
    void load(const std::string &content) {
        m_lines = text::HistoryLines::fromFileContent(content);
        m_lines.sortUnique(m_collation);
    }
    // Another Statistik.log merged in: how many entries it had and how many were new.
    val merge(const std::string &content) {
        const text::HistoryLines other = text::HistoryLines::fromFileContent(content);
        const std::size_t before = m_lines.size();
        m_lines.merge(other, m_collation);
        val o = val::object();
        o.set("read", double(other.size()));
        o.set("added", double(m_lines.size() - before));
        return o;
    }
    // A number calculated: into the list, and where it stands there.
    int add(const std::string &entry) { return int(m_lines.add(entry, m_collation)); }
    // Where the entry whose text is entry stands, or -1.
    int indexOf(const std::string &entry) const {
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines.bytes(i) == entry)
                return int(i);
        // A line that is not UTF-8 has another text than its bytes.
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines.text(i) == entry)
                return int(i);
        return -1;
    }
    void clear() { m_lines.clear(); }
    int size() const { return int(m_lines.size()); }
    std::string shown(int i) const { return m_lines.shown(std::size_t(i)); }
    std::string text(int i) const { return m_lines.text(std::size_t(i)); }
    // The file's bytes, as a view into the module's memory that the caller copies at once.
    val fileContent() {
        m_content = m_lines.toFileContent();
        return val(emscripten::typed_memory_view(
            m_content.size(), reinterpret_cast<const unsigned char *>(m_content.data())));
    }

private:
    val m_js;
    text::Collation m_collation;
    text::HistoryLines m_lines;
    std::string m_content;
};

} // namespace

EMSCRIPTEN_BINDINGS(loknumber) {
    emscripten::function(
        "parsesAsInteger", +[](const std::string &t) { return number::parsesAsInteger(t); });
    emscripten::function(
        "isDigitGroup", +[](const std::string &t) { return number::isDigitGroup(t); });
    emscripten::function("loknummer", &loknummer);
    emscripten::function("check", &check);
    emscripten::function("convert", &convert);
    emscripten::function("solve", &solve);
    emscripten::function("explain", &explain);
    emscripten::function("find", &find);
    emscripten::function("usualEvn", &usualEvn);
    emscripten::function(
        "typeName", +[](int type) { return std::string(number::typeName(type)); });
    emscripten::class_<History>("History")
        .constructor<val>()
        .function("load", &History::load)
        .function("merge", &History::merge)
        .function("add", &History::add)
        .function("indexOf", &History::indexOf)
        .function("clear", &History::clear)
        .function("size", &History::size)
        .function("shown", &History::shown)
        .function("text", &History::text)
        .function("fileContent", &History::fileContent);
}
