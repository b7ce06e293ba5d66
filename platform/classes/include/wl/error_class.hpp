#pragma once
// Error managers: ErrorStatusClass holds a thread's last error, ErrorClass reports
// errors on behalf of a procedure.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace wl {

class KOVE_API ErrorStatusClass {
 public:
  void SetError(LONG id, std::string message, std::string file = {});
  LONG ErrorId() const;
  std::string Message() const;
  std::string FileName() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  LONG id_ = 0;
  std::string message_, file_;
};

class KOVE_API ErrorClass {
 public:
  ErrorClass();
  virtual ~ErrorClass();
  void Init(ErrorStatusClass& status);
  ErrorStatusClass* Status() const;
  // The procedure the errors are reported for; omitted: none.
  void SetProcedureName(std::string_view name = {});
  std::string GetProcedureName() const;
  // Reports an error: stored in the status and handed to the sink (stderr unless set).
  virtual void Throw(LONG id, std::string_view message, std::string_view file = {});
  void SetSink(std::function<void(const std::string&)> sink);

 private:
  mutable std::mutex mutex_;
  ErrorStatusClass* status_ = nullptr;
  std::string procedure_;
  std::function<void(const std::string&)> sink_;
};

}  // namespace wl
