/*
 * Keeps one channel's newest outgoing message until it is acknowledged, and turns incoming
 * messages and fragments into handler calls. write stores a message, getMessages emits it with
 * `lastSeen` as the acknowledgement, and read clears it when the peer names its sequence. read
 * also sets the debt (`hasAcked` false) that the next getMessages pays.
 */
#include "orvex/network/OrvexChannel.hpp"

#include <bit>
#include <cstring>

#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexChannels.hpp"

namespace orvex::network {

void OrvexChannel::write(std::span<const uint8_t> bytes) {
  sequence = (sequence + 1) & 0xFFFF;
  current.assign(bytes.begin(), bytes.end());
  hasCurrent = true;
  timestamp = NetworkClock::now();
  // Makes the message due at the next getMessages, however recent `timestamp` is.
  hasSent = false;
}

void OrvexChannel::withdraw() {
  // `sequence` stays, so numbering goes on from it; a late acknowledgement of this message finds
  // hasCurrent false and does nothing.
  current.clear();
  hasCurrent = false;
  hasSent = false;
}

void OrvexChannel::getMessages(int32_t channel, std::vector<ChannelMessage*>& out) {
  getMessages(channel, out, NetworkClock::now());
}

void OrvexChannel::getMessages(int32_t channel, std::vector<ChannelMessage*>& out, double now) {
  ChannelMessages& pool = OrvexChannels::__messages;
  if (hasCurrent && (!hasSent || now - timestamp > kResendSeconds)) {
    timestamp = now;
    hasSent = true;
    hasAcked = true;  // the data carries the acknowledgement
    // A pointer even for an empty message: a null payload is an acknowledgement.
    static const uint8_t kNoBytes[1] = {0};
    const uint8_t* bytes = current.empty() ? kNoBytes : current.data();
    const int32_t length = static_cast<int32_t>(current.size());
    if (length <= kFragmentSize) {
      out.push_back(&pool.take().set(channel, lastSeen, sequence, 0, 1, bytes, 0, length));
      return;
    }
    // Rounds up: 1200 bytes give (1200 + 531) / 532 = 3 fragments, of 532, 532 and 136 bytes.
    const int32_t n = (length + kFragmentSize - 1) / kFragmentSize;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t len = i == n - 1 ? length - (n - 1) * kFragmentSize : kFragmentSize;
      out.push_back(&pool.take().set(channel, lastSeen, sequence, i, n, bytes, i * kFragmentSize, len));
    }
    return;
  }
  if (!hasAcked) {
    hasAcked = true;
    out.push_back(&pool.take().set(channel, lastSeen, 0, 0, 0, nullptr, 0, 0));
  }
}

const char* OrvexChannel::malformedFragment(const ChannelMessage& m) {
  if (m.isAck() || m.fragment_total <= 1) return nullptr;
  // The limit also keeps each fragment index within the 32 bits of `seen_fragments`.
  if (m.fragment_total > kMaxFragments) return "more than 32 fragments";
  if (m.fragment >= m.fragment_total) return "fragment index not below the total";
  if (m.len > kFragmentSize) return "fragment longer than 532 bytes";
  if (m.fragment < m.fragment_total - 1 && m.len != kFragmentSize) return "fragment before the last not 532 bytes";
  return nullptr;
}

void OrvexChannel::dropReassembly() {
  // clear() would keep the capacity; the swap frees it.
  std::vector<uint8_t>().swap(fragments);  // only a reassembly in progress holds memory
  seen_fragments = 0;
  fragments_sequence = -1;
  fragments_total = 0;
  last_fragment = 0;
}

bool OrvexChannel::read(const ChannelMessage& m, const Handler& handler) {
  const bool fragmented = !m.isAck() && m.fragment_total > 1 && m.sequence != lastSeen;
  // Tested before the acknowledgement is applied, since a false return must leave the channel
  // untouched.
  if (fragmented && fragments_sequence == m.sequence && fragments_total != m.fragment_total) return false;

  // Every message acknowledges: the outstanding message when it names its
  // sequence, nothing when it names a replaced one.
  if (m.ack == sequence && hasCurrent) {
    // Measured from the latest send, as each resend renews `timestamp`.
    DefaultSocket::setLatency((NetworkClock::now() - timestamp) * 1000.0);
    withdraw();
  }
  // An acknowledgement owes none in return, or two idle peers would answer each other without end.
  if (m.isAck()) return true;

  // Distance forward modulo 65536: from lastSeen 65535 to sequence 2 it is 3, so newer; from 5 to
  // 3 it is 65534, so old.
  const int32_t age = m.sequence - lastSeen + (m.sequence < lastSeen ? 65536 : 0);
  if (age >= 32768) return true;  // old: ignored, owes nothing

  std::span<const uint8_t> bytes(m.payload, static_cast<size_t>(m.pos + m.len));
  int32_t pos = m.pos;
  int32_t len = m.len;
  if (fragmented) {
    if (fragments_sequence != m.sequence) {
      // A fragment of another message discards the reassembly in progress.
      fragments_sequence = m.sequence;
      fragments_total = m.fragment_total;
      fragments.assign(static_cast<size_t>(m.fragment_total) * kFragmentSize, 0);
      seen_fragments = 0;
      last_fragment = 0;
    }
    if (m.fragment == m.fragment_total - 1) last_fragment = m.len;
    // A duplicate fragment sets the same bit again, so the bit count below counts distinct
    // fragments, in whatever order they arrive.
    seen_fragments |= uint32_t(1) << (m.fragment & 31);
    if (m.len > 0) {
      std::memcpy(fragments.data() + static_cast<size_t>(m.fragment) * kFragmentSize, m.payload + m.pos,
                  static_cast<size_t>(m.len));
    }
    if (std::popcount(seen_fragments) != m.fragment_total) return true;  // incomplete: owes nothing yet
    bytes = std::span<const uint8_t>(fragments);
    pos = 0;
    len = last_fragment + (m.fragment_total - 1) * kFragmentSize;
  }

  hasAcked = false;  // also for a repeat, whose acknowledgement may have been lost
  if (m.sequence != lastSeen) {
    lastSeen = m.sequence;
    // For a fragmented message `bytes` views `fragments`, so the reassembly may be dropped only
    // after the handler returns.
    if (handler) handler(bytes, pos, len, m.channel);
    dropReassembly();
  }
  return true;
}

}  // namespace orvex::network
