/*
 * Moves one peer's messages between its channel states and datagrams. write stores a sequenced
 * message in its channel, or sends an unsequenced one at once. update collects what the active
 * channels owe, sorts it by size, packs it into 542-byte slots and hands these to the socket in
 * batches. read splits a datagram into entries, checks each one and passes it to its channel,
 * which calls the handler. After a change, a channel is filed under the active or inactive map,
 * and update scans only the active one.
 */
#include "orvex/network/OrvexChannels.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "orvex/network/NetworkClock.hpp"

namespace orvex::network {

thread_local ChannelMessages OrvexChannels::__messages;

namespace {

// Low byte first: 540 is stored as 1C 02, which orvexChannelsU16At reads back as 28 + 2 * 256.
void orvexChannelsPutU16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int32_t orvexChannelsU16At(std::span<const uint8_t> b, int32_t i) {
  return b[static_cast<size_t>(i)] | (b[static_cast<size_t>(i) + 1] << 8);
}

}  // namespace

bool OrvexChannels::write(ISocket& socket, std::span<const uint8_t> bytes, int32_t channel) {
  const size_t length = bytes.size();
  if (channel >= 0) {
    channel &= 0xFFFF;
    // Located before the size check because a refusal changes the channel too.
    const Located at = locate(channel);
    if (length > static_cast<size_t>(kMaxSequenced)) {
      // The receiver could never complete it; the newer state goes another
      // way, so the older one must not be resent after it.
      at.state->withdraw();
      // The channel may still owe an acknowledgement, in which case it stays active.
      refile(channel, at);
      return false;
    }
    at.state->write(bytes);
    refile(channel, at);
    return true;
  }
  if (length > static_cast<size_t>(kMaxMessage)) {
    static const char* kHex = "0123456789abcdef";
    std::string text = "Oversize message: " + std::to_string(length) + " ";
    for (size_t i = 0; i < length && i < 32; ++i) {
      text += kHex[bytes[i] >> 4];
      text += kHex[bytes[i] & 15];
    }
    throw std::length_error(text);
  }
  // As a length this would be 65535, far more than a 542-byte datagram can hold, so the marker
  // can't be confused with a first entry.
  packet[0] = 0xFF;
  packet[1] = 0xFF;
  if (length > 0) std::memcpy(packet.data() + 2, bytes.data(), length);
  socket.sendUnreliable(packet, 0, static_cast<int>(length + 2));
  return true;
}

// getMessage's search depends on size being the first key; channel and fragment only make the
// order of equal sizes definite.
bool OrvexChannels::messageSort(const ChannelMessage* a, const ChannelMessage* b) {
  if (a->size() != b->size()) return a->size() > b->size();
  if (a->channel != b->channel) return a->channel < b->channel;
  return a->fragment < b->fragment;
}

int32_t OrvexChannels::getMessage(int32_t space, int32_t start) const {
  const int32_t n = static_cast<int32_t>(messages.size());
  int32_t from = std::max(start, 0);
  // With sizes 540, 300, 100 and 4 and a space of 200, the search starts at index 2. If the two
  // lists differ in length, the plain scan below does all the work.
  if (sizes_.size() == messages.size()) {
    // Sizes fall along the sorted list: those that fit form its tail.
    const auto fits = std::partition_point(sizes_.begin(), sizes_.end(), [space](int32_t s) { return s > space; });
    from = std::max(from, static_cast<int32_t>(fits - sizes_.begin()));
  }
  for (int32_t i = from; i < n; ++i) {
    const ChannelMessage* m = messages[static_cast<size_t>(i)];
    // Placed messages are null and must be passed over.
    if (m && m->size() <= space) return i;
  }
  return -1;
}

void OrvexChannels::update(ISocket& socket) {
  const double now = NetworkClock::now();
  for (auto& [k, state] : active_channels) {
    state.getMessages(k, messages, now);
    // Idle channels are only noted here, since extracting a node during the loop would invalidate
    // its iterator. A channel with an unacknowledged message stays busy and so remains in the
    // scan.
    if (!state.busy()) inactive.push_back(k);
  }
  // `messages` still points at these records, so nothing may take from this thread's pool until
  // the packing below is done.
  __messages.count = 0;
  for (int32_t k : inactive) inactive_channels.insert(active_channels.extract(k));
  inactive.clear();
  if (messages.empty()) return;
  if (messages.size() > 1) std::sort(messages.begin(), messages.end(), [](const ChannelMessage* a, const ChannelMessage* b) {
      return messageSort(a, b);  // through a lambda, so the comparison is inlined
    });
  sizes_.clear();
  for (const ChannelMessage* m : messages) sizes_.push_back(m->size());
  const ChannelMessage* first = messages.front();
  // The list is sorted, so checking the first message covers them all. One above 540 bytes would
  // fit no datagram and would never be placed.
  if (!first->isAck() && first->size() > kMaxMessage) {
    const std::string text =
        "Oversize message: " + std::to_string(first->channel) + " " + std::to_string(first->size());
    messages.clear();
    sizes_.clear();
    throw std::length_error(text);
  }
  firstLive_ = 0;
  // The spans in `batch_` point into this buffer, so it must not be resized while they are in use.
  if (batchBytes_.empty()) batchBytes_.resize(kBatch * static_cast<size_t>(kPacketSize));
  batch_.clear();
  for (;;) {
    std::span<uint8_t> datagram(batchBytes_.data() + batch_.size() * static_cast<size_t>(kPacketSize),
                                static_cast<size_t>(kPacketSize));
    int32_t w = 0;
    int32_t s = firstLive_;
    for (;;) {
      // The 2 is the length prefix. With sizes 300, 250, 200 and 30, the first datagram takes 300
      // (w = 302, space 238), skips 250, then takes 200 (w = 504, space 36) and 30 (w = 536); 250
      // opens the next datagram.
      const int32_t d = getMessage(kPacketSize - w - 2, s);
      if (d < 0) break;
      ChannelMessage* m = messages[static_cast<size_t>(d)];
      messages[static_cast<size_t>(d)] = nullptr;
      orvexChannelsPutU16(datagram.data() + w, m->size());
      w = m->write(datagram, w + 2);
      // The space only shrinks, so a message passed over can't fit later in this datagram.
      s = d + 1;
    }
    if (w == 0) break;
    batch_.push_back(datagram.first(static_cast<size_t>(w)));
    if (batch_.size() == kBatch) {
      // The slots are filled again from the first one after this call, so the socket must be done
      // with the bytes when it returns.
      socket.sendUnreliableBatch(batch_);
      batch_.clear();
    }
    while (firstLive_ < static_cast<int32_t>(messages.size()) && !messages[static_cast<size_t>(firstLive_)]) {
      ++firstLive_;
    }
  }
  if (!batch_.empty()) socket.sendUnreliableBatch(batch_);
  batch_.clear();
  messages.clear();
  sizes_.clear();
}

void OrvexChannels::report(const char* format, ...) {
  ++dropped;
  va_list args;
  va_start(args, format);
  // Longer text is cut to 159 characters and a terminator. The next drop overwrites it, so an
  // onDrop that keeps the text must copy it.
  std::vsnprintf(lastDrop.data(), lastDrop.size(), format, args);
  va_end(args);
  if (onDrop) onDrop(lastDropText());
}

void OrvexChannels::read(std::span<const uint8_t> bytes, int32_t length, const Handler& handler) {
  length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (length <= 2) return;
  bytes = bytes.first(static_cast<size_t>(length));
  if (orvexChannelsU16At(bytes, 0) == kUnsequenced) {
    // Only a datagram's first length tells this: FF FF later on is an entry
    // that runs past the end.
    if (handler) handler(bytes, 2, length - 2, -1);
    return;
  }
  int32_t p = 0;
  // An entry needs at least one byte after its length; one or two bytes left at the end are
  // ignored without a report.
  while (p + 2 < length) {
    const int32_t L = orvexChannelsU16At(bytes, p);
    const int32_t e = p + 2 + L;
    if (e > length) {
      report("Dropped the rest of a datagram: an entry of %d bytes at %d runs past its %d bytes", L, p, length);
      // Without a valid length there is no telling where another entry would begin. A too short
      // entry still gives its end, so the loop goes on after it.
      return;
    }
    if (L < ChannelMessage::kAckSize) {
      report("Dropped an entry of %d bytes at %d: shorter than an acknowledgement", L, p);
      p = e;
      continue;
    }
    ChannelMessage& m = __messages.take().set(0, 0, 0, 0, 0, nullptr, 0, 0);
    m.read(bytes, p + 2, L);
    // Checked before locate, so a malformed fragment creates no channel state.
    if (const char* why = OrvexChannel::malformedFragment(m)) {
      report("Dropped fragment %d of %d (%d bytes) on channel %d, sequence %d: %s", m.fragment, m.fragment_total,
             m.len, m.channel, m.sequence, why);
    } else {
      OrvexChannel& state = *locate(m.channel).state;
      const size_t held = state.fragments.size();
      const bool starts = !m.isAck() && m.fragment_total > 1 && m.sequence != state.lastSeen &&
                          state.fragments_sequence != m.sequence;
      // `held` is subtracted because a new reassembly replaces the channel's old one. With 246
      // messages of 17,024 bytes in progress (4,187,904 bytes), one more would make 4,204,928,
      // above the cap of 4,194,304.
      if (starts && reassembling - held + static_cast<size_t>(m.fragment_total) * OrvexChannel::kFragmentSize >
                        kMaxReassembly) {
        report("Dropped fragment %d of %d on channel %d, sequence %d: the messages being reassembled hold %zu bytes",
               m.fragment, m.fragment_total, m.channel, m.sequence, reassembling);
      } else {
        if (!state.read(m, handler)) {
          report("Dropped fragment %d of %d on channel %d, sequence %d: the message being reassembled has %d",
                 m.fragment, m.fragment_total, m.channel, m.sequence, state.fragments_total);
        }
        // The buffer may have grown from nothing, changed size or been freed on completion;
        // exchanging the old size for the new one covers each case.
        reassembling = reassembling - held + state.fragments.size();
      }
      // Filed by lookup: the handler may have moved this channel's state.
      updateChannel(m.channel, state);
    }
    __messages.count = 0;
    p = e;
  }
}

// The returned pointer survives later insertions and moves between the maps, because unordered_map
// nodes keep their address.
OrvexChannels::Located OrvexChannels::locate(int32_t channel) {
  if (auto it = active_channels.find(channel); it != active_channels.end()) return {&it->second, true};
  if (auto it = inactive_channels.find(channel); it != inactive_channels.end()) return {&it->second, false};
  return {&active_channels.try_emplace(channel).first->second, true};
}

void OrvexChannels::refile(int32_t channel, const Located& at) {
  // Only a state in the wrong map moves (a node moves whole: the state keeps
  // its address).
  if (at.state->busy() != at.active) updateChannel(channel, *at.state);
}

OrvexChannel& OrvexChannels::getChannel(int32_t channel) { return *locate(channel).state; }

// extract gives an empty node when the channel is not in the map it should leave, so a call for a
// correctly filed channel does nothing.
void OrvexChannels::updateChannel(int32_t channel, OrvexChannel& state) {
  if (state.busy()) {
    if (auto node = inactive_channels.extract(channel)) active_channels.insert(std::move(node));
  } else {
    if (auto node = active_channels.extract(channel)) inactive_channels.insert(std::move(node));
  }
}

}  // namespace orvex::network
