#pragma once
// The pool of reusable channel message records. Taking a record reuses the
// one at index `count` when the list is that long and appends a new one
// otherwise; setting `count` back to 0 makes every record reusable (a reused
// record keeps its old contents until its next `set`). The list never
// shrinks, so it grows to the largest number of messages in use at once and
// then allocates nothing more.
//
// Records keep their addresses while the pool grows, so a record taken
// earlier stays valid until `count` is reset. The channel layer keeps one
// pool per thread (OrvexChannels::__messages).

#include <cstdint>
#include <deque>

#include "orvex/network/ChannelMessage.hpp"

namespace orvex::network {

class ChannelMessages {
 public:
  std::deque<ChannelMessage> messages;
  int32_t count = 0;

  ChannelMessage& take() {
    if (static_cast<size_t>(count) == messages.size()) messages.emplace_back();
    return messages[static_cast<size_t>(count++)];
  }
};

}  // namespace orvex::network
