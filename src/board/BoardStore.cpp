/*
 * Tokens, claimed names and runs are kept in the database, and each queued run is moved to
 * verified or refused exactly once. submit() stores a run as queued, workOne() later takes the
 * oldest free one, hands its replay to the caller's check and writes the verdict, and the read
 * methods build ranks from verified rows alone. Ranks are computed on each read and stored
 * nowhere, so a new verdict changes them without further writes. Writes go through
 * WriteTransaction, so leaving early by return or exception rolls back.
 */
#include "board/BoardStore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

namespace tc::board {
namespace {

// The columns every read of a run takes, in stateOf()'s order.
const char* const kRunColumns =
    "id, name, state, submitted, reason, reason_tick, level, rules, category, ticks, deaths, splits, marks";

// Splits are kept in one text column as checkpoint:ticks pairs: {1, 300} and {2, 750} become
// "1:300,2:750". No splits give an empty string, which splitsFrom() reads back as an empty list.
std::string splitsText(const std::vector<Split>& splits) {
    std::string out;
    for (const Split& s : splits) out += (out.empty() ? "" : ",") + std::to_string(s.checkpoint) + ":" + std::to_string(s.ticks);
    return out;
}

std::vector<Split> splitsFrom(const std::string& text) {
    std::vector<Split> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        // An item without a colon is skipped, while a part that does not start with a number makes
        // stoi or stol throw.
        const auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        out.push_back(Split{std::stoi(item.substr(0, colon)), std::stol(item.substr(colon + 1))});
    }
    return out;
}

// This process, as a lease names it.
std::string thisHolder() {
    // The array starts zeroed and its last byte is never offered to gethostname, so even a cut-off
    // name ends in a NUL. The result looks like "crag:412", which releaseDeadLeases() takes apart
    // again at the last colon.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid());
}

}  // namespace

std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string BoardStore::issueToken() {
    const std::string token = randomHex(16);
    const std::int64_t now = clock_();
    WriteTransaction t(db_);
    // The cutoff is two kDayMs back, and old tokens are cleared by the same transaction that adds
    // the new one, so no separate cleanup job is needed.
    db_.query("INSERT INTO tokens (token, issued) VALUES (?, ?)", {token, now});
    // A token is of no use after a day: the table keeps only those that still mean something.
    db_.query("DELETE FROM tokens WHERE issued < ?", {now - 2 * kDayMs});
    t.commit();
    return token;
}

BoardStore::Submission BoardStore::submit(const std::string& name, const std::string& key, const std::string& address,
                                          const std::string& token, const std::string& replay, long queueLimit) {
    const std::int64_t now = clock_();
    WriteTransaction t(db_);
    // The count includes runs being checked at this moment, since they stay 'queued' until
    // decided. With a limit of 10000, the run that finds 10000 waiting is turned away, before any
    // name is claimed.
    if (db_.query("SELECT COUNT(*) FROM runs WHERE state = 'queued'").at(0).number(0) >= queueLimit)
        return {Submitted::Busy};
    // The first run under a name claims it; two sent at once both insert, one wins.
    const std::string salt = randomHex(16);
    // For a name already taken the insert does nothing and the fresh salt is thrown away.
    db_.query("INSERT INTO players (name, key_salt, key_hash, claimed) VALUES (?, ?, ?, ?) ON CONFLICT (name) DO NOTHING",
              {name, salt, keyHash(salt, key), now});
    // The row is read back whether or not the insert took effect, and the key is hashed with the
    // salt stored there. A new owner, a returning owner and the loser of a race therefore all pass
    // through the same comparison.
    const auto owner = db_.query("SELECT key_salt, key_hash FROM players WHERE name = ?", {name});
    if (owner.empty() || keyHash(owner[0].text(0), key) != owner[0].text(1)) return {Submitted::NameTaken};
    // An unknown token is stored as NULL, just as when none was sent. The submission is still
    // queued, and place() gets an empty issue time for it.
    Value issued = nullptr;
    if (!token.empty()) {
        const auto rows = db_.query("SELECT issued FROM tokens WHERE token = ?", {token});
        if (!rows.empty()) issued = rows[0].number(0);
    }
    const auto id = db_.query("INSERT INTO runs (name, address, submitted, token_issued, replay) VALUES (?, ?, ?, ?, ?) RETURNING id",
                              {name, address, now, issued, replay});
    t.commit();
    return {Submitted::Queued, id.at(0).number(0)};
}

