#pragma once
// What a query filter of AABBTree answers for one candidate.

#include <cstdint>

namespace orvex::pack {

enum class HitBehavior : int32_t {
  SKIP = 0,              // go on
  INCLUDE = 1,           // append the datum to the results and go on
  INCLUDE_AND_STOP = 2,  // append the datum and end the query
  STOP = 3,              // end the query without appending
};

}  // namespace orvex::pack
