/*
 * Turns a level folder's index and the table files it names into a Level, or throws a LevelError.
 * The index is walked line by line: a LineReader splits each line into a name and arguments, and
 * IndexReader stores them in the level. A layer line fetches its table at once and passes it to
 * readTable, which uses the same line walker. Parsing code reports trouble as a LineFailure, which
 * the walker turns into a LevelError with file and line. Rules about the whole level are checked
 * after the last index line, so its lines may come in any order.
 */
#include "world/LevelReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "world/Keys.h"
#include "world/RowLayer.h"

namespace tc {

// The message reads "file:line: reason", or "file: reason" when the line is 0. The base class is
// initialised first, so the message is built before the strings are moved into the members.
LevelError::LevelError(std::string f, long l, std::string r)
    : std::runtime_error(f + (l > 0 ? ":" + std::to_string(l) : std::string()) + ": " + r),
      file(std::move(f)),
      line(l),
      reason(std::move(r)) {}

namespace {

// What is wrong with the line being read; its file and line are added where it is caught.
struct LineFailure {
    std::string reason;
};

// One parsed argument. A truth value is kept in `number` as 1 or 0, and `text` is filled only for
// a Text.
struct Arg {
    enum Kind { Number, Truth, Text } kind = Number;
    double number = 0;
    std::string text;
};

// Walks one line of the editor's form.
class LineReader {
public:
    // Only a view is kept, so the line's characters must outlive the reader.
    explicit LineReader(std::string_view s) : s_(s) {}

    void ws() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Matches a prefix, not a whole word: eating "layer" from "layer3[0]" leaves the 3 for
    // index(). Blanks before the word are skipped even when it does not match.
    bool eat(std::string_view word) {
        ws();
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    void expect(std::string_view word) {
        if (!eat(word)) fail("expected \"" + std::string(word) + "\"");
    }
    bool atEnd() {
        ws();
        return i_ >= s_.size();
    }
    // A name made of letters and digits, as after "this.".
    std::string name() {
        ws();
        // Only letters are taken and the result may be empty, so the caller has to reject names it
        // does not know.
        const std::size_t start = i_;
        while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
        return std::string(s_.substr(start, i_ - start));
    }
    // Gathers the longest run that could be a number, then requires from_chars to use all of it.
    // "1.5.2" is gathered whole but converts only up to "1.5", so it fails. A sign inside the run
    // counts only right after an e, as in "2e-3".
    double number() {
        ws();
        const std::size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                                  s_[i_] == 'e' || s_[i_] == 'E' ||
                                  ((s_[i_] == '-' || s_[i_] == '+') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))))
            ++i_;
        std::string_view tok = s_.substr(start, i_ - start);
        // from_chars accepts a leading minus but no plus, so the plus is dropped here.
        if (!tok.empty() && tok.front() == '+') tok.remove_prefix(1);
        double v = 0;
        const auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (tok.empty() || ec != std::errc() || end != tok.data() + tok.size() || !std::isfinite(v)) {
            // Stepping back makes the reported column that of the number's first character.
            i_ = start;
            fail("expected a number");
        }
        return v;
    }
    long index() {
        const double v = number();
        // The value is judged after conversion, so "3.0" and "1e3" pass as 3 and 1000. The upper
        // bound keeps the cast within a long, even a 32-bit one.
        if (v != std::floor(v) || v < 0 || v > 1e9) fail("expected a whole index");
        return long(v);
    }
    Arg arg() {
        ws();
        if (eat("true")) return {Arg::Truth, 1, {}};
        if (eat("false")) return {Arg::Truth, 0, {}};
        if (i_ < s_.size() && s_[i_] == '"') {
            ++i_;
            std::string out;
            while (i_ < s_.size() && s_[i_] != '"') {
                char c = s_[i_++];
                if (c == '\\') {
                    // The end of the line is tested before the next character is read, so a lone
                    // backslash at the end fails here.
                    if (i_ >= s_.size() || (s_[i_] != '\\' && s_[i_] != '"')) fail("only \\\\ and \\\" may follow \\ in a text");
                    c = s_[i_++];
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    fail("a control character in a text");
                }
                out += c;
            }
            if (i_ >= s_.size()) fail("a text without its closing quote");
            ++i_;
            return {Arg::Text, 0, std::move(out)};
        }
        return {Arg::Number, number(), {}};
    }
    std::vector<Arg> args() {
        expect("(");
        std::vector<Arg> out;
        if (eat(")")) return out;
        while (true) {
            // After a comma another argument must follow, so "(1, 2,)" fails at the closing
            // bracket.
            out.push_back(arg());
            if (eat(")")) return out;
            expect(",");
        }
    }
    // Nothing may follow but a semicolon. What is wrong with the line after this is what it
    // says, not where: a failure names no column.
    void end() {
        eat(";");
        if (!atEnd()) fail("unexpected text after the line");
        // From here on fail() leaves out the column; checks on the arguments' meaning run after
        // this point.
        whole_ = true;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw LineFailure{whole_ ? what : what + " at column " + std::to_string(i_ + 1)};
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    bool whole_ = false;
};

// Calls `each(reader, lineNumber)` for every line of `text` that is neither blank nor a
// comment; a failure names the file and the line.
template <class Each>
void eachLine(const std::string& file, const std::string& text, Each&& each) {
    long lineNo = 0;
    std::size_t pos = 0;
    // With <= a text ending in a newline gets one more pass over an empty line, which is skipped
    // as blank. A last line without a newline is read like the others.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line(text.data() + pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Lines ending in CR LF lose the CR here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            LineReader r(line);
            // A comment must fill its line: one placed after a statement is refused by end().
            if (r.atEnd() || r.eat("//")) continue;
            each(r, lineNo);
        } catch (const LineFailure& f) {
            // Only a LineFailure is translated. A LevelError from a table read inside an index
            // line passes through unchanged, so it names the table and its line rather than the
            // index.
            throw LevelError(file, lineNo, f.reason);
        }
        if (nl == text.size()) break;
    }
}