// PostgreSQL holds a row lock during the check and SQLite a timed lease, but both store the
// verdict through decide(), which needs a transaction already open. If check throws, the run stays
// queued: free at once on PostgreSQL, after its lease on SQLite.
bool BoardStore::workOne(const std::function<RunCheck(const std::string&)>& check, std::int64_t leaseMs) {
    auto decide = [&](const Row& job, const RunCheck& c) {
        const std::int64_t id = job.number(0);
        std::optional<std::int64_t> issued;
        if (!job.null(3)) issued = job.number(3);
        Placement p;
        // Only a run that passed the check is placed, and placing can still refuse it. The stored
        // reason comes from whichever of the two steps decided last.
        if (c.verified) p = place(c, issued, job.number(2));
        const bool refused = !c.verified || p.refused;
        // The test for 'queued' lets the first verdict stand: if a SQLite lease ran out during a
        // slow check and another worker decided the run, this update matches no row. A refused run
        // gets a NULL category but keeps its ticks, deaths and splits.
        db_.query(
            "UPDATE runs SET state = ?, level = ?, rules = ?, category = ?, ticks = ?, deaths = ?, splits = ?, marks = ?, "
            "reason = ?, reason_tick = ?, decided = ? WHERE id = ? AND state = 'queued'",
            {std::string(refused ? "refused" : "verified"), c.made.level, c.made.rules,
             refused ? Value(nullptr) : Value(p.category), std::int64_t(c.ticks), std::int64_t(c.deaths), splitsText(c.splits),
             runMarksText(c.marks), c.verified ? p.reason : c.reason, std::int64_t(c.tick), clock_(), id});
    };
    // decide() reads these columns by position, so the RETURNING list of the SQLite branch must
    // keep the same order.
    const char* const pick = "SELECT id, replay, submitted, token_issued FROM runs WHERE state = 'queued'";
    if (db_.kind() == Database::Kind::Postgres) {
        // The row stays locked while it is checked; a worker that dies lets it go.
        WriteTransaction t(db_);
        // SKIP LOCKED passes over rows other workers are checking, so parallel workers take
        // different runs instead of queueing behind the oldest.
        const auto jobs = db_.query(std::string(pick) + " ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED");
        if (jobs.empty()) return false;
        decide(jobs[0], check(jobs[0].text(1)));
        t.commit();
        return true;
    }
    // SQLite has no row locks: a worker leases the run for a while, and a run whose lease ran
    // out (its worker died) is taken again.
    const std::int64_t now = clock_();
    std::vector<Row> jobs;
    {
        WriteTransaction t(db_);
        // Choosing and leasing happen in one statement under the write lock, so two workers cannot
        // get the same run. With now at 1000000 and a lease of 60000, lease_until is 1060000 and
        // the run is free again from 1060001.
        jobs = db_.query("UPDATE runs SET lease_until = ?, lease_holder = ? WHERE id = (SELECT id FROM runs WHERE state = "
                         "'queued' AND lease_until < ? ORDER BY id LIMIT 1) RETURNING id, replay, submitted, token_issued",
                         {now + leaseMs, thisHolder(), now});
        t.commit();
    }
    if (jobs.empty()) return false;
    // Checked with no transaction open, so the other workers write meanwhile.
    const RunCheck c = check(jobs[0].text(1));
    WriteTransaction t(db_);
    decide(jobs[0], c);
    t.commit();
    return true;
}

void BoardStore::releaseDeadLeases() {
    if (db_.kind() != Database::Kind::Sqlite) return;
    const std::string me = thisHolder(), host = me.substr(0, me.rfind(':'));
    // This is the exact opposite of the lease test in workOne(): leases already run out need no
    // release.
    const auto holders = db_.query("SELECT DISTINCT lease_holder FROM runs WHERE state = 'queued' AND lease_until >= ?", {clock_()});
    for (const Row& r : holders) {
        const std::string h = r.text(0);
        const auto colon = h.rfind(':');
        // Process numbers mean something only on their own machine, so leases of other hosts are
        // left to run out. A NULL holder reads as an empty string and is skipped here too.
        if (colon == std::string::npos || h.substr(0, colon) != host) continue;
        const pid_t pid = pid_t(std::stol(h.substr(colon + 1)));
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it
        // is gone: a refusal for lack of permission still proves that it lives.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        WriteTransaction t(db_);
        // Zero lies before any current clock reading, so the next workOne() finds these runs free.
        db_.query("UPDATE runs SET lease_until = 0 WHERE state = 'queued' AND lease_holder = ?", {h});
        t.commit();
    }
}

