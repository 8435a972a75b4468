// store_rows.h — what the two stores share in reading their rows; included
// by sqlite_store*.cpp and pg_store*.cpp only.
#pragma once
#include "server/store.h"

// The account query's columns, the same text in both SQL dialects; a store
// appends its "WHERE ...". A macro, so that statement constants can be
// joined from it at compile time.
#define SPL_ACCOUNT_COLUMNS                                                                   \
  "SELECT a.id, a.email, a.email_pending, a.acc_type, a.password_hash, a.password_random,"  \
  " a.act_date, a.testgroup, p.sex, p.firstname, p.lastname, p.dob, p.street, p.zip, p.city," \
  " p.country, p.newsletter, p.complemented"                                                  \
  " FROM accounts a LEFT JOIN profiles p ON p.account_id = a.id "

namespace spl::server {

// The account of one row of SPL_ACCOUNT_COLUMNS; `text(i)` and `number(i)`
// read column i of that row.
template <typename Text, typename Number>
Account AccountFromRow(const Text& text, const Number& number) {
  Account a;
  a.id = number(0);
  a.email = text(1);
  a.emailPending = text(2);
  a.type = static_cast<int>(number(3));
  a.passwordHash = text(4);
  a.passwordRandom = number(5) != 0;
  a.activationDate = text(6);
  a.testGroup = text(7);
  a.profile.sex = text(8);
  a.profile.firstname = text(9);
  a.profile.lastname = text(10);
  a.profile.dob = text(11);
  a.profile.street = text(12);
  a.profile.zip = text(13);
  a.profile.city = text(14);
  a.profile.country = text(15);
  a.profile.newsletter = number(16) != 0;
  a.profile.complemented = number(17) != 0;
  return a;
}

// Tells the caller the outcome when it asked for it (`status` may be null).
inline void SetStatus(StoreStatus* status, StoreStatus value) {
  if (status != nullptr) *status = value;
}

}  // namespace spl::server
