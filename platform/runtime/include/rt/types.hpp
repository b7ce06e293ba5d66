#pragma once
#include <cstdint>

// The suite's scalar types, by their width.
using BYTE = std::uint8_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
