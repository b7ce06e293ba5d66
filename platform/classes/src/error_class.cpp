#include "wl/error_class.hpp"

#include <cstdio>

#include "rt/journal.hpp"

namespace wl {

namespace {

// One write per line, so lines of different threads never interleave.
void writeToStderr(const std::string& line) {
  const std::string withBreak = line + '\n';
  std::fwrite(withBreak.data(), 1, withBreak.size(), stderr);
}

std::string formatLine(std::string_view procedure, std::string_view message,
                       std::string_view file) {
  std::string line;
  if (!procedure.empty()) {
    line.append(procedure).append(": ");
  }
  line.append(message);
  if (!file.empty()) {
    line.append(" [").append(file).append("]");
  }
  return line;
}

}  // namespace

ErrorClass::ErrorClass() = default;
ErrorClass::~ErrorClass() = default;

void ErrorClass::Init(ErrorStatusClass& status) {
  std::lock_guard lock(mutex_);
  status_ = &status;
}

ErrorStatusClass* ErrorClass::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void ErrorClass::SetProcedureName(std::string_view name) {
  std::lock_guard lock(mutex_);
  procedure_ = name;
}

std::string ErrorClass::GetProcedureName() const {
  std::lock_guard lock(mutex_);
  return procedure_;
}

void ErrorClass::SetSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void ErrorClass::Throw(LONG id, std::string_view message, std::string_view file) {
  // A message may quote what a user typed, a password included: an error never
  // carries a registered secret, neither in the status nor on the sink.
  const std::string masked = rt::journal().mask(message);
  ErrorStatusClass* status = nullptr;
  std::function<void(const std::string&)> sink;
  std::string line;
  {
    std::lock_guard lock(mutex_);
    status = status_;
    sink = sink_;
    line = formatLine(procedure_, masked, file);
  }
  if (status != nullptr) {
    status->SetError(id, masked, std::string(file));
  }
  // The sink runs without the lock, so it may call back into this object.
  if (sink) {
    sink(line);
  } else {
    writeToStderr(line);
  }
}

}  // namespace wl
