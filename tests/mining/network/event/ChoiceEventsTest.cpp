// The shared choice events' bodies, reading, validity and flags.
#include <gtest/gtest.h>

#include <vector>

#include "mining/network/event/AcceptChoiceEvent.hpp"
#include "mining/network/event/NetworkChoiceEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
namespace ev = mining::network::event;

// The user list handed to write is empty, so the expected bytes hold nothing that depends on who
// is connected.
Bytes body(const rt::Ref<ev::NetworkEvent>& e) {
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, {});
  return out->getBytes()->data();
}

// Fills a default-constructed event through read, as a receiver would. Leftover bytes go unnoticed
// here, while a body that ends too early throws out of read.
template <class E>
rt::Ref<E> readBack(const Bytes& b) {
  auto e = rt::make<E>();
  e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b)), {});
  return e;
}

// A string is its length in two bytes, low byte first, then its characters: 03 00 for the three of
// "abc".
const Bytes kAbc = {0x03, 0x00, 'a', 'b', 'c'};

TEST(ChoiceEventsTest, BodiesAreSceneShowAndChoiceOrTheChoiceAlone) {
  auto pick = rt::make<ev::NetworkChoiceEvent>(rt::String("abc"), rt::String("abc"), rt::String("abc"));
  Bytes three = kAbc;
  three.insert(three.end(), kAbc.begin(), kAbc.end());
  three.insert(three.end(), kAbc.begin(), kAbc.end());
  EXPECT_EQ(body(pick), three);
  EXPECT_EQ(pick->getCode(), 107);
  EXPECT_TRUE(pick->forward);
  EXPECT_TRUE(pick->shouldForward());
  auto accept = rt::make<ev::AcceptChoiceEvent>(rt::String("abc"));
  EXPECT_EQ(body(accept), kAbc);
  EXPECT_EQ(accept->getCode(), 108);
  EXPECT_FALSE(accept->shouldForward());
  // The text "<null>" is six ordinary characters and is written as such; a null string is the
  // length 0xFFFF with nothing after it.
  const Bytes none = {0x06, 0x00, '<', 'n', 'u', 'l', 'l', '>'};
  EXPECT_EQ(body(rt::make<ev::AcceptChoiceEvent>(rt::String("<null>"))), none);
  for (rt::Ref<ev::NetworkEvent> e : {rt::Ref<ev::NetworkEvent>(pick), rt::Ref<ev::NetworkEvent>(accept)}) {
    EXPECT_EQ(e->getChannel(rt::String("ann"), {}), 0);
    EXPECT_TRUE(e->sendTo(rt::String("ann")));
    EXPECT_FALSE(e->compress());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->blockSendEvents());
  }
}

TEST(ChoiceEventsTest, ReadingFillsTheFieldsAndAReadPickDoesNotForwardBeforeItRuns) {
  Bytes b = {0x01, 0x00, 's', 0x02, 0x00, 's', 'h', 0x06, 0x00, '<', 'n', 'u', 'l', 'l', '>'};
  auto pick = readBack<ev::NetworkChoiceEvent>(b);
  EXPECT_EQ(pick->scene.std(), "s");
  EXPECT_EQ(pick->show.std(), "sh");
  EXPECT_EQ(pick->choice.std(), "<null>");
  EXPECT_TRUE(pick->isValid());
  // The pick built from its three strings in the test above answers true here; one filled by read
  // answers false.
  EXPECT_FALSE(pick->shouldForward());
  EXPECT_EQ(readBack<ev::AcceptChoiceEvent>(kAbc)->choice.std(), "abc");
  // One null among the three strings is enough to make the pick invalid, wherever it stands.
  const struct {
    const char* name;
    Bytes body;
  } invalid[] = {
      {"null scene", {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
      {"null show", {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
      {"null choice", {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(readBack<ev::NetworkChoiceEvent>(c.body)->isValid());
  }
  // Empty strings, of length 0, are valid; null alone is refused.
  EXPECT_TRUE(readBack<ev::NetworkChoiceEvent>({0x00, 0x00, 0x00, 0x00, 0x00, 0x00})->isValid());
  EXPECT_FALSE(readBack<ev::AcceptChoiceEvent>({0xFF, 0xFF})->isValid());
  // The lone 0x01 is half of the next string's length. Below, a length of 4 is followed by one
  // character. Both throw instead of giving an invalid event.
  EXPECT_THROW(readBack<ev::NetworkChoiceEvent>({0x03, 0x00, 'a', 'b', 'c', 0x01}), rt::Throw);
  EXPECT_THROW(readBack<ev::AcceptChoiceEvent>({0x04, 0x00, 'a'}), rt::Throw);
}

}  // namespace
