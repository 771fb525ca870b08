// The joining side's reader of the host's login messages: the steps each
// message gives in each phase, and the bounds of the world a hostile host
// breaks (too many records, an id twice, a record or a world inflating too
// far, an id that is no text), after which nothing waits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mining/network/LoginReader.hpp"
#include "mining/network/LoginSecret.hpp"
#include "runtime/io/Zlib.hpp"

namespace loginreadertest {

using mining::network::LoginReader;
using Kind = LoginReader::Step::Kind;
using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes withLength(const std::string& s) {
  Bytes b{static_cast<uint8_t>(s.size() & 0xFF), static_cast<uint8_t>(s.size() >> 8)};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

Bytes deflated(const Bytes& b) { return rt::io::Zlib::deflate(b.data(), b.size(), rt::io::Zlib::Format::Zlib); }

// An area record as the host sends it: deflated id and record.
Bytes record(const std::string& id, const Bytes& body = {1, 2, 3}) {
  Bytes b = withLength(id);
  b.insert(b.end(), body.begin(), body.end());
  return deflated(b);
}

Bytes players() { return deflated(Bytes{81, 0, 0xFF, 0xFF, 7}); }

const Bytes kEnd{0xFF, 0xFF};

// A reader taken to the world: mod list and player list read.
LoginReader inWorld() {
  LoginReader r;
  r.take(withLength("Gems v2"));
  r.take(players());
  return r;
}

// Every step of the world handed out, with room for records.
std::vector<LoginReader::Step> drain(LoginReader& r) {
  std::vector<LoginReader::Step> out;
  while (auto s = r.next(true)) out.push_back(std::move(*s));
  return out;
}

TEST(LoginReaderTest, EachMessageOfTheLoginGivesItsStep) {
  struct Case {
    const char* name;
    std::vector<Bytes> before;  // taken first, their steps not checked
    Bytes message;
    Kind kind;
    std::string text;
  };
  Bytes np = text("npPlayer");
  Bytes badKeys = withLength("Gems v2");
  badKeys.push_back(2);  // a length that runs past the end: the list stops
  const std::vector<Case> cases = {
      {"a refusal before anything", {}, Bytes{4}, Kind::Refusal, ""},
      {"the mod list", {}, withLength("Gems v2"), Kind::ModList, ""},
      {"a mod list cut short", {}, badKeys, Kind::ModList, ""},
      {"the new-character request", {withLength("")}, np, Kind::NewPlayer, "Player"},
      {"the player list, deflated", {withLength("")}, players(), Kind::Players, ""},
      {"a wrong version", {withLength("")}, text("zz"), Kind::BadVersion, ""},
      {"a refusal for the name", {withLength("")}, Bytes{1}, Kind::Refusal, ""},
      {"a record waits", {withLength(""), players()}, record("start"), Kind::None, ""},
      {"the end marker waits", {withLength(""), players()}, kEnd, Kind::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginReader r;
    for (const Bytes& b : c.before) r.take(b);
    LoginReader::Step s = r.take(c.message);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.text, c.text);
  }
  LoginReader r;
  EXPECT_EQ(r.take(Bytes{4}).index, 4);
  EXPECT_EQ(r.take(badKeys).keys, std::set<std::string>{"Gems v2"});
  LoginReader::Step list = r.take(players());
  EXPECT_EQ(Bytes(list.bytes.begin() + static_cast<long>(list.start), list.bytes.end()), (Bytes{0xFF, 0xFF, 7}));
  EXPECT_EQ(r.phase(), LoginReader::Phase::World);
}

// The login's nonce and the host's identity ride after the mod list's end:
// the keys read as before, and the step carries both (the nonce alone from
// a host of the previous version, neither from an older one).
TEST(LoginReaderTest, TheModListsStepCarriesTheNonceAndTheHostsIdentityAfterItsEnd) {
  const Bytes nonce = mining::network::LoginSecret::nonce();
  const Bytes id(mining::network::LoginSecret::kHostIdBytes, 0x5A);
  Bytes list = withLength("Gems v2");
  list.insert(list.end(), {0xFF, 0xFF});
  LoginReader r;
  const LoginReader::Step s = r.take(mining::network::LoginSecret::withNonce(list, nonce, id));
  EXPECT_EQ(s.kind, Kind::ModList);
  EXPECT_EQ(s.keys, std::set<std::string>{"Gems v2"});
  EXPECT_EQ(s.bytes, nonce);
  EXPECT_EQ(s.hostId, id);
  LoginReader roundBefore;
  const LoginReader::Step b = roundBefore.take(mining::network::LoginSecret::withNonce(list, nonce, {}));
  EXPECT_EQ(b.bytes, nonce);
  EXPECT_TRUE(b.hostId.empty());
  LoginReader older;
  const LoginReader::Step o = older.take(list);
  EXPECT_TRUE(o.bytes.empty());
  EXPECT_TRUE(o.hostId.empty());
}

TEST(LoginReaderTest, TheWorldComesOutInOrderAndEventsFollowIt) {
  LoginReader r = inWorld();
  r.take(record("start", {9, 8}));
  r.take(record("cave"));
  Bytes end = kEnd;
  end.insert(end.end(), 16, 0xAB);  // the secret after the marker
  EXPECT_TRUE(r.take(end).endMarker);
  r.take(text("event one"));
  EXPECT_EQ(r.records(), 2u);
  EXPECT_FALSE(r.next(false)) << "records wait while there is no room";
  std::vector<LoginReader::Step> steps = drain(r);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, Kind::Record);
  EXPECT_EQ(steps[0].text, "start");
  EXPECT_EQ(Bytes(steps[0].bytes.begin() + static_cast<long>(steps[0].start), steps[0].bytes.end()), (Bytes{9, 8}));
  EXPECT_EQ(steps[1].text, "cave");
  EXPECT_EQ(steps[2].kind, Kind::EndOfWorld);
  EXPECT_EQ(steps[2].bytes.size() - steps[2].start, 16u) << "the secret";
  EXPECT_EQ(steps[3].kind, Kind::Event);
  EXPECT_EQ(steps[3].bytes, text("event one"));
  EXPECT_EQ(r.phase(), LoginReader::Phase::Events);
  LoginReader::Step later = r.take(text("event two"));
  EXPECT_EQ(later.kind, Kind::Event) << "nothing waits: at once";
  EXPECT_EQ(r.waiting(), 0u);
}

TEST(LoginReaderTest, AHostBreakingABoundOfTheWorldIsCaughtAndNothingWaits) {
  Bytes big(LoginReader::kMaxRecord + 1, 'x');
  Bytes notText = withLength("ab");
  notText[2] = 0xC3;  // a lead byte with no continuation after it
  notText[3] = 'b';
  struct Case {
    const char* name;
    std::vector<Bytes> world;
    std::string says;
  };
  std::vector<Bytes> tooMany;
  for (size_t i = 0; i <= LoginReader::kMaxAreas; ++i) tooMany.push_back(record("a" + std::to_string(i)));
  const std::vector<Case> cases = {
      {"more records than a world has", tooMany, "more than 1024 area records"},
      {"an id twice", {record("start"), record("start")}, "the area start twice"},
      {"a record past the cap", {deflated(big)}, "inflating past"},
      {"an id that is no text", {deflated(notText)}, "no text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginReader r = inWorld();
    std::string said;
    for (const Bytes& b : c.world) {
      LoginReader::Step s = r.take(b);
      if (s.kind == Kind::Breach) said = s.text;
      for (LoginReader::Step& out : drain(r))
        if (out.kind == Kind::Breach) said = out.text;
    }
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(r.waiting(), 0u);
    EXPECT_LE(r.records(), LoginReader::kMaxAreas + 1);
  }
}

TEST(LoginReaderTest, ShortRecordsAreLeftOutAndTheWorldGoesOn) {
  LoginReader r = inWorld();
  r.take(deflated(Bytes{5, 0, 'a'}));  // an id longer than the record
  r.take(record("start"));
  std::vector<LoginReader::Step> steps = drain(r);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, Kind::Malformed);
  EXPECT_EQ(steps[1].kind, Kind::Record);
}

}  // namespace loginreadertest
