/*
 * Statements written once with `?` are run on SQLite or PostgreSQL, and both answer rows of text
 * or NULL that Row::number() turns into integers on demand. openDatabase() picks the backend from
 * the URL's prefix, and the connection lives as long as the object. Failures reported while
 * opening, preparing or running a statement are thrown as DatabaseError, with the library's
 * message copied before the handle or result behind it is freed.
 */
#include "board/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <thread>

namespace tc::board {

// The whole text must be a number: "12" gives 12, while "12.5", "" or a value too large for 64
// bits throws DatabaseError. A NULL or a missing column throws a standard exception instead, so
// callers test null() first where NULL can occur.
std::int64_t Row::number(std::size_t i) const {
    const std::string& t = columns.at(i).value();
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) throw DatabaseError("not a number in column " + std::to_string(i) + ": " + t);
    return v;
}

namespace {

// --- SQLite: one connection per thread, the file in write-ahead mode so readers never wait
// for the writer, and a writer waiting for another rather than failing.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path) {
        // NOMUTEX turns off SQLite's own locking of the connection, so one connection must not be
        // used by two threads at once.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. It holds the message and
            // must still be closed, in that order.
            std::string e = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open the board's database " + path + ": " + e);
        }
        sqlite3_busy_timeout(db_, 10000);
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }
    Kind kind() const override { return Kind::Sqlite; }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = nullptr;
        // Only the first statement in the text is compiled, so several at once must go through
        // script().
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) fail("prepare", sql);
        // Frees the statement on each way out, including the throw in fail(), which builds its
        // message before this destructor runs.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{st};
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, the vector from 0.
            const int n = int(i) + 1;
            if (std::holds_alternative<std::nullptr_t>(params[i])) sqlite3_bind_null(st, n);
            else if (auto* v = std::get_if<std::int64_t>(&params[i])) sqlite3_bind_int64(st, n, *v);
            else {
                const std::string& s = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
                sqlite3_bind_text(st, n, s.data(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<Row> rows;
        for (;;) {
            // A statement without rows is done on the first step, and it takes effect only by
            // being stepped.
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail("run", sql);
            Row r;
            const int cols = sqlite3_column_count(st);
            for (int c = 0; c < cols; ++c) {
                // The type is asked before the text, since reading a column as text may convert
                // it. Integers arrive as decimal text, and the byte count is read after the
                // conversion so that it fits the converted value.
                if (sqlite3_column_type(st, c) == SQLITE_NULL) r.columns.emplace_back();
                else {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    r.columns.emplace_back(std::string(p, std::size_t(sqlite3_column_bytes(st, c))));
                }
            }
            rows.push_back(std::move(r));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string e = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw DatabaseError("the board's database refused: " + e + " (" + sql.substr(0, 80) + ")");
        }
    }

    // A plain BEGIN would take the write lock only at the first write. If another connection had
    // written since this one's first read, that write would fail at once, without the busy timeout
    // helping.
    void beginWrite() override { script("BEGIN IMMEDIATE"); }

private:
    [[noreturn]] void fail(const char* what, const std::string& sql) {
        throw DatabaseError(std::string("the board's database could not ") + what + ": " + sqlite3_errmsg(db_) + " (" +
                            sql.substr(0, 80) + ")");
    }
    sqlite3* db_ = nullptr;
};

// --- PostgreSQL: one connection per thread; `?` becomes `$1`, `$2`, … and every value goes
// as text, which the server reads by the column's type.
class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(const std::string& conninfo) {
        conn_ = PQconnectdb(conninfo.c_str());
        // A failed connection still yields an object holding the message, and PQfinish accepts
        // null, so both cases share this path.
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string e = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw DatabaseError("cannot reach the board's PostgreSQL database: " + e);
        }
        script("SET client_min_messages = warning");
    }
    ~PostgresDatabase() override { PQfinish(conn_); }
    Kind kind() const override { return Kind::Postgres; }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        std::string numbered;
        int n = 0;
        // "name = ? AND id < ?" becomes "name = $1 AND id < $2". Quotes are not looked at, so a
        // literal question mark inside a statement would be numbered as a parameter too.
        for (char c : sql) {
            if (c == '?') numbered += "$" + std::to_string(++n);
            else numbered += c;
        }
        // Sized in full beforehand: the pointers in values lead into these strings, which must not
        // move before the call. A null pointer is how libpq is told NULL.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (std::holds_alternative<std::nullptr_t>(params[i])) values[i] = nullptr;
            else {
                if (auto* v = std::get_if<std::int64_t>(&params[i])) texts[i] = std::to_string(*v);
                else texts[i] = std::get<std::string>(params[i]);
                values[i] = texts[i].c_str();
            }
        }
        // With no types given the server infers each one from its place in the statement, and the
        // final 0 asks for results as text, the form Row expects.
        PGresult* res = PQexecParams(conn_, numbered.c_str(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{res};
        const ExecStatusType s = PQresultStatus(res);
        // Statements without rows answer COMMAND_OK, SELECT and RETURNING answer TUPLES_OK. A null
        // result counts as a fatal error, so it ends here as well.
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw DatabaseError("the board's database refused: " + std::string(PQerrorMessage(conn_)) + " (" + sql.substr(0, 80) + ")");
        std::vector<Row> rows;
        const int count = PQntuples(res), cols = PQnfields(res);
        for (int i = 0; i < count; ++i) {
            Row r;
            for (int c = 0; c < cols; ++c) {
                // PQgetvalue gives an empty string for NULL, so only PQgetisnull can tell the two
                // apart.
                if (PQgetisnull(res, i, c)) r.columns.emplace_back();
                else r.columns.emplace_back(std::string(PQgetvalue(res, i, c), std::size_t(PQgetlength(res, i, c))));
            }
            rows.push_back(std::move(r));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        // PQexec accepts several statements in one text and stops at the first that fails; its
        // answer is the result of the last one run.
        PGresult* res = PQexec(conn_, sql.c_str());
        const ExecStatusType s = PQresultStatus(res);
        std::string e = PQerrorMessage(conn_);
        PQclear(res);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw DatabaseError("the board's database refused: " + e + " (" + sql.substr(0, 80) + ")");
    }

    // No lock is taken here: writers of different rows go on side by side, and workOne() locks the
    // row it needs itself.
    void beginWrite() override { script("BEGIN"); }

private:
    PGconn* conn_ = nullptr;
};

}  // namespace

// rfind with position 0 tests for a prefix. "sqlite:" is 7 characters, so "sqlite:board.sqlite"
// opens the path board.sqlite, while a PostgreSQL URL goes to libpq whole.
std::unique_ptr<Database> openDatabase(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteDatabase>(url.substr(7));
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return std::make_unique<PostgresDatabase>(url);
    throw DatabaseError("the board's database is sqlite:PATH or postgresql://…, not " + url);
}

}  // namespace tc::board
