// The per-thread file access objects, one per data file code.
#include "denta/access.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace denta {
namespace {

constexpr std::array<std::string_view, accessCount> codes{
#define DENTA_ACCESS(code) #code,
#include "denta/access_codes.inc"
#undef DENTA_ACCESS
};
static_assert(std::ranges::is_sorted(codes), "codes are looked up by binary search");
static_assert(std::ranges::adjacent_find(codes) == codes.end(), "each code once");

enum Index : std::size_t {
#define DENTA_ACCESS(code) index_##code,
#include "denta/access_codes.inc"
#undef DENTA_ACCESS
};

// Only a pointer lives in static TLS: threads started with small stacks pay for
// the 350 objects on the heap, and only once they use one.
thread_local std::unique_ptr<std::vector<wl::FileManager>> threadObjects;

std::vector<wl::FileManager>& objects() {
  if (!threadObjects) {
    auto made = std::make_unique<std::vector<wl::FileManager>>();
    made->reserve(accessCount);
    for (std::string_view code : codes) made->emplace_back(code);
    threadObjects = std::move(made);
  }
  return *threadObjects;
}

}  // namespace

std::span<const std::string_view> accessCodes() { return codes; }

wl::FileManager& accessObject(std::size_t i) { return objects().at(i); }

wl::FileManager* accessObject(std::string_view code) {
  const auto found = std::ranges::lower_bound(codes, code);
  if (found == codes.end() || *found != code) return nullptr;
  return &objects()[static_cast<std::size_t>(found - codes.begin())];
}

}  // namespace denta

namespace ACCESS {
#define DENTA_ACCESS(code) \
  wl::FileManager& code() { return denta::objects()[denta::index_##code]; }
#include "denta/access_codes.inc"
#undef DENTA_ACCESS
}  // namespace ACCESS
