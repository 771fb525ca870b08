/*
 * Reads a login message by message: the mod list, the answer, the area records up to an end
 * marker, then events. take handles the first two at once and queues the rest in world_; next
 * takes from that queue, and readRecord inflates and checks a record only then. Two states mark
 * the world's end: worldEnd_ once the marker is known to have arrived, phase_ once the queue has
 * been read as far as the marker. In between, events that have come already wait behind the
 * records.
 */
#include "mining/network/LoginReader.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "runtime/io/Zlib.hpp"

namespace mining::network {

static_assert(LoginReader::kMaxRecord == Server::kMaxInflated, "a login message inflates as far as any body");

namespace {

// Low byte first: 05 01 reads as 261. Callers must have checked that two bytes are there.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Thrown when a deflated message inflates past its cap.
struct TooLarge {};

// A deflated message inflated, or the bytes as they came when they do not
// inflate (the end marker travels plain). A stream that inflates past `cap`
// is no plain message: TooLarge.
std::vector<uint8_t> inflatedOrPlain(const std::vector<uint8_t>& bytes, size_t cap) {
  try {
    return rt::io::Zlib::inflate(bytes.data(), bytes.size(), rt::io::Zlib::Format::Zlib, cap);
  } catch (const std::exception& e) {
    // Told apart by its text, because otherwise the deflated stream would be returned as if it
    // were a plain message.
    if (std::string(e.what()).find(rt::io::kDecompressedTooLarge) != std::string::npos) throw TooLarge{};
    return bytes;
  } catch (...) {
    return bytes;
  }
}

}  // namespace

bool LoginReader::isEndMarker(const std::vector<uint8_t>& m) {
  // As a length the two bytes read 0xFFFF, which readRecord takes for the end, so no area id can
  // be that long.
  return (m.size() == 2 || m.size() == 2 + LoginSecret::kBytes) && m[0] == 0xFF && m[1] == 0xFF;
}

bool LoginReader::validUtf8(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    // The lead byte tells how many bytes follow, and 9 marks one that cannot lead. 0xE2 needs two
    // more, so in a text of two bytes 0 + 2 >= 2 refuses it as cut short.
    const size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (more == 9 || i + more >= n) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

LoginReader::Step LoginReader::breach(std::string what) {
  // Empties the queue, so next hands out nothing that came before the breach.
  drop();
  Step s;
  s.kind = Step::Kind::Breach;
  s.text = std::move(what);
  return s;
}

void LoginReader::drop() {
  // Only what waits is let go: phase_, the area ids and the count of inflated bytes stay as they
  // are.
  world_.clear();
  waitingBytes_ = 0;
}

LoginReader::Step LoginReader::take(std::vector<uint8_t> m) {
  Step s;
  // Tested ahead of phase_, which it leaves unchanged, so a refusal can come in place of whichever
  // message was due.
  if (m.size() == 1) {
    s.kind = Step::Kind::Refusal;
    s.index = m[0];
    return s;
  }
  switch (phase_) {
    case Phase::Mods: {
      phase_ = Phase::Answer;
      s.kind = Step::Kind::ModList;
      // The host's nonce for this login's proof, after the list's end.
      s.bytes = LoginSecret::nonceOf(m);
      s.hostId = LoginSecret::hostIdOf(m);
      for (size_t at = 0; at + 2 <= m.size();) {
        const size_t n = u16(m, at);
        // Ends at the marker, at a length past the message or at bytes that are no text, and keeps
        // the keys read so far. 03 00 "abc" FF FF gives "abc", moves on to 5 and stops there.
        if (n == 0xFFFF || at + 2 + n > m.size() || !validUtf8(m.data() + at + 2, n)) break;
        s.keys.emplace(reinterpret_cast<const char*>(m.data() + at + 2), n);
        at += 2 + n;
      }
      return s;
    }
    case Phase::Answer: {
      std::vector<uint8_t> b;
      try {
        b = inflatedOrPlain(m, kMaxRecord);
      } catch (const TooLarge&) {
        return breach("a login answer inflating past " + std::to_string(kMaxRecord) + " bytes");
      }
      // -1 lies outside what u16 can return and stands for a body too short to hold a version.
      const int v = b.size() >= 2 ? u16(b, 0) : -1;
      if (v == kVersion) {
        phase_ = Phase::World;
        s.kind = Step::Kind::Players;
        s.bytes = std::move(b);
        s.start = 2;
      } else if (v == kNewPlayer) {
        // The player type: the rest of the message as it came, after "np".
        s.kind = Step::Kind::NewPlayer;
        // The subtraction cannot wrap: a one-byte message was taken as a refusal above, and an
        // empty one gives no version. phase_ stays at Answer, so the next message is read as an
        // answer again.
        s.text.assign(reinterpret_cast<const char*>(m.data()) + 2, m.size() - 2);
      } else {
        s.kind = Step::Kind::BadVersion;
      }
      return s;
    }
    case Phase::World:
    case Phase::Events:
      break;
  }
  // After the world, with nothing of it waiting, events go on at once.
  if (phase_ == Phase::Events && world_.empty()) {
    s.kind = Step::Kind::Event;
    s.bytes = std::move(m);
    return s;
  }
  // Once the marker is in, later messages are events. They queue behind the remaining records to
  // keep their order, and count towards the waiting bytes but not as areas.
  if (!worldEnd_) {
    if (isEndMarker(m)) {
      worldEnd_ = true;
      s.endMarker = true;
    } else if (++records_ > kMaxAreas) {
      return breach("more than " + std::to_string(kMaxAreas) + " area records");
    }
  }
  waitingBytes_ += m.size();
  if (waitingBytes_ > kMaxWorld) return breach("more than " + std::to_string(kMaxWorld) + " bytes of the world waiting");
  world_.push_back(std::move(m));
  return s;
}

std::optional<LoginReader::Step> LoginReader::next(bool roomForRecords) {
  if (world_.empty()) return std::nullopt;
  // Room matters only for records; once phase_ is Events, queued messages go out whatever the
  // caller says.
  if (phase_ == Phase::World && !roomForRecords) return std::nullopt;
  std::vector<uint8_t> m = std::move(world_.front());
  world_.pop_front();
  waitingBytes_ -= m.size();
  if (phase_ == Phase::Events) {
    Step s;
    s.kind = Step::Kind::Event;
    s.bytes = std::move(m);
    return s;
  }
  return readRecord(m);
}

LoginReader::Step LoginReader::readRecord(const std::vector<uint8_t>& m) {
  Step s;
  std::vector<uint8_t> b;
  if (isEndMarker(m)) {
    b = m;
  } else {
    try {
      b = inflatedOrPlain(m, std::min(kMaxRecord, kMaxWorld - worldBytes_));
    } catch (const TooLarge&) {
      return breach("an area record inflating past the world's size");
    }
  }
  worldBytes_ += b.size();
  if (b.size() < 2) {
    // Unlike a breach, this leaves the rest of the queue in place.
    s.kind = Step::Kind::Malformed;
    s.text = "Short area message";
    return s;
  }
  const size_t n = u16(b, 0);
  if (n == 0xFFFF) {
    // The end of the world (a marker that came deflated ends it as well).
    phase_ = Phase::Events;
    // take knows a marker only in its plain form, so one that came deflated is first recognised
    // here.
    worldEnd_ = true;
    s.kind = Step::Kind::EndOfWorld;
    s.bytes = std::move(b);
    s.start = 2;
    return s;
  }
  // The id follows its length: with n = 4 it fills bytes 2 to 5 and the record starts at 6, so a
  // body of 5 bytes is too short.
  if (2 + n > b.size()) {
    s.kind = Step::Kind::Malformed;
    s.text = "Short area message";
    return s;
  }
  if (!validUtf8(b.data() + 2, n)) return breach("an area id that is no text");
  std::string id(reinterpret_cast<const char*>(b.data()) + 2, n);
  // insert reports false for an id already seen, so an area gives at most one Record in a login.
  if (!areaIds_.insert(id).second) return breach("the area " + id + " twice");
  s.kind = Step::Kind::Record;
  s.text = std::move(id);
  s.bytes = std::move(b);
  s.start = 2 + n;
  return s;
}

}  // namespace mining::network
