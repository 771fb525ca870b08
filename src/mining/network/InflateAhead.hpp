#pragma once
// Received event messages on their way from a network thread to the main
// thread, with the deflated bodies of the kinds allowed megabytes (an area's
// record, an interior, an id request, a player's record) inflated on the
// network thread, so the main thread only parses. Each peer has one
// InflateAhead: its messages reach the main thread in arrival order; while
// more than kBudget inflated bytes of the peer wait there, the next messages
// wait here deflated (at most kMaxWaiting bytes of them, or take refuses),
// and pump hands them on as the main thread lets bodies go.
//
// On the host, each joined game's InflateAhead is made `fromJoinedGame`: a
// code only the host sends (EventAuthority's host-only rows) is refused
// there before its body is inflated (the message goes on without its body,
// marked `hostOnly`, so the main thread refuses it unread and counts it as
// the peer's failure), and the large kinds a joined game may send (its id
// requests: a world object's or a structure's record) inflate within
// kJoinedGameCap, not within the 64 MiB a host's area record may take.
//
// Which codes inflate ahead, and within which cap, the main thread publishes
// (publish, from the event table as a session starts, and note, as it
// handles each code); the main thread checks each body against its own
// answer again, so a table that changed meanwhile costs at most an
// inflation there (counted in mainInflations).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mining::network {

class InflateAhead {
 public:
  // Inflated bytes of one peer waiting for the main thread before the next
  // large body waits deflated.
  static constexpr size_t kBudget = size_t(64) << 20;
  // Deflated bytes of one peer waiting here at most.
  static constexpr size_t kMaxWaiting = size_t(64) << 20;
  // The most a large body from a joined game inflates to on the host. A
  // joined game's large kinds are its id requests, whose records play keeps
  // tiny (a furnace built 30 bytes inflated, a placed object 33 to 37; a
  // whole player's record, the largest body of a login, 1.6 KiB): the
  // ordinary body's 1 MiB leaves mods' records ample room and inflates and
  // parses within a frame, where a 64 MiB body took most of a second.
  static constexpr size_t kJoinedGameCap = size_t(1) << 20;

  struct Message {
    // As received: the code byte first on the stream, the body alone on a
    // sequenced channel.
    std::vector<uint8_t> bytes;
    // -1 for the stream, else the sequenced channel.
    int32_t channel = -1;
    // The body inflated (within `cap`), or why it did not inflate.
    std::optional<std::vector<uint8_t>> body;
    size_t cap = 0;
    std::string error;
    // A code only the host sends, from a joined game: refused unread (the
    // body is dropped here).
    bool hostOnly = false;
    // Lets the peer's budget go once the message is gone.
    std::shared_ptr<void> release;
  };
  using Post = std::function<void(Message)>;

  // `fromJoinedGame`: the host's reader of a joined game's messages.
  explicit InflateAhead(bool fromJoinedGame = false) : fromJoinedGame_(fromJoinedGame) {}

  // Whether the host refuses `code` from a joined game unread.
  static bool hostOnly(int32_t code);
  // The cap a large body of `code` inflates within ahead, for a joined
  // game's message on the host or for any other.
  static size_t capOf(int32_t code, bool fromJoinedGame);

  // Main thread: the codes whose bodies inflate ahead, from Server::events
  // (each empty event asked whether it is deflated and its cap).
  static void publish();
  // Main thread: what handling a message of `code` found of its kind.
  static void note(int32_t code, bool deflated, size_t cap);
  // The cap within which bodies of `code` inflate ahead, 0 for none.
  static size_t capOf(int32_t code);
  // Main thread: large bodies the main thread inflated itself.
  static inline size_t mainInflations = 0;

  // Network thread: hands the message on (prepared) at once, or keeps it
  // waiting behind others; false when too much waits already (the message
  // is dropped: the peer is to be ended).
  bool take(std::vector<uint8_t> bytes, int32_t channel, const Post& post);
  // Network thread: hands on what waits while the budget allows.
  void pump(const Post& post);
  size_t waiting() const { return pending_.size(); }
  size_t inFlight() const { return inFlight_->load(); }

  // The message prepared on this thread: a large kind's body inflated.
  static Message prepare(std::vector<uint8_t> bytes, int32_t channel, bool fromJoinedGame = false);

 private:
  void send(std::vector<uint8_t> bytes, int32_t channel, const Post& post);
  static std::array<std::atomic<size_t>, 256> caps_;
  bool fromJoinedGame_ = false;
  std::deque<std::pair<std::vector<uint8_t>, int32_t>> pending_;
  size_t pendingBytes_ = 0;
  std::shared_ptr<std::atomic<size_t>> inFlight_ = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace mining::network
