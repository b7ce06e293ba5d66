#include "host_config.hpp"

#include <ini.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "denta/session.hpp"
#include "rt/text.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace host {
namespace {

std::string where(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// One key of the file: where it goes and how wide it may be once in Windows-1252.
struct Key {
  std::size_t width = 0;  // 0: not a text of the suite (a number, a path): kept as written
  std::function<void(HostConfig&, const std::string&)> store;
};

Key text(std::size_t width, std::string HostConfig::*field) {
  return {width, [field](HostConfig& c, const std::string& v) { c.*field = v; }};
}

const std::map<std::string, std::map<std::string, Key>>& schema() {
  static const std::map<std::string, std::map<std::string, Key>> keys{
      {"glo",
       {{"usuario", text(GLO::USUARIO.capacity(), &HostConfig::usuario)},
        {"grupo", text(GLO::GRUPO.capacity(), &HostConfig::grupo)},
        {"compania", text(GLO::COMPANIA.capacity(), &HostConfig::compania)},
        {"boton", text(1, &HostConfig::boton)},
        {"qvaria", {0, [](HostConfig& c, const std::string& v) {
                      if (!parseNumber(v, c.qvaria)) throw std::invalid_argument("not a whole number");
                    }}}}},
      {"wek",
       {{"aplicacion", text(12, &HostConfig::aplicacion)},
        {"usuario", text(WEK::USUARIO.capacity(), &HostConfig::wekUsuario)},
        {"grupo", text(4, &HostConfig::wekGrupo)},
        {"paso", text(1, &HostConfig::paso)},
        {"proceso", text(25, &HostConfig::proceso)},
        {"ocultaarbol", text(WEK::OCULTAARBOL.capacity(), &HostConfig::ocultaArbol)},
        {"cnfopcion", text(60, &HostConfig::cnfOpcion)}}},
      {"menu",
       {{"request", {0, [](HostConfig& c, const std::string& v) {
                       unsigned n = 0;
                       if (!parseNumber(v, n) || n > 255) throw std::invalid_argument("not a number from 0 to 255");
                       c.request = static_cast<BYTE>(n);
                     }}}}},
      {"rights",
       {{"file", text(0, &HostConfig::rightsFile)},
        {"store", text(0, &HostConfig::rightsStore)},
        {"server", text(0, &HostConfig::rightsServer)},
        {"seed", text(0, &HostConfig::rightsSeed)}}},
  };
  return keys;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Parse {
  HostConfig config;
  int line = 0;  // the line the reader handed over last
  int errorLine = 0;
  std::string error;
  FILE* file = nullptr;
};

char* readLine(char* buffer, int size, void* stream) {
  auto* parse = static_cast<Parse*>(stream);
  char* got = std::fgets(buffer, size, parse->file);
  if (got) ++parse->line;
  return got;
}

int onValue(void* user, const char* section, const char* name, const char* value) {
  auto* parse = static_cast<Parse*>(user);
  auto fail = [parse](std::string what) {
    if (parse->error.empty()) {
      parse->errorLine = parse->line;
      parse->error = std::move(what);
    }
    return 0;
  };
  const std::string sectionName = lower(section);
  const auto known = schema().find(sectionName);
  if (known == schema().end()) return fail("unknown section [" + std::string(section) + "]");
  const auto key = known->second.find(lower(name));
  if (key == known->second.end()) return fail("unknown key '" + std::string(name) + "' in [" + sectionName + "]");
  const std::string converted = rt::fromUtf8(value);
  if (key->second.width > 0 && converted.size() > key->second.width) {
    return fail("[" + sectionName + "] " + name + " is longer than " + std::to_string(key->second.width) +
                " characters");
  }
  try {
    key->second.store(parse->config, key->second.width > 0 ? converted : std::string(value));
  } catch (const std::invalid_argument& bad) {
    return fail("[" + sectionName + "] " + name + ": '" + value + "' is " + bad.what());
  }
  return 1;
}

void checkRights(const HostConfig& c) {
  const int named = !c.rightsFile.empty() + !c.rightsStore.empty() + !c.rightsServer.empty();
  if (named == 0)
    throw ConfigError(c.file, 0, "no rights file named ([rights] file, store or server = ...)");
  if (named > 1) throw ConfigError(c.file, 0, "[rights] names more than one of file, store and server");
  if (!c.rightsSeed.empty() && c.rightsStore.empty())
    throw ConfigError(c.file, 0, "[rights] seed is only for a store file ([rights] store = ...)");
  // Never echoed: the value may hold the very password it must not.
  if (!c.rightsServer.empty() && wek40::conninfoHoldsPassword(c.rightsServer))
    throw ConfigError(c.file, 0,
                      "[rights] server must not hold a password (libpq takes it from PGPASSWORD or "
                      "~/.pgpass)");
}

}  // namespace

wek40::StoreName rightsStoreOf(const HostConfig& c) {
  if (!c.rightsServer.empty()) return {wek40::StoreKind::Server, c.rightsServer};
  return {wek40::StoreKind::File, c.rightsStore};
}

ConfigError::ConfigError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(where(file, line) + ": " + what) {}

HostConfig loadHostConfig(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) throw ConfigError(path, 0, "cannot be read");
  Parse parse;
  parse.file = file.get();
  parse.config.file = path;
  const int failed = ini_parse_stream(&readLine, &parse, &onValue, &parse);
  if (failed != 0) {
    if (failed > 0 && failed == parse.errorLine) throw ConfigError(path, failed, parse.error);
    if (failed > 0) throw ConfigError(path, failed, "not a '[section]' or 'key = value' line");
    throw ConfigError(path, 0, "cannot be read");
  }
  checkRights(parse.config);
  for (std::string* named : {&parse.config.rightsFile, &parse.config.rightsStore, &parse.config.rightsSeed}) {
    if (!named->empty() && std::filesystem::path(*named).is_relative())
      *named = (std::filesystem::path(path).parent_path() / *named).lexically_normal().string();
  }
  return parse.config;
}

void applySession(const HostConfig& c) {
  GLO::USUARIO = c.usuario;
  GLO::GRUPO = c.grupo;
  GLO::COMPANIA = c.compania;
  GLO::BOTON = c.boton;
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, c.qvaria);
  WEK::APLICACION = c.aplicacion;
  WEK::USUARIO = c.wekUsuario;
  WEK::GRUPO = c.wekGrupo;
  WEK::PASO = c.paso;
  WEK::PROCESO = c.proceso;
  WEK::OCULTAARBOL = c.ocultaArbol;
  WEK::CNFOPCION = c.cnfOpcion;
  if (!c.rightsFile.empty()) {
    wek40::loadRightsFile(c.rightsFile);
  } else {
    if (!c.rightsSeed.empty()) wek40::createStoreFileFrom(c.rightsSeed, c.rightsStore);
    wek40::loadRightsStore(rightsStoreOf(c));
  }
}

void setMenuRequest(BYTE request) { denta::GlobalRequest() = request; }

}  // namespace host
