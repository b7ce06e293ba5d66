/*
 * Makes and checks password hashes with libsodium, which both functions start first. The hash text
 * carries its salt and cost, so checking a password needs nothing else stored.
 */
#include "password_hash.hpp"

#include <sodium.h>

#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

void startSodium() {
  // sodium_init is safe to call from several threads and more than once.
  if (sodium_init() < 0) throw RightsStoreError("the password library cannot start");
}

}  // namespace

std::string passwordHash(std::string_view password) {
  startSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw RightsStoreError("a password cannot be hashed: out of memory");
  return hash;
}

bool passwordMatches(const std::string& hash, std::string_view password) {
  startSodium();
  // crypto_pwhash_STRBYTES counts the terminating null, so a text this long cannot be a hash from
  // passwordHash.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace wek40
