#pragma once
// The state of one sequenced channel number of one channel set, for both
// directions.
//
// Outgoing: at most one message at a time (`current`). A newer write
// replaces it and the older one is never delivered. It is sent at the next
// update and resent every half second (strictly more than 0.5 s after the
// last send) until an acknowledgement of its `sequence` arrives. A message
// of more than 532 bytes goes out as fragments of 532 bytes, the last one
// shorter; at most 32 fragments (17,024 bytes), which the channel set checks
// before writing.
//
// Incoming: a message is handed up only when it is newer than the last one
// handed up (`lastSeen`, with 16-bit wrap-around: a step of 32768 or more
// counts as old), so the receiver sees an increasing, possibly gapped,
// sequence of the latest states. Fragments are gathered in `fragments` until
// all have arrived. Every accepted message, and every repeat of the last one
// (whose acknowledgement may have been lost), owes an acknowledgement, sent
// at the next update alone or inside the data going out then.
//
// Plain C++ state, used only by the network thread that owns the channel set.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "orvex/network/ChannelMessage.hpp"

namespace orvex::network {

class OrvexChannel {
 public:
  static constexpr int32_t kFragmentSize = 532;
  static constexpr int32_t kMaxFragments = 32;
  static constexpr double kResendSeconds = 0.5;

  // (bytes, pos, len, channel): one message handed up, bytes pos to
  // pos + len - 1 of `bytes`, valid only during the call.
  using Handler = std::function<void(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel)>;

  std::vector<uint8_t> current;  // the outstanding message, when hasCurrent
  bool hasCurrent = false;
  int32_t sequence = 0;  // of the latest outgoing message; the first one is 1
  int32_t lastSeen = 0;  // of the latest incoming message handed up
  double timestamp = 0;  // when current was last written or sent
  bool hasSent = false;
  bool hasAcked = true;  // false while an acknowledgement is owed
  std::vector<uint8_t> fragments;  // reassembly buffer: fragments_total x 532 bytes
  uint32_t seen_fragments = 0;     // bit i: fragment i has arrived
  int32_t fragments_sequence = -1;  // of the message being reassembled; -1 none
  int32_t fragments_total = 0;      // its fragment count
  int32_t last_fragment = 0;        // length of its final fragment

  // Makes a copy of `bytes` the outstanding message with the next sequence
  // number, due at the next update. The copy goes into the channel's own
  // buffer, which keeps its room from message to message.
  void write(std::span<const uint8_t> bytes);
  // Withdraws the outstanding message, which is then never sent again.
  void withdraw();

  // Appends to `out` (records from the thread's pool) the messages due now:
  // every fragment of the outstanding message when a send is due, else one
  // acknowledgement when one is owed, else nothing.
  void getMessages(int32_t channel, std::vector<ChannelMessage*>& out);
  // The same at the given clock reading (an update reads the clock once for
  // all its channels).
  void getMessages(int32_t channel, std::vector<ChannelMessage*>& out, double now);

  // Applies one incoming message. False when it was dropped because it
  // disagrees with the reassembly in progress (another fragment total for
  // the same sequence); the channel is then left as it was.
  bool read(const ChannelMessage& message, const Handler& handler);

  // Why a received fragment can never be part of a message this side would
  // send: null when it can, else the reason. A message with a total of 0 or
  // 1 is unfragmented and always taken whole.
  static const char* malformedFragment(const ChannelMessage& message);

  // An outgoing message is outstanding or an acknowledgement is owed.
  bool busy() const { return hasCurrent || !hasAcked; }

 private:
  void dropReassembly();
};

}  // namespace orvex::network
