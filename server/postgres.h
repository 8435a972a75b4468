// postgres.h — a thin, exception-free layer over one libpq connection.
//
// Every value travels as a parameter of a prepared statement, in text form;
// no SQL is ever built from input. A statement is a named constant
// (`PgStatement`) that each connection prepares the first time it runs it.
//
//   auto conn = PgConnection::Connect(uri, &error);
//   static constexpr PgStatement kById{"account_by_id", "SELECT email FROM accounts WHERE id = $1"};
//   PgResult r = conn->Run(kById, PgParams().Add(id));
//   if (!r.Ok()) { ... r.Error() ... } else if (r.Rows() == 1) email = r.Text(0, 0);
//
// One connection must be used by one thread at a time (the store hands
// connections out exclusively). Error texts carry the SQLSTATE and the
// server's primary message, never the DETAIL part (which quotes the values
// of a row) and never the connection URI.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct pg_conn;
struct pg_result;

namespace spl::server {

struct PgStatement {
  const char* name;  // unique per statement text
  const char* sql;
};

// Parameter values in order ($1, $2, ...); nullopt is NULL.
class PgParams {
 public:
  PgParams& Add(std::string_view text) {
    values_.emplace_back(std::string(text));
    return *this;
  }
  PgParams& Add(const char* text) { return Add(std::string_view(text)); }
  PgParams& Add(const std::string& text) { return Add(std::string_view(text)); }
  PgParams& Add(std::int64_t value) {
    values_.emplace_back(std::to_string(value));
    return *this;
  }
  PgParams& Add(int value) { return Add(static_cast<std::int64_t>(value)); }
  PgParams& Add(const std::optional<std::int64_t>& value) {
    if (value) return Add(*value);
    return AddNull();
  }
  PgParams& Add(const std::optional<std::string>& value) {
    if (value) return Add(std::string_view(*value));
    return AddNull();
  }
  PgParams& AddNull() {
    values_.emplace_back(std::nullopt);
    return *this;
  }
  const std::vector<std::optional<std::string>>& Values() const { return values_; }

 private:
  std::vector<std::optional<std::string>> values_;
};

// A one-dimensional array value in PostgreSQL's text form ({"a","b",NULL}),
// bound as one parameter that the statement casts ($1::bigint[]). Every
// element is quoted and escaped, so any text travels unchanged.
class PgArray {
 public:
  PgArray& Add(std::string_view text);
  PgArray& Add(std::int64_t value) { return Add(std::string_view(std::to_string(value))); }
  PgArray& Add(const std::optional<std::int64_t>& value) { return value ? Add(*value) : AddNull(); }
  PgArray& AddNull();
  std::string Text() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

class PgResult {
 public:
  PgResult() = default;
  PgResult(pg_result* result, std::string connectionError);
  PgResult(PgResult&& other) noexcept;
  PgResult& operator=(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult();

  // The command ran (with or without rows).
  bool Ok() const;
  int Rows() const;
  std::string Text(int row, int column) const;  // "" for NULL
  std::int64_t Int64(int row, int column) const;  // 0 for NULL or not a number
  bool Bool(int row, int column) const;           // "t" (or a non-zero number)
  bool IsNull(int row, int column) const;
  // Rows changed by INSERT, UPDATE or DELETE.
  std::int64_t Affected() const;
  // The five-character SQLSTATE of a failure ("23505"), or "" when the
  // server sent none (a lost connection).
  std::string SqlState() const;
  bool IsUniqueViolation() const { return SqlState() == "23505"; }
  // Deadlock or serialization failure: the transaction may simply be run again.
  bool IsRetryable() const;
  std::string Error() const;

 private:
  pg_result* result_ = nullptr;
  std::string connectionError_;
};

class PgConnection {
 public:
  // Nullptr (with `*error`) when the server cannot be reached or refuses.
  static std::unique_ptr<PgConnection> Connect(const std::string& uri, std::string* error);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs SQL text without parameters (may hold several statements).
  PgResult Exec(const char* sql);
  // Runs a prepared statement, preparing it on first use.
  PgResult Run(const PgStatement& statement, const PgParams& params);

  // Connected and outside any transaction: fit to be handed out again.
  bool Reusable() const;

 private:
  explicit PgConnection(pg_conn* conn) : conn_(conn) {}
  std::string ConnectionError() const;

  pg_conn* conn_;
  std::unordered_set<const PgStatement*> prepared_;
};

// The URI without its password ("postgresql://user@host/db"), for messages.
std::string RedactedUri(std::string_view uri);
// True when the URI carries a password (in the user part or as a parameter).
bool UriHasPassword(std::string_view uri);

}  // namespace spl::server
