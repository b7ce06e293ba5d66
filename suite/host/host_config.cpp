/*
 * Turns the host's ini file into a checked HostConfig and puts it into effect. loadHostConfig
 * feeds each line to a Reader, which looks section and key up in schema() and lets the Key found
 * store the value; the checks that span several keys (checkRights, settleUser) run once the whole
 * file is read. applySession then sets the session and loads the rights, except those of a server,
 * which loadSignedOnRights fetches after the sign-on because they need the password.
 */
#include "host_config.hpp"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "denta/session.hpp"
#include "rt/user_folders.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"
#include "wl/ini_reader.hpp"

namespace host {
namespace {

std::string where(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

// True only when the whole text is the number: "12x" stops at the x and is refused, as are an
// empty text, a leading blank or plus sign and a value too large for T. After a false, out may
// still have changed ("12x" leaves 12 in it), so callers throw rather than go on with it.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// One key of the file: where it goes and how wide it may be once in Windows-1252.
struct Key {
  std::size_t width = 0;  // 0: not a text of the suite (a number, a path): kept as written
  // Refuses a bad value with std::invalid_argument, whose text must complete the sentence "'40x'
  // is ..." that Reader::take builds.
  std::function<void(HostConfig&, const std::string&)> store;
};

Key text(std::size_t width, std::string HostConfig::*field) {
  return {width, [field](HostConfig& c, const std::string& v) { c.*field = v; }};
}

// A key of [glo] or [wek]: the session's values are one part of the configuration.
Key text(std::size_t width, std::string denta::SessionValues::*field) {
  return {width, [field](HostConfig& c, const std::string& v) { c.session.*field = v; }};
}

// A time of the lockout, in seconds (at most a year).
Key seconds(std::chrono::seconds wek40::SignOnPolicy::*field) {
  return {0, [field](HostConfig& c, const std::string& v) {
            unsigned n = 0;
            if (!parseNumber(v, n) || n == 0 || n > 31536000)
              throw std::invalid_argument("not a number of seconds from 1 to 31536000");
            c.signOn.*field = std::chrono::seconds(n);
          }};
}

// The file's whole vocabulary, section then key, in lower case because Reader looks names up
// through lower(). Built once and not changed after, so the iterator Reader keeps into it stays
// valid.
const std::map<std::string, std::map<std::string, Key>>& schema() {
  static const std::map<std::string, std::map<std::string, Key>> keys{
      {"glo",
       {{"usuario", text(GLO::USUARIO.capacity(), &denta::SessionValues::usuario)},
        {"grupo", text(GLO::GRUPO.capacity(), &denta::SessionValues::grupo)},
        {"compania", text(GLO::COMPANIA.capacity(), &denta::SessionValues::compania)},
        {"boton", text(GLO::BOTON.capacity(), &denta::SessionValues::boton)},
        {"qvaria", {0, [](HostConfig& c, const std::string& v) {
                      if (!parseNumber(v, c.session.qvaria)) throw std::invalid_argument("not a whole number");
                    }}}}},
      {"wek",
       {{"aplicacion", text(WEK::APLICACION.capacity(), &denta::SessionValues::aplicacion)},
        {"usuario", text(WEK::USUARIO.capacity(), &denta::SessionValues::wekUsuario)},
        {"grupo", text(WEK::GRUPO.capacity(), &denta::SessionValues::wekGrupo)},
        {"paso", text(WEK::PASO.capacity(), &denta::SessionValues::paso)},
        {"proceso", text(WEK::PROCESO.capacity(), &denta::SessionValues::proceso)},
        {"ocultaarbol", text(WEK::OCULTAARBOL.capacity(), &denta::SessionValues::ocultaArbol)},
        {"cnfopcion", text(WEK::CNFOPCION.capacity(), &denta::SessionValues::cnfOpcion)}}},
      {"menu",
       {{"request", {0, [](HostConfig& c, const std::string& v) {
                       // Parsed as unsigned so that the range is tested before narrowing: 256 cast
                       // straight to a BYTE would become 0.
                       unsigned n = 0;
                       if (!parseNumber(v, n) || n > 255) throw std::invalid_argument("not a number from 0 to 255");
                       c.request = static_cast<BYTE>(n);
                     }}}}},
      {"rights",
       {{"file", text(0, &HostConfig::rightsFile)},
        {"store", text(0, &HostConfig::rightsStore)},
        {"server", text(0, &HostConfig::rightsServer)},
        {"seed", text(0, &HostConfig::rightsSeed)},
        {"seedpassword", text(0, &HostConfig::seedPassword)}}},
      {"signon",
       {{"deny", {0, [](HostConfig& c, const std::string& v) {
                    // A number out of range is already stored when this throws, but the load ends
                    // there and that configuration is not returned.
                    if (!parseNumber(v, c.signOn.deny) || c.signOn.deny == 0 || c.signOn.deny > 1000)
                      throw std::invalid_argument("not a number from 1 to 1000");
                  }}},
        {"interval", seconds(&wek40::SignOnPolicy::interval)},
        {"unlock", seconds(&wek40::SignOnPolicy::unlock)}}},
  };
  return keys;
}

std::string lower(std::string s) {
  // tolower needs the value of an unsigned char; a UTF-8 byte above 127 would be negative where
  // char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes the file's lines one by one; throws ConfigError at the line that is wrong.
class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) { config_.file = path; }

  void take(const wl::IniLine& line) {
    if (line.kind == wl::IniLine::Kind::Section) {
      // Naming a section again goes back to it; seen_ still catches a key set in both places.
      section_ = schema().find(lower(line.name));
      if (section_ == schema().end()) fail(line, "unknown section [" + line.name + "]");
      return;
    }
    // section_ starts at end(), so this catches a key that comes before the first section.
    if (section_ == schema().end()) fail(line, "'" + line.name + "' outside a section");
    const std::string& sectionName = section_->first;
    const std::string name = lower(line.name);
    const auto key = section_->second.find(name);
    if (key == section_->second.end()) fail(line, "unknown key '" + line.name + "' in [" + sectionName + "]");
    // Made of the lower-cased names, so Usuario and usuario under [glo] are one setting.
    const std::string setting = "[" + sectionName + "] " + name;
    // Which of two values was meant cannot be told.
    if (const auto [first, added] = seen_.try_emplace(setting, line.number); !added)
      fail(line, setting + " is set twice (first at line " + std::to_string(first->second) + ")");
    std::string value = line.value;
    // The width is tested after the conversion, when one byte is one character: "Muñoz" is 6 bytes
    // in UTF-8 but 5 here, and fits a width of 5.
    if (key->second.width > 0) {
      auto converted = wl::exactlyIn1252(line.value);
      if (!converted) fail(line, setting + " is not UTF-8 or holds a character that Windows-1252 lacks");
      if (converted->size() > key->second.width)
        fail(line, setting + " is longer than " + std::to_string(key->second.width) + " characters");
      value = std::move(*converted);
    }
    try {
      key->second.store(config_, value);
    } catch (const std::invalid_argument& bad) {
      fail(line, setting + ": '" + line.value + "' is " + bad.what());
    }
  }

  // Moves the configuration out, so it must be the last use of the Reader; the && makes the caller
  // say so with std::move.
  HostConfig config() && { return std::move(config_); }

 private:
  [[noreturn]] void fail(const wl::IniLine& line, const std::string& what) const {
    throw ConfigError(path_, line.number, what);
  }

  // A reference: the string given to the constructor must outlive the Reader.
  const std::string& path_;
  HostConfig config_;
  std::map<std::string, std::map<std::string, Key>>::const_iterator section_ = schema().end();
  std::map<std::string, int> seen_;  // "[section] key" -> its line
};

void checkRights(const HostConfig& c) {
  // Each term is 1 for a non-empty value, so a key left empty counts as not named; store and
  // server together give 2 and are refused.
  const int named = !c.rightsFile.empty() + !c.rightsStore.empty() + !c.rightsServer.empty();
  if (named == 0)
    throw ConfigError(c.file, 0, "no rights file named ([rights] file, store or server = ...)");
  if (named > 1) throw ConfigError(c.file, 0, "[rights] names more than one of file, store and server");
  if (!c.rightsSeed.empty() && c.rightsStore.empty())
    throw ConfigError(c.file, 0, "[rights] seed is only for a store file ([rights] store = ...)");
  if (!c.seedPassword.empty() && c.rightsSeed.empty())
    throw ConfigError(c.file, 0, "[rights] seedpassword is only for a seed ([rights] seed = ...)");
  // Never echoed: the value may hold the very password it must not.
  if (!c.rightsServer.empty() && wek40::conninfoHoldsPassword(c.rightsServer))
    throw ConfigError(c.file, 0,
                      "[rights] server must not hold a password or sslpassword (the password is the "
                      "signed-on user's, or in ~/.pgpass)");
}

// The user who signs on is the user of both GLO and WEK.
void settleUser(HostConfig& c) {
  denta::SessionValues& s = c.session;
  if (!s.usuario.empty() && !s.wekUsuario.empty() && !wek40::sameUser(s.usuario, s.wekUsuario))
    throw ConfigError(c.file, 0, "[glo] usuario and [wek] usuario name two different users");
  // With one user given, the other takes its value; with both, each keeps its own spelling; with
  // neither, both stay empty, which applySession refuses for a server.
  if (s.usuario.empty()) s.usuario = s.wekUsuario;
  if (s.wekUsuario.empty()) s.wekUsuario = s.usuario;
}

}  // namespace

wek40::StoreName rightsStoreOf(const HostConfig& c) {
  // With [rights] file configured this would give a File store with an empty name, so callers must
  // rule that case out first, as applySession does.
  if (!c.rightsServer.empty()) return {wek40::StoreKind::Server, c.rightsServer};
  return {wek40::StoreKind::File, c.rightsStore};
}

ConfigError::ConfigError(const std::string& file, int line, const std::string& what)
    : InputError(where(file, line) + ": " + what) {}

std::string findHostConfig(const std::optional<std::string>& given) {
  if (given) return *given;
  // An empty KOVE_CONFIG counts as unset.
  if (const char* named = std::getenv("KOVE_CONFIG"); named && *named) return named;
  const std::filesystem::path userFolder = rt::suiteFolder(rt::configHome());
  std::string looked = "KOVE_CONFIG unset";
  for (const std::filesystem::path& candidate :
       {userFolder.empty() ? userFolder : userFolder / "kove.ini", std::filesystem::path(systemConfigFile)}) {
    // Without a user folder the list holds an empty path, skipped here, instead of a kove.ini
    // relative to the current folder.
    if (candidate.empty()) continue;
    std::error_code ec;
    // With the error_code form, a place that cannot be examined counts as absent instead of
    // throwing, and the search goes on.
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
    looked += ", " + candidate.string();
  }
  throw InputError("no configuration found (" + looked + "): give --config FILE");
}

HostConfig loadHostConfig(const std::string& path) {
  Reader reader(path);
  try {
    wl::readIniFile(path, [&reader](const wl::IniLine& line) { reader.take(line); });
  } catch (const wl::IniError& e) {
    // Gives the ini reader's own faults the form of the others; what Reader::take throws is a
    // ConfigError already.
    throw ConfigError(path, e.line(), e.reason());
  }
  HostConfig config = std::move(reader).config();
  checkRights(config);
  settleUser(config);
  // The server is a conninfo, not a path, and is left out. In /etc/kove/kove.ini, "../rights.txt"
  // becomes /etc/rights.txt, worked out on the text alone without following links. An empty name
  // must stay empty, since applySession tells by it which kind of rights was named.
  for (std::string* named : {&config.rightsFile, &config.rightsStore, &config.rightsSeed}) {
    if (!named->empty() && std::filesystem::path(*named).is_relative())
      *named = (std::filesystem::path(path).parent_path() / *named).lexically_normal().string();
  }
  return config;
}

void applySession(const HostConfig& c) {
  denta::startSession(c.session);
  if (!c.rightsFile.empty()) {
    wek40::loadRightsFile(c.rightsFile);
  } else if (!c.rightsServer.empty()) {
    // The server's rights come with the sign-on, which needs the password
    // (loadSignedOnRights); never as the role libpq would choose.
    if (c.session.usuario.empty())
      throw ConfigError(c.file, 0, "a rights server needs the user who signs on ([glo] usuario)");
  } else {
    // checkRights leaves a store file as the only case here. The seed goes first, so that a store
    // made from it is there for the load that follows.
    if (!c.rightsSeed.empty()) wek40::createStoreFileFrom(c.rightsSeed, c.rightsStore, c.seedPassword);
    wek40::loadRightsStore(rightsStoreOf(c));
  }
}

void loadSignedOnRights(const HostConfig& c, const std::string& password) {
  // settleUser has filled usuario, so a file that sets only [wek] usuario signs on here too.
  if (!c.rightsServer.empty())
    wek40::loadRightsStore({wek40::StoreKind::Server, c.rightsServer, {c.session.usuario, password}});
}

void setMenuRequest(BYTE request) { denta::GlobalRequest() = request; }

}  // namespace host
