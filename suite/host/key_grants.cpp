#include "key_grants.hpp"

#include <iostream>

#include "exit_codes.hpp"
#include "input_error.hpp"
#include "menu_options.hpp"
#include "output.hpp"
#include "rights_changes.hpp"
#include "rt/printable.hpp"
#include "rt/text.hpp"
#include "sign_on.hpp"
#include "wl/ini_reader.hpp"

namespace host {
namespace {

std::string shown(const std::string& text1252) { return rt::printable(rt::toUtf8(text1252)); }

// What was asked for but needed no change.
int unchanged(const wek40::RightsChange& c, bool revoking) {
  if (revoking) {
    printError(rt::toUtf8(c.user) + " does not hold " + rt::toUtf8(c.key) + ": nothing was revoked");
    return exitFailed;
  }
  std::cout << "no change: " << shown(c.user) << " holds " << shown(c.key) << " with " << c.after << '\n';
  return std::cout.flush() ? exitDone : exitFailed;
}

// A key that no option of the menu asks for is most likely mistyped: refused,
// unless the administrator says it is meant (a key of another module).
void checkKnownKey(const Options& o) {
  if (o.anyKey) return;
  // A key that is no Windows-1252 text is refused with the other words' faults.
  const auto key = wl::exactlyIn1252(o.keyWords.front());
  if (key && !MenuOptions::fromModule().knowsKey(*key))
    throw InputError("no option of the menu asks for the key '" + o.keyWords.front() +
                     "': give --any-key to take it all the same");
}

}  // namespace

int changeKey(const Options& o, const wek40::StoreName& store, GrantingUser admin, CommandEnd& end, int signalFd) {
  const bool revoking = o.mode == Mode::Revoke;
  const wek40::KeyGrant grant{o.modeFile, o.keyWords.front(), {o.keyWords.begin() + 1, o.keyWords.end()}};
  wek40::checkKeyGrant(grant, revoking);
  checkKnownKey(o);
  // The prompt turns the echo off: a signal waits until it is back on, then
  // ends the command before anything is written. The change is one transaction:
  // a signal during it waits until it has committed and been told.
  auto held = end.hold();
  if (!admin.password && store.kind == wek40::StoreKind::File) {
    admin.password = askPasswordTerminal(admin.user, signalFd);
    if (end.pending()) end.endForSignal(std::move(held), "nothing was changed");
    if (!admin.password) throw InputError("no password (set KOVE_PASSWORD)");
  }
  const wek40::Administrator asking{
      wek40::callerNow(admin.user, revoking ? "kove-host --revoke" : "kove-host --grant"),
      admin.password.value_or(""), admin.policy};
  wek40::RightsChange change;
  try {
    change = revoking ? wek40::revokeKey(store, asking, grant) : wek40::grantKey(store, asking, grant);
  } catch (const wek40::SignOnRefusedError& e) {
    printError("sign-on refused" + (admin.user.empty() ? std::string() : " for " + rt::toUtf8(admin.user)) + ": " +
               e.what());
    return exitSignOnRefused;
  } catch (const wek40::NotSecurityAdministratorError& e) {
    printError(e.what());
    return exitSignOnRefused;
  }
  int code = exitDone;
  if (change.before == change.after) {
    code = unchanged(change, revoking);
  } else if (!(std::cout << changeLine(change) << '\n' << std::flush)) {
    code = exitFailed;
  }
  if (end.pending()) end.endForSignal(std::move(held), "it came after the change was made");
  return code;
}

}  // namespace host
