#pragma once
// A network event whose every answer a test sets: its code, whether it is
// deflated, blocks sends, throws or is invalid, and a body of a chosen size
// (a value, a length and that many bytes; `silent` writes no body at all).
// It records what it executed and which event the handling slot named
// while it did.

#include <climits>
#include <string>
#include <vector>

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Throw.hpp"

namespace nettest {

class ProbeEvent : public mining::network::event::NetworkEvent {
 public:
  RT_CLASS(ProbeEvent)

  // -1 throws in execute, -2 is invalid.
  static constexpr int32_t kThrows = -1;
  static constexpr int32_t kInvalid = -2;

  static inline int32_t code = 250;
  static inline bool packed = false;
  static inline bool blocks = false;
  static inline bool silent = false;
  // The most bytes its deflated body may inflate to.
  static inline size_t cap = kMaxBody;
  static inline int shouldForwardCalls = 0;
  static inline std::vector<int32_t> executed;
  static inline std::vector<NetworkEvent*> slots;
  static void reset() {
    code = 250;
    packed = blocks = silent = false;
    cap = kMaxBody;
    shouldForwardCalls = 0;
    channel = 0;
    executed.clear();
    slots.clear();
  }

  ProbeEvent() = default;
  explicit ProbeEvent(int32_t v, int32_t extra = 0) : value(v), padding(extra) {}

  int32_t value = 0;
  int32_t padding = 0;

  int32_t getCode() const override { return code; }
  void execute(mining::network::IConnection*) override {
    executed.push_back(value);
    slots.push_back(handling.get());
    if (value == kThrows) rt::throwString("probe failed");
  }
  void write(const rt::Ref<rt::io::Output>& out, const mining::network::event::Users&) override {
    if (silent) return;
    out->writeInt32(value);
    out->writeInt32(padding);
    for (int32_t i = 0; i < padding; ++i) out->writeByte((i * 7) & 0x7F);
  }
  void read(const rt::Ref<rt::io::Input>& in, const mining::network::event::Users&) override {
    value = in->readInt32();
    padding = in->readInt32();
    if (padding < 0 || padding > (1 << 24)) rt::throwString("Bad padding");
    for (int32_t i = 0; i < padding; ++i) in->readByte();
  }
  bool isValid() override { return value != kInvalid; }
  bool compress() const override { return packed; }
  size_t maxInflated() const override { return cap; }
  bool blockSendEvents() const override { return blocks; }
  bool shouldForward() const override {
    ++shouldForwardCalls;
    return true;
  }
  // "dan" never gets a probe.
  bool sendTo(const rt::String& user) const override { return user != rt::String("dan"); }
  // The channel of this event when set, else `channel` for all.
  int32_t route = kAnyRoute;
  static constexpr int32_t kAnyRoute = INT32_MIN;
  int32_t getChannel(const rt::String&, const mining::network::event::Users&) override {
    return route != kAnyRoute ? route : channel;
  }
  static inline int32_t channel = 0;
};

}  // namespace nettest