Payload payloadOf(const Arg& a) {
    switch (a.kind) {
        // The comparison yields a bool, which picks Payload's truth constructor; the bare double
        // would make it a Number.
        case Arg::Truth: return Payload(a.number != 0);
        case Arg::Text: return Payload(a.text);
        case Arg::Number: break;
    }
    return Payload(a.number);
}

Hitbox hitboxOf(const std::vector<Arg>& a, const LineReader& r) {
    if (a.size() < 4 || a.size() > 9) r.fail("a Hitbox takes 4 to 9 arguments");
    for (std::size_t i = 0; i < 4; ++i)
        if (a[i].kind != Arg::Number) r.fail("x, y, width and height must be numbers");
    if (a.size() > 4 && a[4].kind != Arg::Truth) r.fail("the fifth argument (hidden) must be true or false");
    Hitbox h(a[0].number, a[1].number, a[2].number, a[3].number, a.size() > 4 && a[4].number != 0);
    Payload* slots[] = {&h.extraInfoI, &h.extraInfoII, &h.extraInfoIII, &h.extraInfoIIII};
    // Argument 6 (i = 5) goes to extraInfoI and argument 9 to extraInfoIIII; the limit of 9 keeps
    // the index within the four slots. Slots not given keep the Hitbox defaults 0, 0, 1, 1.
    for (std::size_t i = 5; i < a.size(); ++i) *slots[i - 5] = payloadOf(a[i]);
    return h;
}

// The numbers of a line that takes only numbers, `count` of them.
std::vector<double> numbers(const std::vector<Arg>& a, std::size_t from, std::size_t count, const LineReader& r,
                            const std::string& what) {
    // The count is exact and includes the leading arguments the caller reads itself: a backdrop
    // asks for 5 from position 1, so its line must have 6.
    if (a.size() != from + count) r.fail(what + " takes " + std::to_string(from + count) + " arguments");
    std::vector<double> out;
    for (std::size_t i = from; i < a.size(); ++i) {
        if (a[i].kind != Arg::Number) r.fail(what + "'s argument " + std::to_string(i + 1) + " must be a number");
        out.push_back(a[i].number);
    }
    return out;
}

std::string textArg(const std::vector<Arg>& a, std::size_t i, const LineReader& r, const std::string& what) {
    // The size is tested here because callers may ask for an argument before they have checked the
    // count.
    if (i >= a.size() || a[i].kind != Arg::Text)
        r.fail(what + "'s argument " + std::to_string(i + 1) + " must be a text");
    return a[i].text;
}

std::optional<Color> colorArg(const std::vector<Arg>& a, std::size_t i, const LineReader& r) {
    // A colour left out is no error: the layer then has none. One that is given must parse.
    if (i >= a.size()) return std::nullopt;
    const std::string text = textArg(a, i, r, "a layer");
    std::optional<Color> c = parseColor(text);
    if (!c) r.fail("\"" + text + "\" is not a colour");
    return c;
}

