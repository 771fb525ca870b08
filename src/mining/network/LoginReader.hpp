#pragma once
// What a joining game makes of the host's reliable messages while it logs in,
// as plain bytes in and steps out, with the bounds a hostile host meets. The
// network thread (ClientThread) feeds it each message in arrival order and
// acts on the steps; nothing here touches the game, the transport or a clock,
// so tests and the fuzzer drive it alone.
//
// Phases, in order:
//   Mods     the first message is the host's mod list: u16 length + UTF-8
//            keys, up to a length of FFFF, the end of the message or a key
//            that does not fit or is no UTF-8; after FFFF the login's nonce
//            (LoginSecret::kNonceBytes exactly, or none) and the host's
//            identity that a signature covers (LoginKey::kHostIdBytes
//            after the nonce, or none);
//   Answer   the answer to the name: deflated (inflating to at most
//            kMaxRecord bytes, else a breach) or plain; u16 81 first is the
//            player list, "np" the new-character request (the rest is the
//            player type), anything else a wrong version;
//   World    from the player list on, the messages wait here (take) and are
//            handed out one by one (next): area records (deflated: u16
//            length + the id in UTF-8, then the record) until the end marker
//            FF FF (with LoginSecret::kBytes of secret after it, or none),
//            which travels plain;
//   Events   after the end marker each message is one event, handed on as it
//            is.
// A message of exactly one byte is a refusal in every phase: the index of its
// key in Server.ERRORS.
//
// Bounds of the world: at most kMaxAreas records, each id once, kMaxWorld
// bytes inflated in all (each record also at most kMaxRecord), and at most
// kMaxWorld bytes of the host's messages waiting. A host that breaks one gets
// a Breach step (its text says what) and the reader drops what waits; so
// does a record whose id is not text.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mining::network {

class LoginReader {
 public:
  static constexpr size_t kMaxAreas = 1024;
  static constexpr size_t kMaxWorld = size_t(256) << 20;
  // The most one deflated message of the login inflates to (the stream
  // frame's limit, as for any received body).
  static constexpr size_t kMaxRecord = size_t(64) << 20;
  // The save version the player list starts with.
  static constexpr uint16_t kVersion = 81;
  // The new-character request's tag, "np" as a little-endian u16.
  static constexpr uint16_t kNewPlayer = 0x706E;

  enum class Phase { Mods, Answer, World, Events };

  struct Step {
    enum class Kind {
      // Nothing to act on (a message of the world waits).
      None,
      // `index`: the refusal's key index.
      Refusal,
      // `keys`: the host's mod keys; `bytes`: the login's nonce, or empty.
      ModList,
      // `text`: the player type asked for.
      NewPlayer,
      // `bytes` from `start` on: the players and the shared state.
      Players,
      // The answer is none of the above.
      BadVersion,
      // An area record: `text` its id, `bytes` from `start` on the record.
      Record,
      // The end marker: `bytes` from `start` on what follows it (the secret
      // or nothing).
      EndOfWorld,
      // `bytes`: one event message as it came.
      Event,
      // A bound broke: `text` says what the host sent.
      Breach,
      // A record too short to hold its id: `text` says so; it is left out.
      Malformed,
    };
    Kind kind = Kind::None;
    int32_t index = 0;
    std::set<std::string> keys;
    std::string text;
    std::vector<uint8_t> bytes;
    size_t start = 0;
    // For the mod list: the host's identity after its nonce, or empty.
    std::vector<uint8_t> hostId;
    // For a message taken into the world: it was the end marker.
    bool endMarker = false;
  };

  // Takes the host's next reliable message. Before the world the step comes
  // at once; in the world the message waits (None, or Breach when it breaks
  // a bound); after the world with nothing waiting it is the Event at once.
  Step take(std::vector<uint8_t> message);
  // The next message of the world, handled, or none when none waits or the
  // next is an area record and `roomForRecords` is false (what was parsed
  // has not been let go yet).
  std::optional<Step> next(bool roomForRecords);
  // Drops what waits (the join failed).
  void drop();

  Phase phase() const { return phase_; }
  size_t records() const { return records_; }
  size_t waiting() const { return world_.size(); }
  size_t waitingBytes() const { return waitingBytes_; }
  size_t worldBytes() const { return worldBytes_; }
  bool endArrived() const { return worldEnd_; }

  // Whether the message is the plain end marker.
  static bool isEndMarker(const std::vector<uint8_t>& m);
  // Whether n bytes are well-formed UTF-8.
  static bool validUtf8(const uint8_t* p, size_t n);

 private:
  Step breach(std::string what);
  Step readRecord(const std::vector<uint8_t>& m);
  Phase phase_ = Phase::Mods;
  std::deque<std::vector<uint8_t>> world_;
  size_t waitingBytes_ = 0;
  size_t worldBytes_ = 0;
  size_t records_ = 0;
  bool worldEnd_ = false;
  std::set<std::string> areaIds_;
};

}  // namespace mining::network
