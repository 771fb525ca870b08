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
    // Lets the peer's budget go once the message is gone.
    std::shared_ptr<void> release;
  };
  using Post = std::function<void(Message)>;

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
  static Message prepare(std::vector<uint8_t> bytes, int32_t channel);

 private:
  void send(std::vector<uint8_t> bytes, int32_t channel, const Post& post);
  static std::array<std::atomic<size_t>, 256> caps_;
  std::deque<std::pair<std::vector<uint8_t>, int32_t>> pending_;
  size_t pendingBytes_ = 0;
  std::shared_ptr<std::atomic<size_t>> inFlight_ = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace mining::network
