#pragma once
// A dig counter stored on another game (code 32): the counter's key and its
// full value after the change, so a newer update of a key carries all that
// an older one did. The receiving game stores it through the state's setter,
// which totals every dig counter and submits the score "tiles_mined" (also
// when the value did not change).
//
// Counters change at every dug tile, so they travel on sequenced channels,
// where only the newest pending message of a channel is delivered: the
// channel of a key is getHash(key) * 256 + the code (the receiver reads only
// the code in the low byte). Keys whose hashes agree would share a channel,
// and an update of one could then replace the other's before it was
// acknowledged, losing that key's value for good. So each hash channel
// belongs to the first key that took it on this game (per counter kind, for
// as long as the program runs), and any other key of that hash travels on the
// reliable stream instead: one key always keeps one road, so its updates
// stay in order and none is displaced. The receiver needs nothing new: a
// message on the reliable stream carries its code byte as any other.

#include <string>
#include <unordered_map>

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

class UpdateDigCount : public StateValueEvent {
 public:
  RT_CLASS(UpdateDigCount)
  static constexpr int32_t CODE = 32;

  UpdateDigCount() = default;
  UpdateDigCount(const rt::String& id, int32_t value) : StateValueEvent(id), value(value) {}

  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  int32_t getChannel(const rt::String& /*fromUser*/, const Users& /*users*/) override { return counterChannel(CODE, id); }

  // The sum of the key's UTF-8 bytes modulo 256 (0 for an empty or null key).
  static int32_t getHash(const rt::String& key);
  // The channel of a counter key of the kind `code` (32 dig, 33 kill): its
  // hash channel while it owns it, else 0 (the reliable stream; also for a
  // null key).
  static int32_t counterChannel(int32_t code, const rt::String& key);
  // Forgets which key owns which channel (tests).
  static void resetChannels();

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;

 private:
  // Hash channel -> the key that owns it; main thread only.
  static std::unordered_map<int32_t, std::string> owners_;
};

}  // namespace mining::network::event
