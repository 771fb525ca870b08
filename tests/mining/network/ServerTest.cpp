// The host session's registry and the framing of event messages: the
// message layouts per channel, the size warnings, the decoding of received
// messages with their failures, and the handling slot around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"

RT_REGISTER(nettest::ProbeEvent, "com.tamsinvoll.mining.network.event.ProbeEvent",
            mining::network::event::NetworkEvent)
void nettest::ProbeEvent::__reflect(rt::ClassBuilder<ProbeEvent>& b) {
  b.ctor<>().field("value", &ProbeEvent::value).field("padding", &ProbeEvent::padding);
}

namespace {

using mining::network::Server;
using nettest::ProbeEvent;
namespace ev = mining::network::event;
using Bytes = std::vector<uint8_t>;

std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}
void capture(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

// Each test starts with captured traces and a registry holding ProbeEvent alone, under code 250.
// message frames an event for a channel and handle decodes bytes as a received message, so what
// message returns for channel 0 can be passed straight to handle.
class ServerTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    // Reset comes before the fill below, because fill compares a row's code with the one the class
    // returns, and a test may have left ProbeEvent::code changed.
    ProbeEvent::reset();
    traces().clear();
    old_ = rt::Trace::setFunction(&capture);
    Server::events = Server::fill({{250, "ProbeEvent"}});
  }
  void TearDown() override {
    rt::Trace::setFunction(old_);
    ProbeEvent::reset();
    LocalGameFixture::TearDown();
  }
  // Matches part of a line, so a bare "Message Error: " finds a report whatever its reason. A test
  // asking about one step clears the list first, or a line from an earlier step would answer.
  static bool traced(const std::string& text) {
    for (const auto& l : traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // makeEvent gives null when the event can't be written. That becomes an empty vector here, while
  // an event with an empty body on channel 0 still gives one byte, its code.
  static Bytes message(const rt::Ref<ev::NetworkEvent>& e, int32_t channel) {
    rt::Ref<rt::io::Bytes> b = Server::makeEvent(e, rt::make<rt::Array<rt::String>>(), channel);
    return b ? b->data() : Bytes{};
  }
  // With the default of -1 the first byte of b is the event's code and the body follows. With a
  // code given, b is the body alone. The result is null for a message that is dropped.
  static rt::Ref<ev::NetworkEvent> handle(const Bytes& b, int32_t code = -1) {
    return Server::handleEvent(b.data(), b.size(), nullptr, rt::make<rt::Array<rt::String>>(), code);
  }
  rt::TraceFn old_ = nullptr;
};

// Each row is resolved by its full class name, and an empty instance must return the row's code.
// The code is all that names an event in a message, so a mismatch would build the wrong class from
// it.
TEST_F(ServerTest, EveryPresentClassHasTheCodeOfItsRowAndAbsentOnesAreListed) {
  Server::registerAll();
  ASSERT_EQ(Server::table().size(), 126u);
  const std::vector<std::string> missing = Server::missingClasses();
  size_t present = 0;
  for (const auto& row : Server::table()) {
    const rt::ClassInfo* c = rt::ClassInfo::byName(rt::String(std::string("com.tamsinvoll.mining.network.event.") + row.name));
    // A row skipped here has to turn up in missingClasses, which is why the two counts are added
    // up to 126 below.
    if (!c || !c->canCreateEmpty()) continue;
    ++present;
    EXPECT_TRUE(Server::events->exists(row.code)) << row.name;
    // Every class present has taken the event contract.
    auto e = rt::as<ev::NetworkEvent>(c->createEmpty());
    ASSERT_TRUE(e) << row.name << " is not a network event";
    EXPECT_EQ(e->getCode(), row.code) << row.name;
  }
  EXPECT_EQ(present + missing.size(), 126u);
  // Every row has its class: the table is complete, and a class that goes
  // missing shows here.
  EXPECT_EQ(missing, std::vector<std::string>{});
  for (int32_t none : {40, 91, 102, 120}) EXPECT_FALSE(Server::events->exists(none)) << none;
  // Registering again (a game made again in one process) fills afresh.
  EXPECT_NO_THROW(Server::registerAll());
}

// ProbeEvent returns 250, so a row giving it 7 is a bad code, while two rows of 250 each agree
// with the class and fail as an overlap. A name with no class is passed over, and the row after it
// is still filled.
TEST_F(ServerTest, AWrongCodeOrACodeFilledTwiceEndsTheFillAndAnAbsentClassIsSkipped) {
  try {
    Server::fill({{7, "ProbeEvent"}});
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Fatal Error: Bad code 7");
  }
  try {
    Server::fill({{250, "ProbeEvent"}, {250, "ProbeEvent"}});
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Fatal Error: Event code overlap 250");
  }
  auto filled = Server::fill({{251, "NoSuchEventYet"}, {250, "ProbeEvent"}});
  EXPECT_FALSE(filled->exists(251));
  EXPECT_TRUE(filled->exists(250));
}

// On channels 0 and -1 the code byte comes first. A sequenced channel leaves it out, since its own
// low byte carries the code: 250 + 256 * 3 is 1018, or 0x03FA, and 0xFA is 250.
TEST_F(ServerTest, TheMessageLayoutsPerChannel) {
  auto e = rt::make<ProbeEvent>(0x01020304);
  // Two little-endian int32 values: 0x01020304 becomes 4, 3, 2, 1 and the padding count of 0
  // becomes four zeros.
  const Bytes body = {4, 3, 2, 1, 0, 0, 0, 0};
  Bytes stream = body;
  stream.insert(stream.begin(), 250);
  EXPECT_EQ(message(e, 0), stream);
  EXPECT_EQ(message(e, -1), stream);
  EXPECT_EQ(message(e, 250 + 256 * 3), body);

  // Deflated: the code byte and a zlib stream on 0, the stream alone on a
  // sequenced channel.
  ProbeEvent::packed = true;
  const Bytes packed0 = message(e, 0), packed1 = message(e, 250);
  ASSERT_GE(packed0.size(), 3u);
  EXPECT_EQ(packed0[0], 250);
  // 0x78 opens a zlib header, so this is not a raw deflate stream. The code byte before it stays
  // uncompressed, so the class is known before anything is inflated.
  EXPECT_EQ(packed0[1], 0x78);
  EXPECT_EQ(Bytes(packed0.begin() + 1, packed0.end()), packed1);
  EXPECT_EQ(rt::io::Zlib::inflate(packed1.data(), packed1.size(), rt::io::Zlib::Format::Zlib), body);
  EXPECT_TRUE(traces().empty());
}

// Pins where the warnings start, counting the code byte where there is one. A datagram with
// padding 531 is 1 + 8 + 531 = 540 bytes and passes; one byte more is reported. A sequenced
// message has no code byte, so 8 + 9992 = 10000 passes. A lone code byte is reported too, and in
// each case the message is still returned.
TEST_F(ServerTest, SizeWarningsAndTheEmptyReliableMessage) {
  struct Case {
    const char* what;
    int32_t channel;
    int32_t padding;  // the body is 8 bytes and these
    bool silent;
    size_t size;
    bool warned;
  } cases[] = {
      {"datagram of 540", -1, 531, false, 540, false},
      {"datagram of 541", -1, 532, false, 541, true},
      {"sequenced of 10000", 250, 9992, false, 10000, false},
      {"sequenced of 10001", 250, 9993, false, 10001, true},
      {"empty body on the stream", 0, 0, true, 1, true},
      {"empty body as a datagram", -1, 0, true, 1, true},
  };
  for (const Case& c : cases) {
    traces().clear();
    ProbeEvent::silent = c.silent;
    auto e = rt::make<ProbeEvent>(1, c.padding);
    EXPECT_EQ(message(e, c.channel).size(), c.size) << c.what;
    EXPECT_EQ(traced("Bad Event size (com.tamsinvoll.mining.network.event.ProbeEvent): " + std::to_string(c.size) +
                     " bytes!"),
              c.warned)
        << c.what;
  }
  // An event is never sent as a one-byte reliable message: a joined game
  // reads that as a connection error.
  ProbeEvent::silent = true;
  Bytes out;
  EXPECT_FALSE(Server::frame(rt::make<ProbeEvent>(1), nullptr, 0, out));
  EXPECT_TRUE(Server::frame(rt::make<ProbeEvent>(1), nullptr, -1, out));
}

// The limit is 32 * 532 = 17024 body bytes. Padding of 17016 plus the 8 fixed bytes reaches it
// exactly and keeps channel 506. Padding of 17017 gives 17025, so the message moves to channel 0
// with 250 in front, 17026 bytes in all.
TEST_F(ServerTest, ASequencedMessageTooLongToFragmentGoesOnTheStreamWithItsCode) {
  for (int32_t padding : {32 * 532 - 8, 32 * 532 - 7}) {
    auto e = rt::make<ProbeEvent>(5, padding);
    Bytes bytes;
    ASSERT_TRUE(Server::frame(e, nullptr, 250 + 256, bytes));
    // deliverable may change bytes in place, so the body as framed is copied first.
    const Bytes body = bytes;
    const int32_t channel = Server::deliverable(e, nullptr, 250 + 256, bytes);
    if (body.size() <= 32 * 532) {
      EXPECT_EQ(channel, 250 + 256);
      EXPECT_EQ(bytes, body);
    } else {
      EXPECT_EQ(channel, 0);
      ASSERT_EQ(bytes.size(), body.size() + 1);
      EXPECT_EQ(bytes[0], 250);
      // The stream's reader takes it as any stream message.
      ASSERT_TRUE(handle(bytes));
      EXPECT_EQ(ProbeEvent::executed.back(), 5);
    }
  }
}

TEST_F(ServerTest, ReceivedMessagesAreDecodedFromTheirCodeByteOrTheirChannel) {
  // The code is changed before the fill, which would otherwise end with a bad code 3.
  ProbeEvent::code = 3;
  Server::events = Server::fill({{3, "ProbeEvent"}});
  const Bytes body = {9, 0, 0, 0, 0, 0, 0, 0};
  // On sequenced channel 0x0203 the code is the low byte and the body starts at 0.
  auto e = handle(body, 0x0203);
  ASSERT_TRUE(e);
  EXPECT_EQ(rt::as<ProbeEvent>(e)->value, 9);
  Bytes stream = body;
  stream.insert(stream.begin(), 3);
  ASSERT_TRUE(handle(stream));
  EXPECT_EQ(ProbeEvent::executed, (std::vector<int32_t>{9, 9}));
  // Deflated bodies are inflated first.
  ProbeEvent::packed = true;
  Bytes packed = rt::io::Zlib::deflate(body.data(), body.size(), rt::io::Zlib::Format::Zlib, 8);
  ASSERT_TRUE(handle(packed, 3));
  EXPECT_TRUE(traces().empty());
}

TEST_F(ServerTest, HostileMessagesAreReportedAndDropped) {
  const Bytes big(Server::kMaxInflated + 1, 0);
  // Eight zero bytes are a full body by themselves, value 0 and padding count 0. The zeros after
  // them take the inflated size to kMaxInflated + 9.
  Bytes bomb = {0, 0, 0, 0, 0, 0, 0, 0};
  bomb.insert(bomb.end(), big.begin(), big.end());
  const Bytes inflated = rt::io::Zlib::deflate(bomb.data(), bomb.size(), rt::io::Zlib::Format::Zlib, 9);
  struct Case {
    const char* what;
    Bytes bytes;
    bool packed;
    const char* report;
  } cases[] = {
      {"a code with no class", {40, 1, 2}, false, "Message Error: No event with code 40"},
      {"an empty message", {}, false, "Message Error: No event with code 0"},
      {"a truncated body", {250, 1, 0}, false, "Message Error: "},
      {"an inflated length past the bytes", {250, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}, false, "Message Error: "},
      {"a corrupt deflated body", {250, 0x78, 0x9C, 1, 2, 3}, true, "Message Error: "},
      {"a body inflating past the cap", {}, true, "Message Error: "},
  };
  cases[5].bytes = inflated;
  cases[5].bytes.insert(cases[5].bytes.begin(), 250);
  ASSERT_LT(inflated.size(), 64u * 1024);
  for (Case& c : cases) {
    traces().clear();
    ProbeEvent::packed = c.packed;
    EXPECT_FALSE(handle(c.bytes)) << c.what;
    EXPECT_TRUE(traced(c.report)) << c.what;
    EXPECT_FALSE(ev::NetworkEvent::handling) << c.what;
  }
  EXPECT_TRUE(ProbeEvent::executed.empty());
}

// A deflated body inflates to at most what its kind holds: an ordinary
// event's fields are small, a kind carrying a whole record may take more.
TEST_F(ServerTest, ADeflatedBodyInflatesOnlyToWhatItsKindHolds) {
  ProbeEvent::packed = true;
  // With the 8 fixed bytes the body is kMaxBody + 8, just past the ordinary cap. The same bytes
  // are decoded for both rows, so the cap is all that differs.
  const int32_t past = static_cast<int32_t>(ev::NetworkEvent::kMaxBody);
  const Bytes body = message(rt::make<ProbeEvent>(5, past), 0);
  ASSERT_LT(body.size(), 64u * 1024) << "it travels small";
  struct Case {
    size_t cap;
    bool taken;
  } cases[] = {{ev::NetworkEvent::kMaxBody, false}, {ev::NetworkEvent::kMaxAreaRecord, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    traces().clear();
    ProbeEvent::executed.clear();
    ProbeEvent::cap = c.cap;
    EXPECT_EQ(static_cast<bool>(handle(body)), c.taken);
    EXPECT_EQ(traced("Message Error: "), !c.taken);
    EXPECT_EQ(ProbeEvent::executed.size(), c.taken ? 1u : 0u);
  }
  // The kinds that carry an area's or a player's record, and an ordinary one.
  const std::pair<const char*, size_t> kinds[] = {{"ReceiveArea", ev::NetworkEvent::kMaxAreaRecord},
                                                  {"ReceiveInterior", ev::NetworkEvent::kMaxAreaRecord},
                                                  {"RequestObject", ev::NetworkEvent::kMaxAreaRecord},
                                                  {"ConnectEvent", ev::NetworkEvent::kMaxPlayerRecord},
                                                  {"DamagePlayerEvent", ev::NetworkEvent::kMaxBody}};
  for (const auto& [kind, cap] : kinds) {
    const std::string full = "com.tamsinvoll.mining.network.event." + std::string(kind);
    const rt::ClassInfo* info = rt::ClassInfo::byName(std::string_view(full));
    ASSERT_TRUE(info) << kind;
    // The cap is asked of an empty instance: it limits the inflating of the body, so it can't
    // depend on a field read from that body.
    rt::Ref<ev::NetworkEvent> empty = rt::as<ev::NetworkEvent>(info->createEmpty());
    ASSERT_TRUE(empty) << kind;
    EXPECT_EQ(empty->maxInflated(), cap) << kind;
  }
}

// slots[0] shows that the static handling slot was filled while the probe executed. Each way out
// has to put the former content back: null at the top level, outer when nested.
TEST_F(ServerTest, TheHandlingSlotNamesTheEventAndIsRestoredOnEveryWayOut) {
  auto run = [&](int32_t value) {
    Bytes b = message(rt::make<ProbeEvent>(value), 0);
    return handle(b);
  };
  EXPECT_TRUE(run(1));
  ASSERT_EQ(ProbeEvent::slots.size(), 1u);
  EXPECT_TRUE(ProbeEvent::slots[0]);
  EXPECT_FALSE(ev::NetworkEvent::handling);
  // execute throws: reported, the slot empty afterwards.
  EXPECT_FALSE(run(ProbeEvent::kThrows));
  EXPECT_TRUE(traced("Message Error: probe failed"));
  EXPECT_FALSE(ev::NetworkEvent::handling);
  // Invalid: dropped silently, never executed.
  traces().clear();
  EXPECT_FALSE(run(ProbeEvent::kInvalid));
  EXPECT_TRUE(traces().empty());
  // These are value 1 and the throwing one, which is recorded before it throws.
  EXPECT_EQ(ProbeEvent::executed.size(), 2u);
  // Nested inside another event's handling, the outer event's slot comes back.
  auto outer = rt::make<ProbeEvent>(77);
  {
    // The guard keeps outer in the slot until the closing brace, so both a failing and a
    // successful run inside must leave outer there and not null.
    ev::NetworkEvent::Handling guard(outer);
    EXPECT_FALSE(run(ProbeEvent::kThrows));
    EXPECT_EQ(ev::NetworkEvent::handling.get(), outer.get());
    EXPECT_TRUE(run(2));
    EXPECT_EQ(ev::NetworkEvent::handling.get(), outer.get());
  }
  EXPECT_FALSE(ev::NetworkEvent::handling);
}

TEST_F(ServerTest, NothingIsTakenBeforeTheLocalPlayerExists) {
  app->player = nullptr;
  EXPECT_FALSE(handle(message(rt::make<ProbeEvent>(1), 0)));
  EXPECT_TRUE(ProbeEvent::executed.empty());
  EXPECT_TRUE(traces().empty());
}

// The throw from write is caught inside makeEvent, which reports it and returns null.
TEST_F(ServerTest, AFailedWriteIsReportedAndSendsNothing) {
  class Broken : public ProbeEvent {
   public:
    void write(const rt::Ref<rt::io::Output>&, const ev::Users&) override { rt::throwString("cannot write"); }
  };
  EXPECT_FALSE(Server::makeEvent(rt::make<Broken>(), nullptr, 0));
  EXPECT_TRUE(traced("Message Error: cannot write"));
}

// With both arrays made, a forward is recorded in one and the name it leaves out in the other, at
// the same index. Inside the block forwardEvent returns false before shouldForward is asked, so
// the count stays 0.
TEST_F(ServerTest, AForwardWhileASendBlockingEventIsHandledAsksNothing) {
  auto host = rt::make<Server>(rt::String("ann"));
  host->forwarded = rt::make<rt::DynArray>();
  host->excluded = rt::make<rt::DynArray>();
  {
    nettest::SendBlock block;
    EXPECT_FALSE(host->forwardEvent(rt::make<ProbeEvent>(1), rt::String("bob")));
  }
  EXPECT_EQ(ProbeEvent::shouldForwardCalls, 0);
  EXPECT_EQ(host->forwarded->length(), 0);
  EXPECT_TRUE(host->forwardEvent(rt::make<ProbeEvent>(1), rt::String("bob")));
  EXPECT_EQ(ProbeEvent::shouldForwardCalls, 1);
  EXPECT_EQ(host->excluded->get(0).toString().std(), "bob");
}

}  // namespace
