// Turns the level's table files into C++ when the game is built, and refuses a malformed
// line with its file and line number so that a broken table never reaches the game.
//
// A table file holds one row per line, in the form the map editor writes to the clipboard:
//   this.hitboxes[this.hitboxes.length] = new Hitbox(-1010,561,3496,1550 )
//   this.layer2[241] = new Hitbox(75,150,60,650 )
//   this.stairs(3993, 9590, 994, 91, 360, 1)
// Arguments are numbers, true / false, or "texts". Blank lines and // comments are allowed.
//
// Usage: level_tables OUT.cpp NAME=FILE[:ROWS] ...
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "NumberOption.h"

namespace {

// The most rows a table may be said to have.
constexpr long kMostRows = 1000000;

// Thrown for a bad line or an unreadable file. LineReader supplies what went wrong and the column,
// translate() puts the file and line in front, and main() prints the result and exits with 1.
struct Failure {
    std::string message;
};

struct Arg {
    enum Kind { Number, Bool, Text } kind;
    // Pasted unchanged into the generated source, so a number keeps the digits of the table (561
    // stays 561) and a text is already wrapped as std::string("...").
    std::string text;  // C++ spelling
};

// A cursor over one line. Each reading method skips leading white space first, and i_ only moves
// forward and never passes the end. It views the caller's string, which must outlive the reader
// and stay unchanged meanwhile.
class LineReader {
public:
    explicit LineReader(std::string_view s) : s_(s) {}
    void ws() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Takes the word if it comes next; otherwise only the white space before it is used up, so
    // alternatives can be tried one after another. It matches a bare prefix: what follows the word
    // is left for the next call to judge.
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
    // Collects the characters a decimal number can hold, then lets strtod decide whether they form
    // one. "1.2.3" is collected whole and refused because strtod stops before its end; "1e999" is
    // refused as not finite.
    std::string number() {
        ws();
        std::size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
        // A sign inside the number counts only straight after an e or E, so "2e-3" is one token
        // while "5-3" stops at 5 and the caller then fails on the "-".
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                                  s_[i_] == 'e' || s_[i_] == 'E' ||
                                  ((s_[i_] == '-' || s_[i_] == '+') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))))
            ++i_;
        std::string tok(s_.substr(start, i_ - start));
        char* end = nullptr;
        double v = std::strtod(tok.c_str(), &end);
        if (tok.empty() || end != tok.c_str() + tok.size() || !std::isfinite(v)) fail("expected a number");
        return tok;
    }
    // Reads an index or a layer number. It goes through number(), so "3.0" passes as 3, while
    // "3.5" and "-1" are refused.
    long integer() {
        std::string tok = number();
        double v = std::strtod(tok.c_str(), nullptr);
        if (v != std::floor(v) || v < 0) fail("expected a whole index");
        return static_cast<long>(v);
    }
    Arg arg() {
        ws();
        if (eat("true")) return {Arg::Bool, "true"};
        if (eat("false")) return {Arg::Bool, "false"};
        if (i_ < s_.size() && s_[i_] == '"') {
            ++i_;
            std::string out = "std::string(\"";
            while (i_ < s_.size() && s_[i_] != '"') {
                char c = s_[i_++];
                // The text is copied as it stands into a C++ string literal, where a backslash or
                // a control character would change its meaning or break the literal. Refusing them
                // means nothing has to be escaped.
                if (c == '\\' || static_cast<unsigned char>(c) < 0x20) fail("unsupported character in text");
                out += c;
            }
            if (i_ >= s_.size()) fail("unterminated text");
            ++i_;
            return {Arg::Text, out + "\")"};
        }
        return {Arg::Number, number()};
    }
    std::vector<Arg> args() {
        expect("(");
        std::vector<Arg> out;
        // An empty list is accepted only here. After a comma another argument must follow, so
        // "(1,)" fails in arg().
        if (eat(")")) return out;
        while (true) {
            out.push_back(arg());
            if (eat(")")) return out;
            expect(",");
        }
    }
    // Never returns, which lets callers use a value straight after their check. The column counts
    // from 1 and is where the cursor stands, often just past the offending item.
    [[noreturn]] void fail(const std::string& what) {
        throw Failure{what + " at column " + std::to_string(i_ + 1)};
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Checks the arguments of one row and spells the constructor call. The row (1,2,3,4,true,7,"a")
// gives Hitbox(double(1), double(2), double(3), double(4), true, Payload(double(7)),
// std::string("a")). translate() also calls it for plain rows, just for the checks.
std::string hitboxCall(const std::vector<Arg>& args, LineReader& r) {
    if (args.size() < 4 || args.size() > 9) r.fail("a Hitbox takes 4 to 9 arguments");
    for (std::size_t i = 0; i < 4; ++i)
        if (args[i].kind != Arg::Number) r.fail("x, y, width and height must be numbers");
    if (args.size() > 4 && args[4].kind != Arg::Bool) r.fail("the fifth argument (hidden) must be true or false");
    std::string out = "Hitbox(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        // From the sixth argument on, numbers and booleans are wrapped in Payload by kind, with
        // numbers forced to double so that 7 does not arrive as an int. Texts go in as std::string
        // without the wrapper.
        const bool payload = i >= 5;
        if (payload && args[i].kind == Arg::Number)
            out += "Payload(double(" + args[i].text + "))";
        else if (payload && args[i].kind == Arg::Bool)
            out += "Payload(" + args[i].text + ")";
        else if (i < 4)
            out += "double(" + args[i].text + ")";
        else
            out += args[i].text;
    }
    return out + ")";
}

