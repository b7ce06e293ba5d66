#pragma once
// Process-wide session values: each single read or write is safe against other
// threads (no torn text), and no lock is held across steps.
#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "rt/text.hpp"
#include "rt/types.hpp"

namespace denta {

// A text of at most N-1 characters (null-terminated in the suite).
template <std::size_t N>
class SharedCString {
 public:
  std::string get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::string_view v) {
    std::lock_guard lock(mutex_);
    value_.assign(v.substr(0, v.size() < N - 1 ? v.size() : N - 1));
  }
  SharedCString& operator=(std::string_view v) {
    set(v);
    return *this;
  }
  static constexpr std::size_t capacity() { return N - 1; }

 private:
  mutable std::mutex mutex_;
  std::string value_;
};

// A STRING(N): blank-filled to N.
template <std::size_t N>
class SharedString {
 public:
  rt::String<N> get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::string_view v) {
    std::lock_guard lock(mutex_);
    value_ = v;
  }
  SharedString& operator=(std::string_view v) {
    set(v);
    return *this;
  }
  // Characters it holds.
  static constexpr std::size_t capacity() { return N; }

 private:
  mutable std::mutex mutex_;
  rt::String<N> value_;
};

class SharedByte {
 public:
  BYTE get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(BYTE v) {
    std::lock_guard lock(mutex_);
    value_ = v;
  }
  SharedByte& operator=(BYTE v) {
    set(v);
    return *this;
  }

 private:
  mutable std::mutex mutex_;
  BYTE value_ = 0;
};

// A record of N bytes read and written by field offset.
template <std::size_t N>
class SharedRecord {
 public:
  LONG longAt(std::size_t offset) const {
    std::lock_guard lock(mutex_);
    LONG v = 0;
    std::memcpy(&v, bytes_.data() + offset, sizeof v);
    return v;
  }
  void setLongAt(std::size_t offset, LONG v) {
    std::lock_guard lock(mutex_);
    std::memcpy(bytes_.data() + offset, &v, sizeof v);
  }
  static constexpr std::size_t size() { return N; }

 private:
  mutable std::mutex mutex_;
  std::array<unsigned char, N> bytes_{};
};

}  // namespace denta