// The positions follow kRunColumns, so a column added there must be added here in the same place.
// For a run not yet decided, NULL numbers leave the zero defaults and NULL texts become empty.
RunState BoardStore::stateOf(const Row& r) {
    RunState s;
    s.id = r.number(0);
    s.name = r.text(1);
    s.state = r.text(2);
    s.submitted = r.number(3);
    s.reason = r.text(4);
    if (!r.null(5)) s.tick = long(r.number(5));
    s.board = BoardKey{r.text(6), r.text(7), r.text(8)};
    if (!r.null(9)) s.ticks = long(r.number(9));
    if (!r.null(10)) s.deaths = long(r.number(10));
    s.splits = splitsFrom(r.text(11));
    s.marks = r.text(12);
    return s;
}

// Other players are counted once each, however many better runs they have, and the player's own
// runs never count. With others at 900, 900 by the same name, and 950, a run of 1000 ranks third.
// For a player's best run this agrees with the place in ranking().
long BoardStore::rankOf(const RunState& r) {
    // Its place among the board's players: those with a better run, the earlier submission
    // taking a tie, come before it.
    const auto rows = db_.query(
        "SELECT COUNT(DISTINCT name) FROM runs WHERE state = 'verified' AND level = ? AND rules = ? AND category = ? AND "
        "name <> ? AND (ticks < ? OR (ticks = ? AND id < ?))",
        {r.board.level, r.board.rules, r.board.category, r.name, std::int64_t(r.ticks), std::int64_t(r.ticks), r.id});
    return long(rows.at(0).number(0)) + 1;
}

std::optional<RunState> BoardStore::run(std::int64_t id) {
    const auto rows = db_.query(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    RunState s = stateOf(rows[0]);
    if (s.state == "verified") s.rank = rankOf(s);
    return s;
}

std::optional<std::string> BoardStore::replay(std::int64_t id) {
    // A queued or refused run answers the same as an id that does not exist.
    const auto rows = db_.query("SELECT replay FROM runs WHERE id = ? AND state = 'verified'", {id});
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
}

std::vector<BoardSummary> BoardStore::boards() {
    std::vector<BoardSummary> out;
    // Players are distinct names and runs are all verified rows, so a player with three runs
    // counts as one and three. A board exists only while it has a verified run.
    for (const Row& r : db_.query("SELECT level, rules, category, COUNT(DISTINCT name), COUNT(*), MIN(ticks) FROM runs WHERE "
                                  "state = 'verified' GROUP BY level, rules, category ORDER BY level, rules, category"))
        out.push_back(BoardSummary{BoardKey{r.text(0), r.text(1), r.text(2)}, long(r.number(3)), long(r.number(4)),
                                   long(r.number(5))});
    return out;
}

// ROW_NUMBER numbers each player's runs from the best, and keeping number 1 leaves one row a
// player. With A at 900 and 850 and B at 870, the list is A 850, then B 870. The limit applies
// after that, so it counts players, not runs.
std::vector<Entry> BoardStore::ranking(const BoardKey& board, long limit) {
    // Each player's best (fewest ticks, the earlier submission on a tie), best first.
    const auto rows = db_.query(std::string("SELECT ") + kRunColumns +
                                    " FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY name ORDER BY ticks, id) AS nth FROM runs "
                                    "WHERE state = 'verified' AND level = ? AND rules = ? AND category = ?) AS bests "
                                    "WHERE nth = 1 ORDER BY ticks, id LIMIT ?",
                                {board.level, board.rules, board.category, std::int64_t(limit)});
    std::vector<Entry> out;
    for (const Row& r : rows) out.push_back(Entry{long(out.size()) + 1, stateOf(r)});
    return out;
}

std::vector<RunState> BoardStore::history(const std::string& name, long limit) {
    std::vector<RunState> out;
    for (const Row& r : db_.query(std::string("SELECT ") + kRunColumns + " FROM runs WHERE name = ? ORDER BY id DESC LIMIT ?",
                                  {name, std::int64_t(limit)})) {
        // Each verified run is ranked on its own, with one more query per run, so the limit also
        // bounds that work. Several runs of one player can show different ranks.
        RunState s = stateOf(r);
        if (s.state == "verified") s.rank = rankOf(s);
        out.push_back(std::move(s));
    }
    return out;
}

long BoardStore::count(const std::string& state) {
    return long(db_.query("SELECT COUNT(*) FROM runs WHERE state = ?", {state}).at(0).number(0));
}

}  // namespace tc::board
