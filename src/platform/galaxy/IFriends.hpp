#pragma once
// The friends role: the signed-in user's own persona name and another
// user's, the rich presence other players' clients read, and the overlay's
// invitation dialog.

#include <optional>
#include <string>

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

class IFriends {
 public:
  virtual ~IFriends() = default;
  virtual std::string getPersonaName() = 0;
  virtual std::string getFriendPersonaName(GalaxyId user) = 0;
  // A key with no value (nullopt) is removed.
  virtual void setRichPresence(const std::string& key, const std::optional<std::string>& value) = 0;
  virtual void showOverlayInviteDialog(const std::string& connectionString) = 0;
};

}  // namespace platform::galaxy
