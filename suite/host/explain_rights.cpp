#include "explain_rights.hpp"

#include <array>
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
  if (!name) throw InputError(std::string("the ") + what + " is not UTF-8 or holds a character that Windows-1252 lacks");
  if (rt::clip(*name).empty()) throw InputError(std::string("the ") + what + " is blank");
  if (name->size() > most)
    throw InputError(std::string("the ") + what + " holds more than " + std::to_string(most) + " characters");
  return *name;
}

// Where the rights come from, and the session the menu would run under there.
struct Source {
  wek40::StoreName store;
  std::string label;  // "store FILE", "server CONNINFO"
  denta::SessionValues session;
  BYTE request = 0;
};

Source sourceOf(const Options& o) {
  if (!o.store.empty()) return {{wek40::StoreKind::File, o.store}, "store " + o.store, {}, 0};
  const std::string file = findHostConfig(o.config);
  const HostConfig config = loadHostConfig(file);
  if (!config.rightsFile.empty()) throw ConfigError(file, 0, "names a rights file, not a store: give --store FILE");
  // A server is read as the role libpq connects as: its grants and row-level
  // security decide what it may read.
  const wek40::StoreName store = rightsStoreOf(config);
  return {store, (store.kind == wek40::StoreKind::Server ? "server " : "store ") + store.name, config.session,
          config.request};
}

// The user's keys as the store holds them, for saying where a grant comes from.
std::vector<wek40::StoreRights::Key> keysOf(const std::string& user, const wek40::StoreRights& rights) {
  std::vector<wek40::StoreRights::Key> keys;
  for (const auto& k : rights.keys)
    if (wek40::sameUser(k.user, user)) keys.push_back(k);
  return keys;
}

std::string bytesOf(const wek40::StoreRights::Key& k) {
  return std::to_string(k.add) + ' ' + std::to_string(k.change) + ' ' + std::to_string(k.remove) + ' ' +
         std::to_string(k.viewOnly);
}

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
  const contract::MenuExplanationSink sink{
      [](const contract::MenuOpening& o, void* c) { static_cast<Explanation*>(c)->opening = o; },
      [](const contract::MenuOption& o, const contract::OptionDecision& d, void* c) {
        static_cast<Explanation*>(c)->options.push_back({std::string(o.branchKey), std::string(o.text),
                                                         std::string(o.key), o.level < 0 ? -o.level : o.level,
                                                         o.checked, d});
      },
      [](const contract::ControlDecision& d, void* c) {
        static_cast<Explanation*>(c)->controls.push_back(
            {std::string(d.control), std::string(d.answer), d.checked, d.choice, d.hidden, d.disabled});
      },
      &e};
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
    case contract::ControlChoice::Unrestricted:
      break;
  }
  return "unrestricted";
}

class Report {
 public:
  Report(std::vector<wek40::StoreRights::Key> keys, const wek40::StoreRights& rights)
      : keys_(std::move(keys)), rights_(rights) {}

  // "granted, bytes 1 1 1 0", or "not granted".
  std::string grant(std::string_view key) const {
    for (const auto& k : keys_)
      if (rt::sameTextNoCase(k.key, key)) return "granted, bytes " + bytesOf(k);
    return "not granted";
  }

  std::string controlSource(const std::string& control, const std::string& procedure, const std::string& group) const {
    for (const auto& c : rights_.controls)
      if (rt::sameTextNoCase(c.control, control) && rt::sameTextNoCase(c.procedure, procedure) &&
          rt::sameTextNoCase(c.group, group))
        return "set for the group";
    return "none set for the group: unrestricted";
  }

 private:
  std::vector<wek40::StoreRights::Key> keys_;
  const wek40::StoreRights& rights_;
};

std::string optionWhy(const Explanation::Option& o, const Report& report) {
  const contract::OptionDecision& d = o.decision;
  if (!d.branchGranted) return "its branch's key " + utf8(o.branchKey) + " is not granted";
  std::string why = o.branchKey.empty() ? "" : "branch key " + utf8(o.branchKey) + " " + report.grant(o.branchKey) + "; ";
  if (!o.checked) return why + "shown to every user of the menu";
  if (!d.asked) return why + "per-option checks off";
  return why + "key " + report.grant(o.key);
}

std::string explanationText(const std::string& userUtf8, const std::string& group, const Source& source,
                            const Explanation& e, const Report& report) {
  const std::string& menuKey = e.menuKey;
  const contract::MenuOpening& m = e.opening;
  const bool checksOn = m.perOptionSwitch == '1';
  std::string text = "user " + rt::printable(userUtf8) + ", group " + (group.empty() ? "(none)" : utf8(group)) +
                     ", rights of " + rt::printable(source.label) + ", request " + std::to_string(source.request) +
                     '\n';
  text += "menu " + utf8(menuKey) + ": " + (m.opens ? "opens" : "does not open") + ", key " + report.grant(menuKey);
  if (m.opens) text += m.viewOnly ? " (A_ADI A_MOD A_BOR A_VERONLY: none, so it only views)" : " (A_ADI A_MOD A_BOR A_VERONLY)";
  text += '\n';
  const std::string switchAnswer = m.perOptionSwitch == ' ' ? "none" : '"' + utf8(std::string(1, m.perOptionSwitch)) + '"';
  text += std::string("per-option checks: ") + (checksOn ? "on" : "off") + " (LEERSPR " + utf8(menuKey) +
          " answers " + switchAnswer + ")\n\n";

  std::vector<Row> rows{{"row", "shown", "depth", "option", "key", "why"}};
  int row = 0;
  for (const Explanation::Option& o : e.options) {
    const bool shown = m.opens && o.decision.shown;
    std::string why = optionWhy(o, report);
    if (!m.opens && o.decision.shown) why = "the menu does not open; " + why;
    rows.push_back({std::to_string(++row), shown ? "yes" : "no", std::to_string(o.depth), utf8(o.text), utf8(o.key),
                    why});
  }
  text += alignedColumns(rows) + '\n';

  std::vector<Row> controls{{"control", "answer", "asks", "menu", "from"}};
  for (const Explanation::Control& c : e.controls) {
    const char* done = c.hidden ? "hidden" : c.disabled ? "disabled" : "as it is";
    controls.push_back({utf8(c.name), c.checked ? '"' + utf8(c.answer) + '"' : "-", choiceName(c.choice),
                        m.opens ? done : "-",
                        c.checked ? report.controlSource(c.name, menuKey, group)
                                  : "not asked: per-option checks off"});
  }
  return text + alignedColumns(controls);
}

}  // namespace

int explainRights(const Options& o) {
  const std::string user = nameIn1252(o.modeFile, "user name", 100);
  Source source = sourceOf(o);
  if (!o.group.empty()) source.session.wekGrupo = nameIn1252(o.group, "group", 4);
  source.session.usuario = source.session.wekUsuario = user;

  // The menu's questions are answered by the store, as for a menu opening now.
  const wek40::StoreRights rights = wek40::storeRights(source.store);
  std::vector<wek40::StoreRights::Key> keys = keysOf(user, rights);
  if (keys.empty())
    throw InputError(o.modeFile + " holds no key in " + source.label +
                     " (no such user, or one this connection may not read)");
  wek40::loadRightsStore(source.store);
  denta::startSession(source.session);
  const Explanation e = askTheMenu(source.request);
  const Report report(std::move(keys), rights);
  std::cout << explanationText(o.modeFile, source.session.wekGrupo, source, e, report) << std::flush;
  if (std::cout) return exitDone;
  printError(std::string("standard output: cannot be written: ") + std::strerror(errno));
  return exitFailed;
}

}  // namespace host
