#pragma once
// The node record of the menu tree. The help generator receives MenuTree whole, so
// the record is the one it reads.
#include "modules/hup.hpp"

using QPRC = Hup::MenuNode;
