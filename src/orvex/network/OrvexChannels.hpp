#pragma once
// The channel set of one peer: its datagram traffic through the socket's
// datagram operation, in two ways.
//
// - Sequenced channels 0 to 65535 (`write` with a channel of 0 or more): the
//   channel keeps the newest message until it is acknowledged (OrvexChannel).
//   Nothing is sent at the write; `update`, which the peer's network thread
//   runs every 0.1 s, gathers the due messages of the active channels, sorts
//   them largest first and packs them first-fit into datagrams of at most
//   542 bytes. A message that would need more than 32 fragments (above
//   17,024 bytes) cannot be reassembled by the receiver: `write` refuses it
//   (false) and withdraws the channel's older outstanding message, so the
//   caller can send the newer state on the reliable stream instead.
// - Unsequenced datagrams (a negative channel): sent at once, alone, with no
//   acknowledgement or resend; more than 540 bytes throws
//   std::length_error("Oversize message: <length> <hex of the first 32
//   bytes>") and sends nothing.
//
// Datagram layouts, little-endian: sequenced, entries back to back, each a
// u16 length L and one channel message of L bytes (ChannelMessage); or
// unsequenced, FF FF and then the message. `read` applies one received
// datagram entry by entry and hands each message up through the handler
// (channel -1 for an unsequenced one). A received message is a slice of the
// datagram (or of a reassembly buffer) valid only during the handler call.
//
// Hostile bytes change nothing and are reported: an entry shorter than 4
// bytes, an entry running past the datagram, and a fragment that no sender
// makes (total above 32, index not below the total, more than 532 bytes, a
// piece before the last that is not 532 bytes, or a total that disagrees
// with the reassembly in progress) are dropped, and so is a fragment that
// would start a reassembly past the memory cap (kMaxReassembly); each is
// counted in `dropped`, described in `lastDrop` and passed to `onDrop` when
// one is set.
//
// Channel states live in `active_channels` while they have an outstanding
// message or owe an acknowledgement (and right after creation) and in
// `inactive_channels` otherwise, where updates do not scan them. They are
// created on first use and kept while the set lives.
//
// One network thread uses a channel set. The record pool `__messages` is
// per thread, so a host thread and a client thread can run in one process;
// records taken from it are valid only within one read step or one update,
// and a socket must not feed a channel set of the same thread from inside
// `sendUnreliable` (the in-process test sockets queue their datagrams).

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvex/network/ChannelMessage.hpp"
#include "orvex/network/ChannelMessages.hpp"
#include "orvex/network/ISocket.hpp"
#include "orvex/network/OrvexChannel.hpp"

namespace orvex::network {

class OrvexChannels {
 public:
  static constexpr int32_t kPacketSize = 542;
  static constexpr int32_t kMaxMessage = kPacketSize - 2;  // 540
  static constexpr int32_t kMaxSequenced = OrvexChannel::kMaxFragments * OrvexChannel::kFragmentSize;  // 17,024
  static constexpr int32_t kUnsequenced = 0xFFFF;
  // The most bytes the messages being reassembled may hold together: 4 MiB,
  // room for about 240 messages of the largest size at once. Without it a
  // hostile peer could start a reassembly of 17 KB on each of the 65,536
  // channels (over a GiB); a fragment that would start one beyond it is
  // dropped with a report.
  static constexpr size_t kMaxReassembly = size_t(4) << 20;

  using Handler = OrvexChannel::Handler;

  static thread_local ChannelMessages __messages;

  std::unordered_map<int32_t, OrvexChannel> active_channels;
  std::unordered_map<int32_t, OrvexChannel> inactive_channels;
  std::vector<ChannelMessage*> messages;  // gathered in the current update; null once placed
  std::array<uint8_t, kPacketSize> packet{};  // an unsequenced datagram being sent
  // Datagrams an update assembles before it hands them to the socket
  // together (one system call for many on the system's UDP).
  static constexpr size_t kBatch = 64;
  std::vector<int32_t> inactive;  // found idle in the current update

  // Bytes held by the messages being reassembled on all channels.
  size_t reassembling = 0;
  // Received entries dropped as malformed, and the description of the last.
  int64_t dropped = 0;
  std::array<char, 160> lastDrop{};
  // Told each description as it happens, when set.
  std::function<void(std::string_view)> onDrop;

  // Queues `bytes` (copied) on sequenced channel `channel` (0 to 65535;
  // larger numbers keep their low 16 bits) or, for a negative channel,
  // sends them at once as one unsequenced datagram. False when a sequenced
  // message is refused for needing more than 32 fragments.
  bool write(ISocket& socket, std::span<const uint8_t> bytes, int32_t channel);
  // Sends the due traffic of every active channel.
  void update(ISocket& socket);
  // Applies the first `length` bytes of `bytes` as one received datagram.
  void read(std::span<const uint8_t> bytes, int32_t length, const Handler& handler);

  // The channel's state, created (active) when it has none.
  OrvexChannel& getChannel(int32_t channel);
  // Files the channel under the map its state calls for.
  void updateChannel(int32_t channel, OrvexChannel& state);
  // The index of the first gathered message from `start` on whose encoded
  // size is at most `space`, or -1.
  int32_t getMessage(int32_t space, int32_t start) const;
  // Largest encoded size first; equal sizes by channel, then fragment.
  static bool messageSort(const ChannelMessage* a, const ChannelMessage* b);

  std::string_view lastDropText() const { return std::string_view(lastDrop.data()); }

 private:
  void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The state of `channel` with the map that holds it (created active when
  // it has none), and the move of that state to the map its state calls
  // for: one lookup for the pair in place of one per step.
  struct Located {
    OrvexChannel* state;
    bool active;
  };
  Located locate(int32_t channel);
  void refile(int32_t channel, const Located& at);
  int32_t firstLive_ = 0;  // no live gathered message before this index
  // The encoded sizes of the gathered messages in their sorted order
  // (largest first, kept for placed ones too), so the first that fits a
  // space is found by halving rather than by a scan per datagram.
  std::vector<int32_t> sizes_;
  // The update's datagrams: kBatch slots of kPacketSize bytes, made at the
  // first update and kept, and the filled part of each slot.
  std::vector<uint8_t> batchBytes_;
  std::vector<std::span<const uint8_t>> batch_;
};

}  // namespace orvex::network
