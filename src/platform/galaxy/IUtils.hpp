#pragma once
// The utilities role: only the overlay's state is used.

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IUtils {
 public:
  virtual ~IUtils() = default;
  virtual OverlayState getOverlayState() = 0;
};

}  // namespace platform::galaxy
