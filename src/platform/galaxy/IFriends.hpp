#pragma once
// The friends role; only the signed-in user's own persona name is used.

#include <string>

namespace platform::galaxy {

class IFriends {
 public:
  virtual ~IFriends() = default;
  virtual std::string getPersonaName() = 0;
};

}  // namespace platform::galaxy