// The layer a (set, name) pair stands for, or nothing for an unknown one.
LayerTable* layerOf(Level& level, std::string_view set, std::string_view name) {
    if (set == "main" || set == "shorts") {
        MapTables& m = set == "main" ? level.main : level.shorts;
        if (name == "ground") return &m.ground;
        if (name == "lava") return &m.lava;
        if (name == "teleport") return &m.teleport;
        if (name == "checkpoint") return &m.checkpoint;
        if (set == "shorts") return nullptr;  // the shaft keeps the main set's other layers
        if (name == "enabler") return &m.enabler;
        if (name == "door") return &m.door;
        return nullptr;
    }
    if (set == "scenery")
        for (int n = 0; n < Level::kSceneryLayers; ++n)
            if (name == "layer" + std::to_string(n)) return &level.scenery[std::size_t(n)];
    return nullptr;
}

// A table file's name must stay inside the level folder.
bool insideFolder(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t pos = 0;
    // With <= a trailing slash is seen as an empty last part, so "maps/" is refused. A ".." is
    // refused wherever it stands, even in "a/../b", which would resolve inside the folder.
    while (pos <= name.size()) {
        std::size_t slash = name.find('/', pos);
        if (slash == std::string::npos) slash = name.size();
        const std::string_view part(name.data() + pos, slash - pos);
        if (part.empty() || part == "." || part == "..") return false;
        pos = slash + 1;
    }
    return true;
}

// Maps the short picture names of the index to asset keys; the hint stores the key, so drawing
// needs no lookup.
std::optional<std::string> pictureOf(std::string_view name) {
    static constexpr std::pair<std::string_view, const char*> kPictures[] = {
        {"keyD", Keys::keyD},           {"keyW", Keys::keyW},
        {"keyS", Keys::keyS},           {"keySpace", Keys::keySpace},
        {"leftClick", Keys::leftClick}, {"rightClick", Keys::rightClick},
        {"warnLava", Keys::warnLava}};
    for (const auto& [n, key] : kPictures)
        if (n == name) return std::string(key);
    return std::nullopt;
}

// Builds one Level from the index. It serves for a single read(), which moves the level out at the
// end.
class IndexReader {
public:
    IndexReader(const LevelFile& file) : file_(file) {}

    Level read() {
        const std::optional<std::string> index = file_(kLevelIndex);
        if (!index) throw LevelError(kLevelIndex, 0, "no such file (a level folder starts with its index)");
        eachLine(kLevelIndex, *index, [&](LineReader& r, long lineNo) { line(r, lineNo); });
        if (!started_) throw LevelError(kLevelIndex, 0, "no this.start(x, y): the player would stand nowhere");
        // Both or neither must be there. The ground is judged by its rows, so a shorts ground
        // whose table is empty counts as missing.
        if (level_.shaft.has_value() != !level_.shorts.ground.rows.empty())
            throw LevelError(kLevelIndex, 0, "a shaft needs both its start, this.shaft(x, y), and its ground");
        return std::move(level_);
    }

private:
    void line(LineReader& r, long) {
        r.expect("this.");
        const std::string what = r.name();
        const std::vector<Arg> a = r.args();
        // The whole line is checked before anything is stored from it.
        r.end();
        if (what == "layer") return layer(a, r);
        if (what == "start" || what == "shaft") {
            const std::vector<double> v = numbers(a, 0, 2, r, what);
            if (what == "start") {
                if (started_) r.fail("a second start");
                started_ = true;
                level_.start = {v[0], v[1]};
            } else {
                if (level_.shaft) r.fail("a second shaft");
                level_.shaft = StartPoint{v[0], v[1]};
            }
            return;
        }
        if (what == "backdrop") {
            const std::string name = textArg(a, 0, r, what);
            const std::vector<double> v = numbers(a, 1, 5, r, what);
            // The name picks the slot to fill; a null slot marks an unknown power-up.
            std::optional<Backdrop>* slot = name == "hook"     ? &level_.hookBackdrop
                                            : name == "hookII" ? &level_.hookIIBackdrop
                                                               : nullptr;
            if (!slot) r.fail("no power-up \"" + name + "\" (hook or hookII)");
            if (slot->has_value()) r.fail("a second backdrop for " + name);
            *slot = Backdrop{v[0], v[1], v[2], v[3], v[4]};
            return;
        }
        if (what == "sign") {
            if (a.size() != 8) r.fail("a sign takes x, y and its six lines");
            // numbers() wants an exact count, so it gets just the two coordinates. The size check
            // above must come first, or a[0] and a[1] might not exist.
            const std::vector<double> v = numbers({a[0], a[1]}, 0, 2, r, what);
            SignPlace s{v[0], v[1], {}};
            for (std::size_t i = 2; i < a.size(); ++i) s.text.push_back(textArg(a, i, r, what));
            level_.signs.push_back(std::move(s));
            return;
        }
        if (what == "drawImage") {
            const std::string name = textArg(a, 0, r, what);
            const std::vector<double> v = numbers(a, 1, 2, r, what);
            const std::optional<std::string> picture = pictureOf(name);
            if (!picture) r.fail("no key hint picture \"" + name + "\"");
            level_.hints.push_back({KeyHint::Kind::Picture, v[0], v[1], *picture, {}});
            return;
        }
        if (what == "hookTip") {
            if (a.size() != 3) r.fail("hookTip takes x, y and a side");
            const std::string side = textArg(a, 2, r, what);
            const std::vector<double> v = numbers({a[0], a[1]}, 0, 2, r, what);
            if (side != "left" && side != "right") r.fail("a hookTip's side is \"left\" or \"right\"");
            level_.hints.push_back({KeyHint::Kind::HookTip, v[0], v[1], {}, side});
            return;
        }
        const std::pair<std::string_view, KeyHint::Kind> kPlain[] = {{"jump", KeyHint::Kind::Jump},
                                                                     {"hookState", KeyHint::Kind::HookState},
                                                                     {"pickaxeState", KeyHint::Kind::PickaxeState}};
        for (const auto& [name, kind] : kPlain)
            if (what == name) {
                const std::vector<double> v = numbers(a, 0, 2, r, what);
                level_.hints.push_back({kind, v[0], v[1], {}, {}});
                return;
            }
        r.fail("no level line this." + what + "(...)");
    }

