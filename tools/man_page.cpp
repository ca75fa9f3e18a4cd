// Writes the game's manual page when the game is built, from the game itself: the synopsis
// and the options are the executable's own `--help`, and the controls are the key table of
// the README's "How to play", so the page cannot tell a different story from either. The
// rest (what the game is, its environment and exit codes) comes from a template.
//
// Usage: man_page EXECUTABLE TEMPLATE README OUT VERSION DATE
//
// The template holds @SYNOPSIS@, @OPTIONS@, @CONTROLS@, @VERSION@ and @DATE@, each where
// its text goes. How `--help` is read:
//   a line at the left margin        a heading ("usage:" opens the list and is dropped)
//   "  tumblecrag ..."               one way to call the game; deeper lines starting
//                                    with "[" continue it, other deeper lines explain it
//   "  -x, --long ...  text"         one option and, after two or more spaces, its text
//                                    (at any depth when the two spaces are there)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Trim.h"

namespace {

struct Failure {
    std::string message;
};

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Failure{"cannot read " + path};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}


std::size_t indent(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? s.size() : a;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Plain text made safe for troff: backslashes kept literally, no line read as a request,
// and a "-" standing alone (standard output, the minus key) printed as a minus sign.
std::string escape(const std::string& text) {
    static const std::regex dash(R"((^|[\s\[|])-(?=$|[\s\]|]))");
    std::string s = std::regex_replace(replaceAll(text, "\\", "\\e"), dash, "$1\\-");
    if (!s.empty() && (s[0] == '.' || s[0] == '\'')) s = "\\&" + s;
    return s;
}

// Text from `--help`: the game's name and the options in bold, options with true minus
// signs, the placeholders the player fills in (FILE, N, WxH, FILE.png) in italics.
std::string markUp(const std::string& text) {
    if (text.rfind("tumblecrag", 0) == 0) return "\\fBtumblecrag\\fR" + markUp(text.substr(10));
    static const std::regex option(R"((^|[\s\[|(])(--?[A-Za-z][-A-Za-z0-9]*))");
    static const std::regex placeholder(R"(\b([A-Z](?:[A-Z]|x(?=[A-Z]))*(?:\.[a-z]+)?)\b)");
    std::string s = escape(text);
    s = std::regex_replace(s, placeholder, "\\fI$1\\fR");
    std::string out;
    auto from = s.cbegin();
    for (std::sregex_iterator m(s.begin(), s.end(), option), end; m != end; ++m) {
        out.append(from, (*m)[2].first);
        out += "\\fB" + replaceAll((*m)[2].str(), "-", "\\-") + "\\fR";
        from = (*m)[2].second;
    }
    out.append(from, s.cend());
    return out;
}

struct Entry {
    std::string heading;           // a heading line, when this entry is one
    std::string tag;               // how to call the game, or one option
    std::vector<std::string> text;  // what it does
};

std::vector<Entry> readHelp(const std::string& help) {
    std::vector<Entry> entries;
    for (const std::string& raw : lines(help)) {
        const std::string l(tc::trim(raw));
        if (l.empty()) continue;
        const std::size_t in = indent(raw);
        const auto gap = l.find("  ");
        Entry* last = entries.empty() || !entries.back().heading.empty() ? nullptr : &entries.back();
        if (in == 0) {
            if (!(entries.empty() && l == "usage:")) entries.push_back({l, "", {}});
        } else if (in <= 2 && l.rfind("tumblecrag", 0) == 0) {
            entries.push_back({"", l, {}});
        } else if (l[0] == '-' && (in <= 2 || gap != std::string::npos)) {
            Entry e{"", l.substr(0, gap), {}};
            if (gap != std::string::npos) e.text.emplace_back(tc::trim(l.substr(gap)));
            entries.push_back(e);
        } else if (last && last->text.empty() && l[0] == '[') {
            last->tag += " " + l;
        } else if (last) {
            last->text.push_back(l);
        } else {
            entries.push_back({"", "", {l}});
        }
    }
    int calls = 0;
    for (const Entry& e : entries) calls += e.tag.rfind("tumblecrag", 0) == 0;
    if (calls == 0) throw Failure{"--help names no way to call the game"};
    return entries;
}

std::string synopsis(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        if (e.tag.rfind("tumblecrag", 0) != 0) continue;
        out += ".SY tumblecrag\n";
        const std::string rest(tc::trim(e.tag.substr(10)));
        if (!rest.empty()) out += markUp(rest) + "\n";
        out += ".YS\n";
    }
    return out;
}

std::string options(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        if (!e.heading.empty()) {
            std::string h = e.heading;
            if (h.back() == ':') h.pop_back();
            out += ".SS " + escape(h) + "\n";
            continue;
        }
        out += e.tag.empty() ? ".PP\n" : ".TP\n" + markUp(e.tag) + "\n";
        for (const std::string& t : e.text) out += markUp(t) + "\n";
    }
    return out;
}

// The rows of the first table under the README's "## How to play": keys, then what they do.
std::string controls(const std::string& readme) {
    std::string out;
    bool inSection = false, inTable = false;
    for (const std::string& raw : lines(readme)) {
        const std::string l(tc::trim(raw));
        if (l.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = l == "## How to play";
            continue;
        }
        if (!inSection) continue;
        if (l.empty() || l[0] != '|') {
            if (inTable) break;
            continue;
        }
        const bool firstRow = !inTable;
        inTable = true;
        if (firstRow || l.find_first_not_of("|-: ") == std::string::npos) continue;  // head and rule
        std::vector<std::string> cells;
        std::string cell;
        for (std::size_t i = 1; i < l.size(); ++i) {
            if (l[i] == '|' && l[i - 1] != '\\') {
                cells.emplace_back(tc::trim(replaceAll(replaceAll(cell, "`", ""), "\\|", "|")));
                cell.clear();
            } else {
                cell += l[i];
            }
        }
        if (cells.size() < 2) throw Failure{"the README's key table has a row without two cells: " + l};
        out += ".TP\n.B " + escape(cells[0]) + "\n" + escape(cells[1]) + "\n";
    }
    if (out.empty()) throw Failure{"the README has no key table under \"## How to play\""};
    return out;
}

std::string runHelp(const std::string& exe) {
    const std::string cmd = "'" + replaceAll(exe, "'", "'\\''") + "' --help";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) throw Failure{"cannot run " + exe};
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    if (::pclose(p) != 0) throw Failure{cmd + " failed"};
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "usage: man_page EXECUTABLE TEMPLATE README OUT VERSION DATE\n";
        return 2;
    }
    try {
        const std::vector<Entry> help = readHelp(runHelp(argv[1]));
        std::string page = readFile(argv[2]);
        const std::vector<std::pair<std::string, std::string>> fills = {{"@SYNOPSIS@\n", synopsis(help)},
                                                                         {"@OPTIONS@\n", options(help)},
                                                                         {"@CONTROLS@\n", controls(readFile(argv[3]))},
                                                                         {"@VERSION@", argv[5]},
                                                                         {"@DATE@", argv[6]}};
        for (const auto& [key, value] : fills) {
            if (page.find(key) == std::string::npos) throw Failure{std::string(argv[2]) + " has no " + std::string(tc::trim(key))};
            page = replaceAll(page, key, value);
        }
        std::ofstream out(argv[4], std::ios::binary);
        out << page;
        if (!out.flush()) throw Failure{std::string("cannot write ") + argv[4]};
    } catch (const Failure& f) {
        std::cerr << "man_page: " << f.message << '\n';
        return 1;
    }
    return 0;
}
