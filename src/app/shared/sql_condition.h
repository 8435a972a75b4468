// sql_condition.h — a WHERE clause with its values kept apart from the text.
//
// The question queries combine dates, block lists and categories into one
// condition. Values never become part of the SQL text: each `?` in `sql` is
// bound to the matching entry of `params`, so no value read from a database
// or a preference can change what the query does.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace spl {

using SqlValue = std::variant<std::int64_t, double, std::string>;

struct SqlCondition {
  std::string sql;               // empty: no WHERE clause
  std::vector<SqlValue> params;  // one per `?`, in order

  bool Empty() const { return sql.empty(); }

  // this AND other (either may be empty).
  SqlCondition And(const SqlCondition& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    SqlCondition c{sql + " AND " + other.sql, params};
    c.params.insert(c.params.end(), other.params.begin(), other.params.end());
    return c;
  }
};

}  // namespace spl
