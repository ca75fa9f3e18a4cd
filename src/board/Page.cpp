/*
 * The leaderboard is built as one HTML string with its style inside, so the page needs no other
 * file to display. boardsPage() writes a section for each board in the order given, and row()
 * writes one line of its table. Names, reasons, levels, rules and category titles pass through
 * escapeHtml() where they are inserted, and text added later from a run must do the same.
 */
#include "board/Page.h"

#include <ctime>

#include "session/RunTimer.h"

namespace tc::board {
namespace {

// The selectors rely on the class names written by row() and boardsPage(), so the two change
// together. Below 40rem the table head is hidden and each row becomes a block: the ::before rules
// then supply the labels for time, deaths and date, and the 2.6rem margin lines the cells up
// beside the floated rank.
const char* const kStyle = R"(
:root { color-scheme: light dark; --line: #8884; --muted: #777; }
* { box-sizing: border-box; }
body { font: 16px/1.45 system-ui, sans-serif; margin: 0 auto; padding: 1rem; max-width: 60rem; }
h1 { font-size: 1.6rem; margin: .2rem 0 .6rem; }
h2 { font-size: 1.2rem; margin: 1.6rem 0 .2rem; }
.board-id { color: var(--muted); font-size: .85rem; margin: 0 0 .6rem; overflow-wrap: anywhere; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: .35rem .5rem; border-bottom: 1px solid var(--line); vertical-align: top; }
th { font-size: .85rem; color: var(--muted); font-weight: 600; }
td.rank, td.time, td.deaths { font-variant-numeric: tabular-nums; white-space: nowrap; }
td.name { overflow-wrap: anywhere; font-weight: 600; }
.why { color: var(--muted); font-size: .85rem; font-weight: normal; }
details summary { cursor: pointer; }
ol.splits { margin: .3rem 0; padding-left: 1.4rem; font-variant-numeric: tabular-nums; }
p.empty { color: var(--muted); }
@media (max-width: 40rem) {
  body { padding: .6rem; }
  thead { display: none; }
  table, tbody, tr, td { display: block; width: 100%; }
  tr { border-bottom: 1px solid var(--line); padding: .4rem 0; }
  td { border: 0; padding: .1rem 0; }
  td.rank { float: left; width: 2.6rem; font-size: 1.2rem; font-weight: 700; }
  td.rank + td.name { font-size: 1.05rem; }
  td.time::before { content: "Time "; color: var(--muted); }
  td.deaths::before { content: "Deaths "; color: var(--muted); }
  td.date::before { content: "Sent "; color: var(--muted); }
  td.time, td.deaths { display: inline-block; width: auto; margin-right: 1rem; }
  td.time, td.date, td.splits, td.replay { margin-left: 2.6rem; width: auto; }
}
)";

// The cells must keep the order of the headings in boardsPage(), seven in all.
std::string row(const Entry& e) {
    const RunState& r = e.run;
    std::string h = "<tr><td class=\"rank\">" + std::to_string(e.rank) + "</td>";
    h += "<td class=\"name\"><span class=\"player\">" + escapeHtml(r.name) + "</span>";
    // A verified run has a reason only when its placing stored one, so for other runs the line is
    // left out.
    if (!r.reason.empty()) h += "<br><span class=\"why\">" + escapeHtml(r.reason) + "</span>";
    h += "</td><td class=\"time\">" + runTimeText(r.ticks) + "</td>";
    h += "<td class=\"deaths\">" + std::to_string(r.deaths) + "</td>";
    h += "<td class=\"date\">" + dateText(r.submitted) + "</td><td class=\"splits\">";
    if (r.splits.empty()) h += "—";
    else {
        h += "<details><summary>" + std::to_string(r.splits.size()) + " splits</summary><ol class=\"splits\">";
        // The list numbers the splits by position, which need not match the checkpoint, so each
        // item names its checkpoint as well.
        for (const Split& s : r.splits)
            h += "<li>" + runTimeText(s.ticks) + " <span class=\"why\">checkpoint " + std::to_string(s.checkpoint) + "</span></li>";
        h += "</ol></details>";
    }
    // The link works for each ranked run because rankings hold only verified runs, the ones
    // BoardStore::replay() answers for.
    h += "</td><td class=\"replay\"><a href=\"/runs/" + std::to_string(r.id) + ".replay\" download>Replay</a></td></tr>\n";
    return h;
}

}  // namespace

// Milliseconds are cut to whole seconds and shown to the minute: 90061000 gives "1970-01-02 01:01
// UTC". gmtime_r fills a local tm, so several HTTP threads can format dates at once, and the
// result does not depend on the server's time zone.
std::string dateText(std::int64_t ms) {
    const std::time_t t = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return std::string(buf) + " UTC";
}

// A category not listed here comes back unchanged, so the title is not always fixed text and the
// caller has to escape it.
std::string categoryTitle(const std::string& c) {
    if (c == kClean) return "Clean runs";
    if (c == kAssist) return "Runs with the game speed assist";
    if (c == kContinue) return "Runs continued after a quit";
    if (c == kAssistContinue) return "Runs with the assist, continued after a quit";
    if (c == kUnverifiedTiming) return "Runs whose timing the board could not check";
    return c;
}

std::string boardsPage(const std::vector<PageBoard>& boards) {
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Tumblecrag board</title><style>";
    h += kStyle;
    h += "</style></head><body>\n<h1>Tumblecrag board</h1>\n"
         "<p>Every run here was played again by the board from its replay before it was ranked. Download a replay to race it "
         "as a ghost.</p>\n";
    // With no boards the loop below writes nothing, and this line keeps the page from looking
    // broken.
    if (boards.empty()) h += "<p class=\"empty\">No verified runs yet.</p>\n";
    for (const PageBoard& b : boards) {
        const BoardKey& k = b.summary.board;
        h += "<section><h2>" + escapeHtml(categoryTitle(k.category)) + "</h2>";
        // The counts come from the summary, not from the rows below, so they stay complete when
        // the ranking was cut by a limit. Only exactly 1 takes the singular: "1 player, 3 runs".
        h += "<p class=\"board-id\">level " + escapeHtml(k.level) + " · rules " + escapeHtml(k.rules) + " · " +
             std::to_string(b.summary.players) + (b.summary.players == 1 ? " player" : " players") + ", " +
             std::to_string(b.summary.runs) + (b.summary.runs == 1 ? " run" : " runs") + "</p>\n";
        h += "<table><thead><tr><th>#</th><th>Name</th><th>Time</th><th>Deaths</th><th>Sent</th><th>Splits</th><th>Ghost</th>"
             "</tr></thead><tbody>\n";
        // The ranking arrives sorted and numbered, so rows are written as they come.
        for (const Entry& e : b.ranking) h += row(e);
        h += "</tbody></table></section>\n";
    }
    h += "</body></html>\n";
    return h;
}

}  // namespace tc::board
