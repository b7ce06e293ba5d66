/*
 * Opens a window and blocks until its accept loop ends; the manager, declared after the window, is
 * destroyed before the window it was given.
 */
#include "denta/own_window.hpp"

#include <memory>
#include <utility>

#include "wl/window_manager.hpp"

namespace denta {

void runOwnWindow(std::string_view definition, std::string_view label,
                  std::vector<rt::Binding> bindings, std::string_view title) {
  const auto window = rt::Window::create(definition, label, std::move(bindings));
  if (!title.empty()) window->setTitle(title);
  const auto manager = std::make_unique<wl::WindowManager>();
  manager->Open(*window, nullptr);
  manager->Run();
}

}  // namespace denta