struct Table {
    std::string name;
    std::string file;
    // The row count the command line demands; when absent, any number of rows is accepted.
    std::optional<long> rows;
};

// Writes one function, named after the table, that returns its rows in file order. Output goes out
// as the lines are read, so after a Failure the stream holds half a function and must be thrown
// away, as main() does.
void translate(const Table& t, std::ostream& out) {
    std::ifstream in(t.file);
    if (!in) throw Failure{t.file + ": cannot be read"};
    out << "std::vector<Hitbox> " << t.name << "() {\n    std::vector<Hitbox> rows;\n";
    std::string line;
    long lineNo = 0;
    // Rows produced so far, and so the index the next row must carry if it states one.
    long count = 0;
    // Set by the first layer row; later layer rows must name the same layer.
    std::optional<long> layerNo;
    std::vector<std::string> plain;
    int batch = 0;
    // Writes the waiting plain rows as one array and a loop over it. It must run before anything
    // else that adds rows, and once at the end, or the rows would come out in another order than
    // in the file. The batch number keeps the array names apart within a function.
    auto flush = [&] {
        if (plain.empty()) return;
        out << "    static constexpr PlainRow batch" << batch << "[] = {\n";
        for (const auto& p : plain) out << "        " << p << ",\n";
        out << "    };\n    for (const PlainRow& p : batch" << batch
            << ") rows.push_back(Hitbox(p.x, p.y, p.width, p.height, p.hidden));\n";
        ++batch;
        plain.clear();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with Windows line ends leave a carriage return, since getline removes only the
        // newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            LineReader r(line);
            if (r.atEnd() || r.eat("//")) continue;
            r.expect("this.");
            if (r.eat("stairs")) {
                auto a = r.args();
                if (a.size() != 6) r.fail("stairs takes 6 arguments");
                for (auto& x : a)
                    if (x.kind != Arg::Number) r.fail("stairs takes numbers");
                long steps = std::strtol(a[4].text.c_str(), nullptr, 10);
                if (steps < 0) r.fail("a negative step count");
                flush();
                out << "    appendStairs(rows, " << a[0].text << ", " << a[1].text << ", " << a[2].text << ", "
                    << a[3].text << ", " << a[4].text << ", " << a[5].text << ");\n";
                // One line of stairs counts as as many rows as its fifth argument says. After
                // this.stairs(3993, 9590, 994, 91, 360, 1) at the top of a file, the next explicit
                // index must be 360.
                count += steps;
            } else {
                if (r.eat("hitboxes[")) {
                    if (!r.eat("this.hitboxes.length")) {
                        long k = r.integer();
                        // An explicit index must continue the count, so a lost, doubled or swapped
                        // row is caught here. The this.hitboxes.length form appends by definition
                        // and needs no check.
                        if (k != count) r.fail("row index " + std::to_string(k) + " where row " + std::to_string(count) + " comes next");
                    }
                } else if (r.eat("layer")) {
                    long n = r.integer();
                    if (layerNo && *layerNo != n) r.fail("a row of layer " + std::to_string(n) + " in a table of layer " + std::to_string(*layerNo));
                    layerNo = n;
                    r.expect("[");
                    long k = r.integer();
                    if (k != count) r.fail("row index " + std::to_string(k) + " where row " + std::to_string(count) + " comes next");
                } else {
                    r.fail("expected this.hitboxes[...], this.layerN[...] or this.stairs(...)");
                }
                r.expect("]");
                r.expect("=");
                r.expect("new");
                r.expect("Hitbox");
                auto a = r.args();
                const std::string call = hitboxCall(a, r);
                // Up to five arguments there is no payload and the row fits PlainRow, with hidden
                // defaulting to false. Longer rows need a call of their own.
                if (a.size() <= 5) {
                    // Plain rows go into a data table: a long run of constructor calls takes
                    // the compiler minutes, a table of numbers a moment.
                    plain.push_back("{" + a[0].text + ", " + a[1].text + ", " + a[2].text + ", " + a[3].text + ", " +
                                    (a.size() == 5 ? a[4].text : std::string("false")) + "}");
                } else {
                    flush();
                    out << "    rows.push_back(" << call << ");\n";
                }
                ++count;
            }
            r.eat(";");
            if (!r.atEnd()) r.fail("unexpected text after the row");
        } catch (const Failure& f) {
            // Adds the place to whatever the reader reported, giving "file:line: message at column
            // N".
            throw Failure{t.file + ":" + std::to_string(lineNo) + ": " + f.message};
        }
    }
    flush();
    // Catches a table cut short or grown by accident, which the index checks cannot see when rows
    // are only appended.
    if (t.rows && *t.rows != count)
        throw Failure{t.file + ": " + std::to_string(count) + " rows where the table needs " + std::to_string(*t.rows)};
    out << "    return rows;\n}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: level_tables OUT.cpp NAME=FILE[:ROWS] ...\n";
        return 2;
    }
    std::vector<Table> tables;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto eq = a.find('=');
        if (eq == std::string::npos) {
            std::cerr << "level_tables: bad argument " << a << "\n";
            return 2;
        }
        // Splits at the first "=", so a file name may itself contain one.
        Table t{a.substr(0, eq), a.substr(eq + 1), std::nullopt};
        // A last ":" followed by a digit or a sign starts the row count, which must then be a
        // whole number and nothing else.
        auto colon = t.file.rfind(':');
        // A colon followed by anything else stays part of the file name, as in a path that starts
        // with a drive letter and a backslash.
        if (colon != std::string::npos && colon + 1 < t.file.size() &&
            std::string_view("0123456789+-").find(t.file[colon + 1]) != std::string_view::npos) {
            try {
                t.rows = tools::wholeNumberOption(t.name + "'s row count", t.file.substr(colon + 1), 0, kMostRows);
            } catch (const tools::BadOption& e) {
                std::cerr << "level_tables: " << e.what() << "\n";
                return tools::kUsageStatus;
            }
            t.file = t.file.substr(0, colon);
        }
        tables.push_back(t);
    }
    // All tables are collected in memory first. If one fails, the program leaves before opening
    // the output for writing, and the previous file stays as it was.
    std::ostringstream out;
    out << "// Made from the level tables under levels/ by tools/level_tables.cpp. Edit the tables, not this.\n"
        << "#include \"world/LevelTables.h\"\n#include \"world/RowLayer.h\"\n#include <string>\n\n"
        << "namespace tc::tables {\n\n"
        << "namespace {\nstruct PlainRow {\n    double x, y, width, height;\n    bool hidden;\n};\n}  // namespace\n\n";
    try {
        for (const auto& t : tables) translate(t, out);
    } catch (const Failure& f) {
        std::cerr << f.message << "\n";
        return 1;
    }
    out << "}  // namespace tc::tables\n";
    std::string text = out.str();
    // Leave an unchanged file alone, so that a rebuild does not recompile it.
    std::ifstream old(argv[1], std::ios::binary);
    // A missing output file reads as empty text, which differs from the generated text, so the
    // first build writes it.
    std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (previous != text) {
        std::ofstream f(argv[1], std::ios::binary);
        f << text;
        if (!f) {
            std::cerr << "level_tables: cannot write " << argv[1] << "\n";
            return 1;
        }
    }
    return 0;
}
