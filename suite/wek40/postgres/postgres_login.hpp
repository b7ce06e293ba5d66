#pragma once
// Signing on to the rights server: what a conninfo may say, the parameters handed
// to libpq, and a refused connection said as the server said it.
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "wek40/rights_store.hpp"

namespace wek40 {

// Keywords and values for PQconnectdbParams (expand_dbname on): the conninfo
// first, then what it may not decide: the user, the password, the encoding.
class LoginParams {
 public:
  // Throws RightsStoreError for a conninfo that cannot be parsed, holds a secret
  // or names another user, and for a password longer than the sign-on's field.
  LoginParams(const std::string& conninfo, const ServerLogin& login);

  const char* const* keywords() const { return keywords_.data(); }
  const char* const* values() const { return values_.data(); }
  // The login role, UTF-8 ("" when libpq chooses it).
  const std::string& user() const { return user_; }

 private:
  void add(const char* keyword, const std::string& value);

  std::string user_;
  std::vector<std::string> owned_;  // reserved up front: values_ points into it
  std::vector<const char*> keywords_;
  std::vector<const char*> values_;
};

bool holdsSecret(const std::string& conninfo);

// The failed connection's reason: whether the server was reached, and what it said.
[[noreturn]] void throwConnectionFailure(const PGconn* conn, const std::string& user);

}  // namespace wek40
