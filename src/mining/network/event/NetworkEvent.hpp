#pragma once
// The contract of every network event: a change one game of a session tells
// the others. An event knows its code, writes and reads its own body (no code,
// no length) against the session's user list, and tells the session how to
// carry it:
//   sendTo(user)      the host asks it per peer (on its network thread);
//   isValid()         after `read`; an invalid event is dropped silently;
//   compress()        the body travels deflated;
//   maxInflated()     the most bytes such a deflated body may inflate to,
//                     asked of the empty event before inflating: an event's
//                     fields are small (kMaxBody), the kinds that carry a
//                     whole record say more;
//   shouldForward()   the host passes it on at all;
//   forwardSelf()     the host sends a received one back to its sender too;
//   blockSendEvents() while it is handled, every send of this game is dropped
//                     (its replay must not be sent on again);
//   getChannel(..)    0 the reliable stream, negative one datagram, positive a
//                     sequenced channel whose low byte is the code.
// Every event can be made empty (the receiving game does) and `read` sets
// every field the other operations use. Bases leave `getCode` and `execute`
// to their subclasses: calling them throws "abstract method, must override".

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network {
class IConnection;
}

namespace mining::network::event {

// The session's user names in join order (the host first); events name a
// player by its index in it.
using Users = rt::Ref<rt::Array<rt::String>>;

class NetworkEvent : public rt::Object {
 public:
  RT_CLASS(NetworkEvent)

  virtual int32_t getCode() const;
  // Replays the change on this game (only called after `read` and when valid).
  // `connection` is the sending peer's on the host, the client on a joined
  // game, null for the host's own events.
  virtual void execute(IConnection* connection);
  virtual void write(const rt::Ref<rt::io::Output>& /*out*/, const Users& /*users*/) {}
  virtual void read(const rt::Ref<rt::io::Input>& /*in*/, const Users& /*users*/) {}
  virtual bool sendTo(const rt::String& /*user*/) const { return true; }
  virtual bool isValid() { return true; }
  virtual bool compress() const { return false; }
  // An ordinary event's body inflates to at most kMaxBody bytes; a whole
  // player's record to kMaxPlayerRecord; an area's, or a thing's that may
  // carry one (an interior), to kMaxAreaRecord (the stream's frame limit).
  static constexpr size_t kMaxBody = size_t(1) << 20;
  static constexpr size_t kMaxPlayerRecord = size_t(16) << 20;
  static constexpr size_t kMaxAreaRecord = size_t(64) << 20;
  virtual size_t maxInflated() const { return kMaxBody; }
  virtual bool shouldForward() const { return true; }
  virtual bool forwardSelf() const { return false; }
  virtual bool blockSendEvents() const { return false; }
  virtual int32_t getChannel(const rt::String& /*fromUser*/, const Users& /*users*/) { return 0; }

  // The event the session is reading, checking or executing right now (the
  // host's `Server.__handling_event`); null between events.
  static rt::Ref<NetworkEvent> handling;
  // Whether sends are dropped now: the event being handled blocks them.
  static bool sendsBlocked();

  // Makes an event the one being handled for its lifetime and restores the
  // previous one afterwards, also when an exception passes (so nested
  // handling keeps the outer event's slot).
  class Handling {
   public:
    explicit Handling(rt::Ref<NetworkEvent> event);
    ~Handling();
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

   private:
    rt::Ref<NetworkEvent> previous_;
  };

  // Replays the event on this game the way a received one is: when valid it
  // executes as the event being handled (true); false when invalid.
  bool run(IConnection* connection = nullptr);
  // The same for scripts: without a connection.
  bool replay() { return run(nullptr); }

  // The index of `user` in `users` as one byte: 255 when absent (or null).
  static int32_t userIndex(const Users& users, const rt::String& user);
  // The name at a read index, or null when the list is shorter.
  static rt::String userAt(const Users& users, int32_t index);
  // Throws "abstract method, must override".
  [[noreturn]] static void abstractMethod();
};

// The few events the host follows up after forwarding (the id requests): it
// calls `afterForward` with the sending peer's connection after the forward,
// whether or not that was posted.
class ServerNetworkEvent {
 public:
  virtual ~ServerNetworkEvent() = default;
  virtual void afterForward(IConnection* connection) = 0;
};

}  // namespace mining::network::event
