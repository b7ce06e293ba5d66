#include <string>

#include "rt/backend.hpp"
#include "rt/thread.hpp"

namespace rt {
namespace {

MessageRequest requestOf(std::string_view text, std::string_view caption, int icon, int buttons,
                         int defaultButton) {
  MessageRequest request;
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.icon = icon;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  request.thread = THREAD();
  return request;
}

int ask(const MessageRequest& request) {
  // A box asked while the process ends would hold the end: none is shown.
  if (shuttingDown()) return 0;
  return backend()->message(request);
}

}  // namespace

int MESSAGE(std::string_view text, std::string_view caption, int icon, int buttons,
            int defaultButton, int style) {
  MessageRequest request = requestOf(text, caption, icon, buttons, defaultButton);
  request.style = style;
  return ask(request);
}

int ERRORMESSAGE(std::string_view sentence, std::string_view detail, std::string_view caption, int icon,
                 int buttons, int defaultButton) {
  MessageRequest request = requestOf(sentence, caption, icon, buttons, defaultButton);
  request.detail = std::string(detail);
  return ask(request);
}

}  // namespace rt
