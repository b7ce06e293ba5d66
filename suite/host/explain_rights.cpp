/*
 * Explains why the menu shows a user what it does, by letting the module decide and then matching
 * its decisions to the rights they rest on. explainRights settles user, group and source, loads
 * those rights and starts the session, and askTheMenu collects the module's decisions in an
 * Explanation. Evidence holds a separate reading of the same source and tells where a grant or
 * setting was made; explanationText joins the two. Rights and session must be in place before the
 * module is asked, since it answers from them. Names stay in Windows-1252 for comparing and become
 * UTF-8 for printing.
 */
#include "explain_rights.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "exit_codes.hpp"
#include "host_config.hpp"
#include "module_library.hpp"
#include "output.hpp"
#include "rights_report.hpp"
#include "rt/printable.hpp"
#include "rt/text.hpp"
#include "suite/menu_options.hpp"
#include "wek40/rights_store.hpp"

namespace host {
namespace {

using Row = std::vector<std::string>;

std::string utf8(std::string_view text1252) { return rt::printable(rt::toUtf8(text1252)); }

// A name from the command line in Windows-1252, whole or refused.
std::string nameIn1252(const std::string& utf8Name, const char* what, std::size_t most) {
  const std::optional<std::string> name = rt::fromUtf8(utf8Name);
  if (!name)
    throw InputError(std::string("the ") + what + " is not UTF-8 or holds a character that Windows-1252 lacks");
  if (rt::clip(*name).empty()) throw InputError(std::string("the ") + what + " is blank");
  // A name that is too long is refused rather than cut, since a cut name could be another user's
  // or group's. The size is that of the converted text, one byte a character: AÑO1 takes five
  // bytes in UTF-8 but four here, and so passes as a group.
  if (name->size() > most)
    throw InputError(std::string("the ") + what + " holds more than " + std::to_string(most) + " characters");
  return *name;
}

// Where the rights come from, and the session the menu would run under there.
struct Source {
  wek40::StoreName store;
  std::string textFile;  // a text rights file instead of a store
  std::string label;     // "store FILE", "server CONNINFO", "rights file FILE"
  denta::SessionValues session;
  BYTE request = 0;
};

Source sourceOf(const Options& o) {
  // With --store no configuration is read, so the session keeps its default values and the request
  // is 0; --group can still supply the group.
  if (!o.store.empty()) return {{wek40::StoreKind::File, o.store}, {}, "store " + o.store, {}, 0};
  const HostConfig config = loadHostConfig(findHostConfig(o.config));
  if (!config.rightsFile.empty())
    return {{}, config.rightsFile, "rights file " + config.rightsFile, config.session, config.request};
  // A server is read as the role libpq connects as: its grants and row-level
  // security decide what it may read.
  const wek40::StoreName store = rightsStoreOf(config);
  return {store, {}, (store.kind == wek40::StoreKind::Server ? "server " : "store ") + store.name, config.session,
          config.request};
}

std::string bytesOf(const wek40::StoreRights::Key& k) {
  return std::to_string(k.add) + ' ' + std::to_string(k.change) + ' ' + std::to_string(k.remove) + ' ' +
         std::to_string(k.viewOnly);
}

// " at line N" of a rights file; nothing for a store's row.
std::string lineOf(int line) { return line > 0 ? " at line " + std::to_string(line) : ""; }

// Where the answers the menu got come from.
class Evidence {
 public:
  // Drops the keys of other users, so that the later searches by key need not look at the user
  // again. Switches and controls stay whole, being looked up by procedure and group.
  Evidence(const std::string& user, wek40::StoreRights rights) : rights_(std::move(rights)) {
    std::erase_if(rights_.keys, [&](const auto& k) { return !wek40::sameUser(k.user, user); });
  }
  bool knowsUser() const { return !rights_.keys.empty(); }

  // As the menu's answer for a key: "granted at line 4, bytes 1 1 1 0", "not granted".
  std::string grant(std::string_view key, bool granted) const {
    // The menu's answer decides, and the rows only say where it comes from. If the menu says yes
    // but no row matches, the text is a bare "granted" without line or bytes.
    if (!granted) return "not granted";
    for (const auto& k : rights_.keys)
      if (rt::sameTextNoCase(k.key, key)) return "granted" + lineOf(k.line) + ", bytes " + bytesOf(k);
    return "granted";
  }

