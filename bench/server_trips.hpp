#pragma once
// The round trips to a rights server that one menu opening costs, counted on a
// PostgreSQL cluster of the bench's own (server_menus.cpp, run by pg_virtualenv).
#include <optional>
#include <string>

namespace bench {

struct ServerTrips {
  double trips = 0;      // median per opening
  double questions = 0;  // the rights questions each opening asks: as many trips, asked one by one
  double mostTrips = 0;  // the largest count of one opening
};

// Nothing, said on stderr, when PostgreSQL is not installed or a run failed.
std::optional<ServerTrips> countServerTrips(const std::string& withPostgres, const std::string& serverMenus);

}  // namespace bench
