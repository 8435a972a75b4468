/*
 * Runs SQL over one libpq connection and wraps each answer in a `PgResult` that owns the libpq
 * result. `Connect` yields a connection or an error text; `Run` prepares a statement on its first
 * use and then executes it with text parameters. Failures travel as values: callers check `Ok` and
 * then read rows, or the SQLSTATE and message. The accessors fall back to empty or zero for a
 * failed result. The URI helpers find the password in a connection URI so that messages can leave
 * it out.
 */
#include "server/postgres.h"

#include <libpq-fe.h>

#include <charconv>

namespace spl::server {

namespace {

// SQLSTATE classes whose primary message may quote a value: 22 data
// exceptions ("invalid input syntax for type integer: ...").
bool MessageMayQuoteValues(std::string_view state) { return state.starts_with("22"); }

// libpq ends its messages with a newline, which would break up a line they are embedded in. Null
// becomes "".
std::string Trimmed(const char* text) {
  std::string out = text != nullptr ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

PgResult::PgResult(pg_result* result, std::string connectionError)
    : result_(result), connectionError_(std::move(connectionError)) {}

PgResult::PgResult(PgResult&& other) noexcept
    : result_(other.result_), connectionError_(std::move(other.connectionError_)) {
  // Ownership moves with the pointer; leaving it in `other` would make both destructors clear the
  // same result.
  other.result_ = nullptr;
}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
  if (this != &other) {
    if (result_ != nullptr) PQclear(result_);
    result_ = other.result_;
    connectionError_ = std::move(other.connectionError_);
    other.result_ = nullptr;
  }
  return *this;
}

PgResult::~PgResult() {
  if (result_ != nullptr) PQclear(result_);
}

bool PgResult::Ok() const {
  if (result_ == nullptr) return false;
  ExecStatusType status = PQresultStatus(result_);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A failed result counts as having no rows, which makes `IsNull` true for row 0 onwards and so
// gives `Text` and `Int64` their fallback values.
int PgResult::Rows() const { return Ok() ? PQntuples(result_) : 0; }

bool PgResult::IsNull(int row, int column) const {
  return row >= Rows() || column >= PQnfields(result_) || PQgetisnull(result_, row, column) != 0;
}

std::string PgResult::Text(int row, int column) const {
  if (IsNull(row, column)) return {};
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgResult::Int64(int row, int column) const {
  if (IsNull(row, column)) return 0;
  const char* text = PQgetvalue(result_, row, column);
  const char* end = text + PQgetlength(result_, row, column);
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text, end, value);
  // The whole text must be a number that fits: "12" gives 12, while "12a", "1.5" and an
  // overflowing value give 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

bool PgResult::Bool(int row, int column) const {
  std::string text = Text(row, column);
  return text == "t" || Int64(row, column) != 0;
}

std::int64_t PgResult::Affected() const {
  if (!Ok()) return 0;
  // libpq reports the count as text, and as "" for commands that have none, such as BEGIN; parsing
  // then fails and leaves 0.
  const char* text = PQcmdTuples(result_);
  std::int64_t value = 0;
  std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return value;
}

std::string PgResult::SqlState() const {
  if (result_ == nullptr) return {};
  const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
  return state != nullptr ? state : "";
}

bool PgResult::IsRetryable() const {
  std::string state = SqlState();
  // 40001 is a serialization failure and 40P01 a detected deadlock.
  return state == "40001" || state == "40P01";
}

std::string PgResult::Error() const {
  if (result_ == nullptr) return connectionError_.empty() ? "no result" : connectionError_;
  std::string state = SqlState();
  if (state.empty()) return connectionError_.empty() ? "no result" : connectionError_;
  std::string text = "SQLSTATE " + state;
  // A 22P02 error therefore reads just "SQLSTATE 22P02", while a 23505 is followed by the server's
  // message.
  if (!MessageMayQuoteValues(state)) {
    text += ": " + Trimmed(PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY));
  }
  return text;
}

PgArray& PgArray::Add(std::string_view text) {
  // A size above 1 means that an element already follows the opening brace, so a comma is due.
  if (text_.size() > 1) text_ += ',';
  text_ += '"';
  for (char c : text) {
    // Quotes and backslashes are the two characters with a meaning inside a quoted element: a"b is
    // written as "a\"b".
    if (c == '"' || c == '\\') text_ += '\\';
    text_ += c;
  }
  text_ += '"';
  return *this;
}

PgArray& PgArray::AddNull() {
  if (text_.size() > 1) text_ += ',';
  // Unquoted on purpose: "NULL" in quotes would be the four-letter text.
  text_ += "NULL";
  return *this;
}

std::unique_ptr<PgConnection> PgConnection::Connect(const std::string& uri, std::string* error) {
  pg_conn* conn = PQconnectdb(uri.c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    if (error != nullptr) {
      *error = "cannot connect to PostgreSQL at " + RedactedUri(uri) + ": " +
               (conn != nullptr ? Trimmed(PQerrorMessage(conn)) : std::string("out of memory"));
    }
    // A failed attempt still returns an object that must be freed, after its message has been read
    // above.
    if (conn != nullptr) PQfinish(conn);
    return nullptr;
  }
  // Server notices (for example "relation already exists, skipping") are not ours to print.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  return std::unique_ptr<PgConnection>(new PgConnection(conn));
}

PgConnection::~PgConnection() { PQfinish(conn_); }

std::string PgConnection::ConnectionError() const { return Trimmed(PQerrorMessage(conn_)); }

PgResult PgConnection::Exec(const char* sql) {
  pg_result* result = PQexec(conn_, sql);
  return PgResult(result, result == nullptr ? ConnectionError() : std::string());
}

PgResult PgConnection::Run(const PgStatement& statement, const PgParams& params) {
  // Keyed by the address of the statement object, so that object must outlive the connection. A
  // second object with the same name would be prepared again, which the server refuses as a
  // duplicate. Prepared statements survive a rollback, so an entry stays valid afterwards.
  if (!prepared_.contains(&statement)) {
    PgResult prepared(PQprepare(conn_, statement.name, statement.sql, 0, nullptr), {});
    if (!prepared.Ok()) {
      // Without a SQLSTATE the server did not refuse the statement, so the connection's own
      // message is returned instead.
      return prepared.SqlState().empty() ? PgResult(nullptr, ConnectionError())
                                         : std::move(prepared);
    }
    prepared_.insert(&statement);
  }
  std::vector<const char*> values;
  values.reserve(params.Values().size());
  // The pointers borrow from `params`, which outlives the blocking call below. A null pointer is
  // sent as SQL NULL.
  for (const auto& value : params.Values()) values.push_back(value ? value->c_str() : nullptr);
  pg_result* result = PQexecPrepared(conn_, statement.name, static_cast<int>(values.size()),
                                     values.data(), nullptr, nullptr, 0);
  return PgResult(result, result == nullptr ? ConnectionError() : std::string());
}

bool PgConnection::Reusable() const {
  // The idle check also turns away a connection whose transaction is open or has failed, since the
  // next user would inherit it.
  return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

namespace {

// The authority part of a URI "scheme://authority/...": [begin, end).
std::pair<std::size_t, std::size_t> Authority(std::string_view uri) {
  std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return {0, 0};
  std::size_t begin = scheme + 3;
  std::size_t end = uri.find_first_of("/?", begin);
  if (end == std::string_view::npos) end = uri.size();
  return {begin, end};
}

}  // namespace

bool UriHasPassword(std::string_view uri) {
  auto [begin, end] = Authority(uri);
  std::string_view authority = uri.substr(begin, end - begin);
  // The last '@' ends the user part, so a colon after it belongs to the port: "user@host:5432"
  // holds no password.
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos) {
    return true;
  }
  std::size_t query = uri.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = uri.substr(query + 1);
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    if (rest.substr(0, amp).starts_with("password=")) return true;
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return false;
}

std::string RedactedUri(std::string_view uri) {
  auto [begin, end] = Authority(uri);
  std::string out(uri.substr(0, begin));
  std::string_view authority = uri.substr(begin, end - begin);
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view user = authority.substr(0, at);
    out += user.substr(0, user.find(':'));
    out += authority.substr(at);
  } else {
    out += authority;
  }
  std::string_view path = uri.substr(end);
  std::size_t query = path.find('?');
  out += path.substr(0, query);
  if (query == std::string_view::npos) return out;
  // Keep the parameters, with the value of a password masked.
  std::string_view rest = path.substr(query + 1);
  out += '?';
  bool first = true;
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    if (!first) out += '&';
    first = false;
    out += part.starts_with("password=") ? std::string_view("password=***") : part;
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return out;
}

}  // namespace spl::server
