// The board's database: one small interface over SQLite (the embedded default, a file beside
// the server) and PostgreSQL (a board shared by several machines). Statements are written once
// with `?` for each parameter; values go in and come out as text or whole numbers, so the same
// statement runs on both. Replays are text (a board takes only printable ASCII), so no
// statement needs a binary column.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tc::board {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

// A row of a result: each column as the database's text, or nothing for NULL.
struct Row {
    std::vector<std::optional<std::string>> columns;
    const std::optional<std::string>& operator[](std::size_t i) const { return columns.at(i); }
    std::string text(std::size_t i) const { return columns.at(i).value_or(""); }
    std::int64_t number(std::size_t i) const;
    bool null(std::size_t i) const { return !columns.at(i).has_value(); }
};

class Database {
public:
    enum class Kind { Sqlite, Postgres };
    virtual ~Database() = default;
    virtual Kind kind() const = 0;
    // Runs one statement; answers its rows (none for a statement that returns none).
    virtual std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // Several statements with no parameters, as a migration holds them.
    virtual void script(const std::string& sql) = 0;
    // A transaction that writes: on SQLite the write lock is taken at once, so two writers
    // never both read before either writes.
    virtual void beginWrite() = 0;
    void commit() { script("COMMIT"); }
    void rollback() { script("ROLLBACK"); }
};

// Opens `sqlite:PATH` or a PostgreSQL connection string (`postgresql://…`, `postgres://…`).
std::unique_ptr<Database> openDatabase(const std::string& url);

// A transaction that is rolled back unless committed, so an exception leaves nothing half-done.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db) : db_(db) { db_.beginWrite(); }
    ~WriteTransaction() {
        if (!done_) try {
                db_.rollback();
            } catch (...) {
            }
    }
    void commit() {
        db_.commit();
        done_ = true;
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace tc::board