    void layer(const std::vector<Arg>& a, const LineReader& r) {
        if (a.size() < 3 || a.size() > 5) r.fail("a layer takes its set, its name, its table file and colours");
        const std::string set = textArg(a, 0, r, "a layer"), name = textArg(a, 1, r, "a layer"),
                          table = textArg(a, 2, r, "a layer");
        LayerTable* layer = layerOf(level_, set, name);
        if (!layer) r.fail("unknown layer \"" + name + "\" of the " + set + " set");
        // The layer's address is its identity: level_ stays in place while lines are read, and
        // insert() reports false for an address it already holds.
        if (!named_.insert(layer).second) r.fail("the layer \"" + name + "\" of the " + set + " set named twice");
        if (!insideFolder(table)) r.fail("the table " + table + " does not lie inside the level folder");
        layer->color = colorArg(a, 3, r);
        // Colours go by position, so a held colour can be given only after a row colour.
        layer->heldColor = colorArg(a, 4, r);
        const std::optional<std::string> text = file_(table);
        if (!text) r.fail("the table " + table + " is missing");
        layer->rows = readTable(table, *text);
    }

    // A reference, so the callable must outlive the reader; readLevel keeps its reader only for
    // the length of the call.
    const LevelFile& file_;
    Level level_;
    // level_.start is (0, 0) from the beginning, which a level may also ask for, so a flag records
    // that it was given.
    bool started_ = false;
    std::set<const LayerTable*> named_;
};

}  // namespace

std::vector<Hitbox> readTable(const std::string& name, const std::string& text) {
    std::vector<Hitbox> rows;
    // The first layerN row sets the number that later layerN rows must repeat.
    std::optional<long> layerNo;
    eachLine(name, text, [&](LineReader& r, long) {
        r.expect("this.");
        if (r.eat("stairs")) {
            const std::vector<Arg> a = r.args();
            const std::vector<double> v = numbers(a, 0, 6, r, "stairs");
            // The bound also keeps the cast to int in range.
            if (v[4] != std::floor(v[4]) || v[4] < 0 || v[4] > 1e6) r.fail("a step count must be a whole number");
            appendStairs(rows, v[0], v[1], v[2], v[3], int(v[4]), v[5]);
        } else {
            const std::size_t next = rows.size();
            auto checkIndex = [&](long k) {
                // An explicit index must equal the number of rows so far, those added by stairs
                // included: after three rows only 3 is accepted. This catches gaps, repeats and
                // swapped rows.
                if (std::size_t(k) != next)
                    r.fail("row index " + std::to_string(k) + " where row " + std::to_string(next) + " comes next");
            };
            if (r.eat("hitboxes[")) {
                // The length form means "append" and needs no check.
                if (!r.eat("this.hitboxes.length")) checkIndex(r.index());
            } else if (r.eat("layer")) {
                const long n = r.index();
                if (layerNo && *layerNo != n)
                    r.fail("a row of layer " + std::to_string(n) + " in a table of layer " + std::to_string(*layerNo));
                layerNo = n;
                r.expect("[");
                checkIndex(r.index());
            } else {
                r.fail("expected this.hitboxes[...], this.layerN[...] or this.stairs(...)");
            }
            r.expect("]");
            r.expect("=");
            r.expect("new");
            r.expect("Hitbox");
            rows.push_back(hitboxOf(r.args(), r));
        }
        r.end();
    });
    return rows;
}

Level readLevel(const LevelFile& file) { return IndexReader(file).read(); }

}  // namespace tc