  std::string perOptionSwitch(std::string_view procedure) const {
    for (const auto& s : rights_.switches)
      if (rt::sameTextNoCase(s.procedure, procedure)) return s.line > 0 ? "set" + lineOf(s.line) : "set in the store";
    return "none set: the default";
  }

  std::string control(std::string_view control, std::string_view procedure, std::string_view group) const {
    for (const auto& c : rights_.controls)
      if (rt::sameTextNoCase(c.control, control) && rt::sameTextNoCase(c.procedure, procedure) &&
          rt::sameTextNoCase(c.group, group))
        return "set for the group" + lineOf(c.line);
    return "none set for the group: unrestricted";
  }

 private:
  wek40::StoreRights rights_;
};

// What the module decided, copied out while it is loaded.
struct Explanation {
  std::string menuKey;
  contract::MenuOpening opening{};
  struct Option {
    std::string branchKey, text, key;
    int depth = 0;
    bool checked = false;
    contract::OptionDecision decision{};
  };
  std::vector<Option> options;
  struct Control {
    std::string name, answer;
    bool checked = false;
    contract::ControlChoice choice{};
    bool hidden = false, disabled = false;
  };
  std::vector<Control> controls;
};

Explanation askTheMenu(BYTE request) {
  const ModuleLibrary module(ModuleLibrary::module());
  const auto explain = module.symbol<contract::ExplainMenuFn>(contract::explainMenuExport);
  Explanation e;
  contract::MenuKeys keys{};
  module.symbol<contract::MenuKeysFn>(contract::menuKeysExport)(keys);
  e.menuKey = keys.menu;
  // The lambdas capture nothing, so they can serve as plain function pointers; the Explanation
  // reaches them through the last member, &e, which comes back as c.
  const contract::MenuExplanationSink sink{
      [](const contract::MenuOpening& o, void* c) { static_cast<Explanation*>(c)->opening = o; },
      [](const contract::MenuOption& o, const contract::OptionDecision& d, void* c) {
        // A level may be negative; its size is the depth, so -2 and 2 both give depth 2.
        static_cast<Explanation*>(c)->options.push_back({std::string(o.branchKey), std::string(o.text),
                                                         std::string(o.key), o.level < 0 ? -o.level : o.level,
                                                         o.checked, d});
      },
      [](const contract::ControlDecision& d, void* c) {
        static_cast<Explanation*>(c)->controls.push_back(
            {std::string(d.control), std::string(d.answer), d.checked, d.choice, d.hidden, d.disabled});
      },
      &e};
  // The rows are kept in the order in which the module reports them, and explanationText numbers
  // them in that order.
  explain(request, sink);
  return e;
}

const char* choiceName(contract::ControlChoice c) {
  switch (c) {
    case contract::ControlChoice::Hidden:
      return "hidden";
    case contract::ControlChoice::Disabled:
      return "disabled";
    case contract::ControlChoice::DisabledOnChange:
      return "disabled on change";
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case contract::ControlChoice::Unrestricted:
      break;
  }
  return "unrestricted";
}

// Whether the user can sign on at all: a store file's own state, as the
// sign-on reads it; a server's and a rights file's are not ours to tell.
std::string signOnLine(const Source& source, const std::string& user) {
  std::string text = "sign-on: ";
  if (!source.textFile.empty()) return text + "not checked (a rights file holds no passwords)\n";
  if (source.store.kind == wek40::StoreKind::Server)
    return text + "the server's (the user signs on as a login role of it)\n";
  const wek40::SignOnState state = wek40::storeSignOnState(source.store, user);
  if (!state.passwordSet) return text + "refused, no password set (kove-host --set-password gives one)\n";
  if (!state.lockedUntil.empty())
    return text + "refused, password set, locked until " + state.lockedUntil + " UTC after failed sign-ons\n";
  return text + "password set, not locked\n";
}

std::string optionWhy(const Explanation::Option& o, const Evidence& report) {
  const contract::OptionDecision& d = o.decision;
  if (!d.branchGranted) return "its branch's key " + utf8(o.branchKey) + " is not granted";
  std::string why =
      o.branchKey.empty() ? "" : "branch key " + utf8(o.branchKey) + " " + report.grant(o.branchKey, true) + "; ";
  if (!o.checked) return why + "shown to every user of the menu";
  if (!d.asked) return why + "per-option checks off";
  return why + "key " + report.grant(o.key, d.granted);
}

std::string explanationText(const std::string& userUtf8, const std::string& group, const Source& source,
                            const Explanation& e, const Evidence& report) {
  const std::string& menuKey = e.menuKey;
  const contract::MenuOpening& m = e.opening;
  // Checks are on for '1' alone. A blank is shown as none, and another answer, such as '0', is
  // shown in quotes with the checks off.
  const bool checksOn = m.perOptionSwitch == '1';
  std::string text = "user " + rt::printable(userUtf8) + ", group " + (group.empty() ? "(none)" : utf8(group)) +
                     ", rights of " + rt::printable(source.label) + ", request " + std::to_string(source.request) +
                     '\n' + signOnLine(source, source.session.usuario);
  text += "menu " + utf8(menuKey) + ": " + (m.opens ? "opens" : "does not open") + ", key " +
          report.grant(menuKey, m.opens);
  if (m.opens)
    text += m.viewOnly ? " (A_ADI A_MOD A_BOR A_VERONLY: none, so it only views)" : " (A_ADI A_MOD A_BOR A_VERONLY)";
  text += '\n';
  const std::string switchAnswer =
      m.perOptionSwitch == ' ' ? "none" : '"' + utf8(std::string(1, m.perOptionSwitch)) + '"';
  text += std::string("per-option checks: ") + (checksOn ? "on" : "off") + " (LEERSPR " + utf8(menuKey) +
          " answers " + switchAnswer + ", " + report.perOptionSwitch(menuKey) + ")\n\n";

  std::vector<Row> rows{{"row", "shown", "depth", "option", "key", "why"}};
  int row = 0;
  for (const Explanation::Option& o : e.options) {
    // An option can be judged as shown although the menu does not open, so both must hold for a
    // yes. In that case the closed menu is put in front of the option's own reason, which would
    // otherwise seem to contradict the no.
    const bool shown = m.opens && o.decision.shown;
    std::string why = optionWhy(o, report);
    if (!m.opens && o.decision.shown) why = "the menu does not open; " + why;
    rows.push_back({std::to_string(++row), shown ? "yes" : "no", std::to_string(o.depth), utf8(o.text), utf8(o.key),
                    why});
  }
  text += alignedColumns(rows) + '\n';

  std::vector<Row> controls{{"control", "answer", "asks", "menu", "from"}};
  for (const Explanation::Control& c : e.controls) {
    // Hidden wins over disabled when both are set. If the menu does not open, the column holds a
    // dash instead.
    const char* done = c.hidden ? "hidden" : c.disabled ? "disabled" : "as it is";
    controls.push_back({utf8(c.name), c.checked ? '"' + utf8(c.answer) + '"' : "-", choiceName(c.choice),
                        m.opens ? done : "-",
                        c.checked ? report.control(c.name, menuKey, group)
                                  : "not asked: per-option checks off"});
  }
  return text + alignedColumns(controls);
}

}  // namespace

int explainRights(const Options& o) {
  const std::string user = nameIn1252(o.modeFile, "user name", 100);
  Source source = sourceOf(o);
  if (!o.group.empty()) source.session.wekGrupo = nameIn1252(o.group, "group", 4);
  // Both are set because startSession copies them to different variables, GLO::USUARIO and
  // WEK::USUARIO; a user that the configuration named is replaced.
  source.session.usuario = source.session.wekUsuario = user;

  const Evidence evidence(user, source.textFile.empty() ? wek40::storeRights(source.store)
                                                        : wek40::rightsFileRights(source.textFile));
  // Refused before the rights are loaded and the module is asked, so a mistyped name gives an
  // error and not a report full of refusals.
  if (!evidence.knowsUser())
    throw InputError(o.modeFile + " holds no key in " + source.label +
                     " (no such user, or one this connection may not read)");
  // The menu's questions are answered by these rights, as for a menu opening now.
  if (source.textFile.empty())
    wek40::loadRightsStore(source.store);
  else
    wek40::loadRightsFile(source.textFile);
  // Must come before askTheMenu, as it puts the user and group into the session variables that the
  // menu runs under.
  denta::startSession(source.session);
  const Explanation e = askTheMenu(source.request);

  // The flush forces the text out, so that a failed write, as on a full disk, shows in the
  // stream's state tested next.
  std::cout << explanationText(o.modeFile, source.session.wekGrupo, source, e, evidence) << std::flush;
  if (std::cout) return exitDone;
  printError(std::string("standard output: cannot be written: ") + std::strerror(errno));
  return exitFailed;
}

}  // namespace host
