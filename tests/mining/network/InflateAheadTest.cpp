// Received messages on their way to the main thread: a large kind's body is
// inflated on the way (on the stream and on a sequenced channel), a bad or
// oversized one keeps its failure for the main thread to report, and while a
// peer's inflated bodies wait past the budget its next messages wait too, in
// order, until the main thread lets bodies go; past what may wait, take
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/InflateAhead.hpp"
#include "runtime/io/Zlib.hpp"

namespace inflateaheadtest {

using mining::network::InflateAhead;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kLarge = 251;
constexpr int32_t kSmall = 252;

Bytes deflated(const Bytes& b) { return rt::io::Zlib::deflate(b.data(), b.size(), rt::io::Zlib::Format::Zlib); }

// A stream message: the code byte, then the deflated body.
Bytes onStream(int32_t code, const Bytes& body) {
  Bytes m{static_cast<uint8_t>(code)};
  const Bytes d = deflated(body);
  m.insert(m.end(), d.begin(), d.end());
  return m;
}

class InflateAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InflateAhead::note(kLarge, true, size_t(4) << 20);
    InflateAhead::note(kSmall, true, size_t(1) << 20);
  }
  void TearDown() override {
    InflateAhead::note(kLarge, false, 0);
    InflateAhead::note(kSmall, false, 0);
  }
  std::vector<InflateAhead::Message> got;
  InflateAhead::Post post = [this](InflateAhead::Message m) { got.push_back(std::move(m)); };
};

TEST_F(InflateAheadTest, OnlyALargeKindsBodyIsInflatedOnTheWay) {
  const Bytes body(3 << 20, 'a');
  struct Case {
    const char* name;
    Bytes message;
    int32_t channel;
    bool inflated;
    const char* error;
  };
  Bytes bad{static_cast<uint8_t>(kLarge), 1, 2, 3};
  const std::vector<Case> cases = {
      {"a large kind on the stream", onStream(kLarge, body), -1, true, ""},
      {"a large kind on a sequenced channel", deflated(body), kLarge + 256 * 3, true, ""},
      {"an ordinary kind", onStream(kSmall, body), -1, false, ""},
      {"a large kind past its cap", onStream(kLarge, Bytes(5 << 20, 'b')), -1, false, "too large"},
      {"a large kind that does not inflate", bad, -1, false, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InflateAhead::Message m = InflateAhead::prepare(c.message, c.channel);
    EXPECT_EQ(m.bytes, c.message) << "the message as it came stays";
    EXPECT_EQ(m.channel, c.channel);
    EXPECT_EQ(m.body.has_value(), c.inflated);
    if (c.inflated) {
      EXPECT_EQ(*m.body, body);
    }
    if (std::string(c.error) == "too large") {
      EXPECT_NE(m.error.find(rt::io::kDecompressedTooLarge), std::string::npos) << m.error;
    } else if (std::string(c.error) == "?") {
      EXPECT_FALSE(m.error.empty());
    } else {
      EXPECT_TRUE(m.error.empty()) << m.error;
    }
  }
}

TEST_F(InflateAheadTest, PastTheBudgetMessagesWaitInOrderUntilBodiesAreLetGo) {
  InflateAhead ahead;
  const Bytes large = onStream(kLarge, Bytes(4 << 20, 'c'));
  const size_t each = 4 << 20;
  const size_t fit = InflateAhead::kBudget / each;
  for (size_t i = 0; i < fit; ++i) ASSERT_TRUE(ahead.take(large, -1, post));
  ASSERT_EQ(got.size(), fit);
  EXPECT_EQ(ahead.inFlight(), InflateAhead::kBudget);
  ASSERT_TRUE(ahead.take(onStream(kSmall, {1}), -1, post));
  ASSERT_TRUE(ahead.take(large, -1, post));
  EXPECT_EQ(got.size(), fit) << "both wait: the small one keeps its place";
  EXPECT_EQ(ahead.waiting(), 2u);
  ahead.pump(post);
  EXPECT_EQ(got.size(), fit) << "nothing was let go yet";
  got.erase(got.begin());
  ahead.pump(post);
  ASSERT_EQ(got.size(), fit + 1);
  EXPECT_EQ(got[fit - 1].bytes[0], kSmall);
  EXPECT_EQ(got[fit].bytes[0], kLarge);
  EXPECT_EQ(ahead.waiting(), 0u);
  got.clear();
  EXPECT_EQ(ahead.inFlight(), 0u) << "every body let go";
  // What may wait is bounded: a peer past it is refused.
  for (size_t i = 0; i < fit; ++i) ASSERT_TRUE(ahead.take(large, -1, post));
  const Bytes chunk(InflateAhead::kMaxWaiting / 4, 0);
  bool refused = false;
  for (int i = 0; i < 8 && !refused; ++i) refused = !ahead.take(chunk, 7, post);
  EXPECT_TRUE(refused);
  EXPECT_LE(ahead.waiting(), 4u);
}

// On the host, a joined game's copy of a code only the host sends is
// neither inflated nor kept (its main thread refuses it by its code), and a
// joined game's own large kinds inflate within kJoinedGameCap.
TEST_F(InflateAheadTest, AJoinedGamesHostOnlyCodesAreNotInflatedAndItsLargeKindsAreCapped) {
  constexpr int32_t kArea = 14;     // ReceiveArea: the host's alone
  constexpr int32_t kRecord = 253;  // a kind that may take 64 MiB
  const size_t areaCap = InflateAhead::capOf(kArea);
  InflateAhead::note(kArea, true, size_t(64) << 20);
  InflateAhead::note(kRecord, true, size_t(64) << 20);
  const Bytes big(InflateAhead::kJoinedGameCap + 1, 'z');
  struct Case {
    const char* name;
    int32_t code;
    bool fromJoinedGame;
    bool hostOnly, inflated, tooLarge;
  };
  const std::vector<Case> cases = {
      {"the host's code from a joined game", kArea, true, true, false, false},
      {"the host's code on a joined game", kArea, false, false, true, false},
      {"a large kind from a joined game", kRecord, true, false, false, true},
      {"a large kind from the host", kRecord, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes message = onStream(c.code, big);
    const InflateAhead::Message m = InflateAhead::prepare(message, -1, c.fromJoinedGame);
    EXPECT_EQ(m.hostOnly, c.hostOnly);
    EXPECT_EQ(m.body.has_value(), c.inflated);
    EXPECT_EQ(m.error.find(rt::io::kDecompressedTooLarge) != std::string::npos, c.tooLarge) << m.error;
    if (c.hostOnly) {
      EXPECT_EQ(m.bytes, Bytes{static_cast<uint8_t>(kArea)}) << "only the code byte is kept";
    }
  }
  // Waiting behind others, a host-only message keeps no body either.
  InflateAhead ahead(true);
  const Bytes fill = onStream(kRecord, Bytes(InflateAhead::kJoinedGameCap, 'f'));
  while (ahead.inFlight() < InflateAhead::kBudget) ASSERT_TRUE(ahead.take(fill, -1, post));
  const size_t before = got.size();
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(ahead.take(onStream(kArea, big), -1, post)) << i;
  EXPECT_EQ(got.size(), before);
  got.clear();
  ahead.pump(post);
  ASSERT_EQ(got.size(), 64u);
  for (const InflateAhead::Message& m : got) EXPECT_TRUE(m.hostOnly && m.bytes.size() == 1);
  InflateAhead::note(kArea, areaCap > 0, areaCap);
  InflateAhead::note(kRecord, false, 0);
}

}  // namespace inflateaheadtest
