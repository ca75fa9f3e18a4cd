#include "board/Schema.h"

#include <ctime>
#include <string>
#include <vector>

namespace tc::board {
namespace {

// `{id}` is the one word the two databases spell apart: a whole-number key given in order.
struct Migration {
    int version;
    const char* sql;
};

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1, R"(
CREATE TABLE players (
    name TEXT PRIMARY KEY,
    key_salt TEXT NOT NULL,
    key_hash TEXT NOT NULL,
    claimed BIGINT NOT NULL
);
CREATE TABLE tokens (
    token TEXT PRIMARY KEY,
    issued BIGINT NOT NULL
);
CREATE TABLE runs (
    id {id},
    name TEXT NOT NULL REFERENCES players(name),
    address TEXT NOT NULL,
    submitted BIGINT NOT NULL,
    token_issued BIGINT,
    replay TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'queued',
    lease_until BIGINT NOT NULL DEFAULT 0,
    level TEXT,
    rules TEXT,
    category TEXT,
    ticks BIGINT,
    deaths BIGINT,
    splits TEXT,
    marks TEXT,
    reason TEXT,
    reason_tick BIGINT,
    decided BIGINT
);
)"},
        // Finding work and ranking a board read only these.
        {2, R"(
CREATE INDEX runs_queued ON runs (state, id);
CREATE INDEX runs_board ON runs (level, rules, category, state, ticks, id);
CREATE INDEX runs_name ON runs (name, id);
CREATE INDEX tokens_issued ON tokens (issued);
)"},
        // Who holds a SQLite lease ("host:pid"), so a process that died is seen to have died.
        {3, R"(
ALTER TABLE runs ADD COLUMN lease_holder TEXT;
)"},
    };
    return list;
}

std::string spelt(const std::string& sql, Database::Kind kind) {
    std::string out = sql;
    const std::string id = kind == Database::Kind::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    for (std::size_t at; (at = out.find("{id}")) != std::string::npos;) out.replace(at, 4, id);
    return out;
}

}  // namespace

int latestSchemaVersion() { return migrations().back().version; }

int migrate(Database& db) {
    WriteTransaction t(db);
    // Two servers starting together: the second waits here for the first's migrations.
    if (db.kind() == Database::Kind::Postgres) db.query("SELECT pg_advisory_xact_lock(7370372)");
    db.script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
    const auto rows = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    int version = int(rows.at(0).number(0));
    for (const Migration& m : migrations()) {
        if (m.version <= version) continue;
        db.script(spelt(m.sql, db.kind()));
        db.query("INSERT INTO schema_migrations (version, applied) VALUES (?, ?)",
                 {std::int64_t(m.version), std::int64_t(std::time(nullptr))});
        version = m.version;
    }
    t.commit();
    return version;
}

}  // namespace tc::board
