#pragma once
// The choice list a shown-to-all scene opens in a multiplayer game, made
// from the same arguments as an event script's choice list.
//
// Interim: no choice is shared yet (no choice events, queue or host rule):
// it is the local choice list, and every one made is appended to `created`
// while a test has set it.

#include "mining/ui/Choice.hpp"

namespace mining::network {

class NetworkChoice : public ui::Choice {
 public:
  RT_CLASS(NetworkChoice)

  NetworkChoice(const rt::Ref<rt::Object>& container, const rt::String& section, const rt::Ref<rt::DynArray>& ids,
                const rt::Ref<rt::DynArray>& functions, double width = 80, bool dark = true, bool closeable = true,
                double xAlign = 0.5, double yAlign = 0.5, int32_t columns = 1, bool autoSelect = true);

  // The choices made, oldest first, while set (null: not recorded).
  static rt::Ref<rt::Array<rt::Ref<NetworkChoice>>> created;
};

}  // namespace mining::network
