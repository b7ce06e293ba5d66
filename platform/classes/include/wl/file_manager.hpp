#pragma once
// The access object of one data file; reports its errors to an error manager.
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace wl {

class ErrorClass;

class KOVE_API FileManager {
 public:
  FileManager() = default;
  explicit FileManager(std::string_view name) : name_(name) {}
  void SetErrors(ErrorClass& errors) { errors_ = &errors; }
  ErrorClass* Errors() const { return errors_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  ErrorClass* errors_ = nullptr;
};

}  // namespace wl
