#include "menu_launcher.hpp"

#include <atomic>

#include "denta/session.hpp"
#include "host_config.hpp"
#include "rt/definition.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "suite/contract.hpp"

namespace host {
namespace {

// START hands a thread nothing but a plain function, so the entry point and the
// request live here, set while a launcher lives: the host's one menu entry.
std::atomic<ModuleLibrary::TreeAppFn> entry{nullptr};
std::atomic<BYTE> menuRequest{0};
std::atomic<MenuLauncher::Ends*> menuEnds{nullptr};

// The menu holds its data off the stack; the host gives its thread room enough
// for the view's hand-offs as well.
constexpr std::size_t menuStackSize = 64 * 1024;

void runMenu() {
  const ModuleLibrary::TreeAppFn treeApp = entry.load();
  if (!treeApp) return;
  const BYTE request = menuRequest.load();
  setMenuRequest(request);
  if (MenuLauncher::Ends* ends = menuEnds.load()) ends->started(rt::THREAD(), request);
  treeApp();
  if (MenuLauncher::Ends* ends = menuEnds.load()) ends->record(rt::THREAD(), denta::GlobalResponse());
}

}  // namespace

MenuLauncher::MenuLauncher(ModuleLibrary::TreeAppFn treeApp, BYTE request) {
  menuRequest = request;
  menuEnds = &ends_;
  entry = treeApp;
}

MenuLauncher::~MenuLauncher() {
  stop();
  menuEnds = nullptr;
}

void MenuLauncher::stop() const { entry = nullptr; }

LONG MenuLauncher::open() const { return rt::START("Kove:TreeApp", &runMenu, menuStackSize); }

std::optional<BYTE> MenuLauncher::waitForEnd(LONG thread, std::chrono::milliseconds timeout) const {
  return ends_.wait(thread, timeout);
}

std::optional<BYTE> MenuLauncher::requestOf(LONG thread) const { return ends_.request(thread); }

void MenuLauncher::Ends::started(LONG thread, BYTE request) {
  std::lock_guard lock(mutex_);
  requests_[thread] = request;
}

std::optional<BYTE> MenuLauncher::Ends::request(LONG thread) {
  std::lock_guard lock(mutex_);
  const auto found = requests_.find(thread);
  return found == requests_.end() ? std::nullopt : std::optional(found->second);
}

void MenuLauncher::Ends::record(LONG thread, BYTE response) {
  {
    std::lock_guard lock(mutex_);
    responses_[thread] = response;
  }
  ended_.notify_all();
}

std::optional<BYTE> MenuLauncher::Ends::wait(LONG thread, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!ended_.wait_for(lock, timeout, [&] { return responses_.count(thread) != 0; })) return std::nullopt;
  return responses_.at(thread);
}

int menuField(std::string_view use) {
  const rt::WindowDef* def = rt::findDefinition(contract::menuDefinitionName, contract::menuWindowLabel);
  return def ? rt::fieldOf(*def, use) : 0;
}

int postToMenus(int code) {
  int reached = 0;
  for (int id : rt::openWindows(contract::menuWindowLabel)) {
    rt::Event e;
    e.code = code;
    if (rt::postEvent(id, e)) ++reached;
  }
  return reached;
}

}  // namespace host
