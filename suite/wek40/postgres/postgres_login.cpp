/*
 * Turns a conninfo and a sign-on into the keyword and value arrays that libpq connects with, and a
 * failed connection into the exception that fits it. The LoginParams constructor parses the
 * conninfo only to check it, then hands it on whole with the overriding parameters behind it. The
 * free holdsSecret makes the check for secrets alone. throwConnectionFailure goes by the wording
 * of the message, so the order of its tests decides which exception is thrown.
 */
#include "postgres_login.hpp"

#include <memory>
#include <string_view>

#include "denta/session.hpp"
#include "postgres_connection.hpp"
#include "postgres_text.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

struct FreeOptions {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, FreeOptions>;

// Null when the conninfo cannot be parsed. Callers test for that before valueOf, which reads
// through the pointer.
Options parsed(const std::string& conninfo) {
  char* error = nullptr;
  Options options(PQconninfoParse(conninfo.c_str(), &error));
  PQfreemem(error);  // it may quote the conninfo, which is never repeated
  return options;
}

// libpq's list names the options it knows and ends at a null keyword, so an option that was not
// set is found with a null value.
const char* valueOf(const Options& options, std::string_view keyword) {
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (keyword == o->keyword) return o->val;
  }
  return nullptr;
}

// Secrets come from the sign-on or ~/.pgpass, never from a configuration file.
bool holdsSecret(const Options& options) {
  return valueOf(options, "password") || valueOf(options, "sslpassword");
}

bool says(const std::string& words, std::string_view what) {
  return words.find(what) != std::string::npos;
}

}  // namespace

// A conninfo that cannot be parsed counts as holding a secret.
bool holdsSecret(const std::string& conninfo) {
  const Options options = parsed(conninfo);
  return !options || holdsSecret(options);
}

LoginParams::LoginParams(const std::string& conninfo, const ServerLogin& login)
    : user_(rt::toUtf8(login.user)) {
  // The conninfo itself is never repeated in a message: it may hold what it must not.
  const Options options = parsed(conninfo);
  if (!options) throw RightsStoreError("rights server: the connection string cannot be parsed");
  if (holdsSecret(options))
    throw RightsStoreError("rights server: the connection string must not hold a password or "
                           "sslpassword (the password is the signed-on user's, or in ~/.pgpass)");
  const char* named = valueOf(options, "user");
  if (!user_.empty() && named && user_ != named)
    throw RightsStoreError("rights server: the connection string names the user " +
                           std::string(named) + ", not the signed-on user " + user_);
  // Measured before the conversion to UTF-8, which may lengthen it.
  if (login.password.size() > GLO::PASSWORD.capacity())
    throw RightsStoreError("rights server: the password is longer than " +
                           std::to_string(GLO::PASSWORD.capacity()) + " characters");
  // Five is the most that the add calls below can reach. A sixth could move the strings and leave
  // values_ dangling.
  owned_.reserve(5);
  // Must come first: libpq expands it in place, and later keywords override what it set.
  add("dbname", conninfo);
  if (!user_.empty()) add("user", user_);
  if (!login.password.empty()) add("password", rt::toUtf8(login.password));
  add("client_encoding", "UTF8");
  add("fallback_application_name", "kove");
  // libpq reads the arrays up to a null keyword.
  keywords_.push_back(nullptr);
  values_.push_back(nullptr);
}

void LoginParams::add(const char* keyword, const std::string& value) {
  owned_.push_back(value);
  keywords_.push_back(keyword);
  values_.push_back(owned_.back().c_str());
}

void throwConnectionFailure(const PGconn* conn, const std::string& user) {
  const std::string words = serverWords(conn ? PQerrorMessage(conn) : "out of memory");
  const std::string who = user.empty() ? std::string("the login role") : user;
  // Tested before the search for FATAL: libpq itself reports the missing password, without a
  // severity, and it would pass for a server out of reach.
  if (conn && PQconnectionNeedsPassword(conn))
    throw ServerSignOnRefused("rights server: asks " + who + " for a password, and none was given: " + words);
  // A server that answered says so with the severity of its message; libpq's own
  // messages (no route, refused, no such host, timed out) carry none.
  if (!says(words, "FATAL:")) throw RightsStoreError("rights server cannot be reached: " + words);
  // A missing role and a missing database both say "does not exist"; the word before the quote
  // tells them apart.
  if (says(words, "authentication failed") || says(words, "no pg_hba.conf entry") ||
      (says(words, "role \"") && says(words, "does not exist")))
    throw ServerSignOnRefused("rights server: authentication failed for " + who + ": " + words);
  if (says(words, "database \"") && says(words, "does not exist"))
    throw RightsStoreError("rights server: the database does not exist: " + words);
  if (says(words, "permission denied"))
    throw RightsStoreError("rights server: permission denied to " + who + ": " + words);
  throw RightsStoreError("rights server refused the connection: " + words);
}

}  // namespace wek40
