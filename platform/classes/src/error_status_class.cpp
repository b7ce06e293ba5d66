/*
 * Holds the latest error as an id, a message and a file name, replaced or cleared together under
 * one lock; the getters take the same lock and return copies.
 */
#include "wl/error_class.hpp"

namespace wl {

void ErrorStatusClass::SetError(LONG id, std::string message, std::string file) {
  std::lock_guard lock(mutex_);
  id_ = id;
  message_ = std::move(message);
  file_ = std::move(file);
}

LONG ErrorStatusClass::ErrorId() const {
  std::lock_guard lock(mutex_);
  return id_;
}

std::string ErrorStatusClass::Message() const {
  std::lock_guard lock(mutex_);
  return message_;
}

std::string ErrorStatusClass::FileName() const {
  std::lock_guard lock(mutex_);
  return file_;
}

void ErrorStatusClass::Clear() {
  std::lock_guard lock(mutex_);
  id_ = 0;
  message_.clear();
  file_.clear();
}

}  // namespace wl
