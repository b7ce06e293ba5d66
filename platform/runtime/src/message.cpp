#include <string>

#include "rt/backend.hpp"
#include "rt/thread.hpp"

namespace rt {

int MESSAGE(std::string_view text, std::string_view caption, int icon, int buttons,
            int defaultButton, int style) {
  // A box asked while the process ends would hold the end: none is shown.
  if (shuttingDown()) return 0;
  MessageRequest request;
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.icon = icon;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  request.style = style;
  request.thread = THREAD();
  return backend()->message(request);
}

}  // namespace rt
