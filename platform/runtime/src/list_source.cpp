#include "rt/list_source.hpp"

namespace rt {

ListSource::~ListSource() = default;

}  // namespace rt
