/*
 * Checks how a world object is saved to and loaded from a byte record, and how network ids are
 * handed out and released. The fixture installs a fresh id dispatcher before each test and logs
 * its events as strings. Its saved() and load() helpers turn an object into bytes and back. Two
 * fakes force the failure paths, one with an oversized payload or a throwing read, the other a
 * stream that delivers a byte at a time. The id pool and the transfer switch are static, so they
 * are reset around the tests, and the order of setup steps matters.
 */
#include "mining/world/Object.hpp"

#include "mining/Main.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

#include <string>
#include <vector>

using namespace model_test;
using mining::world::Area;
using mining::world::Object;
using objects_test::thing;
using objects_test::thingInfo;

namespace {

// A thing whose payload adds `extra` bytes after the base, or throws on read.
class Bulky : public objects_test::Thing {
 public:
  RT_CLASS(Bulky)
  Bulky() = default;
  // Comes on top of the two health bytes the base writes, so the payload length is extra + 2.
  int32_t extra = 0;
  bool failRead = false;
  void write(const rt::Ref<rt::io::Output>& out) override {
    mining::world::Object::write(out);
    for (int32_t i = 0; i < extra; ++i) out->writeByte(0);
  }
  // Throws before a byte is consumed, so the loader has to find the next record by the payload
  // length alone.
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override {
    if (failRead) rt::throwString("broken payload");
    mining::world::Object::read(in, version);
  }
};

class BulkyInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(BulkyInfo)
  explicit BulkyInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit BulkyInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  // The object comes from the default constructor, so definition and position are filled in by
  // hand. Setting failRead here makes loading any record of this definition fail, while objects
  // built directly with rt::make<Bulky>() still read normally.
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto b = rt::make<Bulky>();
    b->info = rt::Ref<ObjectInfo>(this);
    b->xPos = x.toInt();
    b->yTile = y.toInt();
    b->failRead = true;
    return b;
  }
};

// The same bytes as a stream that cannot tell what is left, one byte a read.
class StreamInput : public rt::io::Input {
 public:
  RT_CLASS(StreamInput)
  explicit StreamInput(std::vector<uint8_t> data) : data_(std::move(data)) {}
  // Ignores how much was asked for and gives at most one byte, so a caller wanting a block has to
  // keep reading. A result of 0 means the data is used up or nothing was asked for.
  size_t readData(uint8_t* dst, size_t n) override {
    if (n == 0 || pos >= data_.size()) return 0;
    *dst = data_[pos++];
    return 1;
  }
  // Steps back over bytes already delivered. A request beyond the start is refused and leaves the
  // position as it was.
  bool unread(size_t n) override {
    if (n > pos) return false;
    pos -= n;
    return true;
  }
  // Public so that a test can compare where reading stopped with the position of an in-memory
  // input.
  size_t pos = 0;

 private:
  std::vector<uint8_t> data_;
};

}  // namespace

RT_REGISTER(Bulky, "tests.objects.Bulky", objects_test::Thing)
void Bulky::__reflect(rt::ClassBuilder<Bulky>&) {}
RT_REGISTER(StreamInput, "tests.objects.StreamInput", rt::io::Input)
void StreamInput::__reflect(rt::ClassBuilder<StreamInput>&) {}
RT_REGISTER(BulkyInfo, "tests.objects.BulkyInfo", mining::world::ObjectInfo)
void BulkyInfo::__reflect(rt::ClassBuilder<BulkyInfo>&) {}

namespace {

class ObjectTest : public ModelFixture {
 protected:
  // The pool is emptied before the dispatcher is replaced, and events is cleared too, so a test
  // starts with no ids and an empty log. The listeners capture this fixture, and a new dispatcher
  // for each test keeps those of a finished one from being called.
  void SetUp() override {
    ModelFixture::SetUp();
    Object::resetIds();
    events.clear();
    Object::__object_ids = rt::make<rt::EventDispatcher>(nullptr);
    for (const char* type : {"add_object", "rem_object"})
      Object::__object_ids->addEventListener(rt::Atom(type), rt::fn([this, type](rt::Ref<rt::Event> e) {
        auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
        // The id is read while the event is being dispatched. A removal therefore has to be
        // announced before the object's id is cleared, and an addition after it is set, for
        // entries such as "rem_object:1" and "add_object:0" to come out.
        events.push_back(std::string(type) + ":" + std::to_string(oe->data.as<Object>()->__id));
      }));
  }
  // The switch is static and several tests turn it on; left on, it would add ids to the payloads
  // of later tests.
  void TearDown() override {
    Area::__WRITE_IDS = false;
    ModelFixture::TearDown();
  }
  // An empty result means the object was skipped, since a written record has at least its name and
  // position.
  static std::vector<uint8_t> saved(const rt::Ref<Object>& o, bool force) {
    auto out = rt::make<rt::io::BytesOutput>();
    Object::save(o, out, force);
    return bytesOf(out);
  }
  // Loads one record at `version`; `got` receives the object handed over.
  static bool load(const std::vector<uint8_t>& bytes, rt::Ref<Object>& got, int32_t version = 81,
                   int32_t* left = nullptr) {
    RecordWriter w;
    w.bytes = bytes;
    auto in = w.input();
    bool more = Object::load(in, version, rt::fn([&](rt::Ref<Object> o) { got = o; }));
    // The number of unread bytes shows exactly where the loader stopped, which the returned object
    // alone would not reveal.
    if (left) *left = in->bytesAvailable();
    return more;
  }
  // Sets up one definition that loads, "stone", and one whose objects fail on read, "bulky". The
  // name "ghost" used by the callers stays undefined on purpose.
  static void loadInfoForBulky() {
    thingInfo(R"(<object id="stone"/>)");
    Object::__objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
    mining::world::ObjectInfo::loadInfo(rt::make<BulkyInfo>(view(R"(<object id="bulky"/>)")));
  }
  std::vector<std::string> events;
};

TEST_F(ObjectTest, TheRecordIsIdPositionAndLengthPrefixedPayload) {
  auto info = thingInfo(R"(<object id="stone" layer="2"/>)");
  auto o = thing(info, 40, 160);
  o->health = 25;
  RecordWriter want;
  // Both coordinates take four bytes, low byte first: 40 is 0x28 and 160 is 0xA0. Then come the
  // payload length 2 and the health 25 as 16-bit values.
  want.name("stone").u8(0x28).u8(0).u8(0).u8(0).u8(0xA0).u8(0).u8(0).u8(0).u16(2).u16(25);
  EXPECT_EQ(saved(o, false), want.bytes);

  // In network transfer mode the payload ends with the id.
  Area::__WRITE_IDS = true;
  o->__loadId(7);
  RecordWriter net;
  // The payload length grows from 2 to 5, two bytes of health and three of id, and 7 is stored low
  // byte first.
  net.name("stone").u8(0x28).u8(0).u8(0).u8(0).u8(0xA0).u8(0).u8(0).u8(0).u16(5).u16(25).u8(7).u8(0).u8(0);
  const std::vector<uint8_t> bytes = saved(o, false);
  EXPECT_EQ(bytes, net.bytes);

  // Read back on a joined game: same place, health and id.
  Object::resetIds();
  // The pool has just been emptied, so getById(7) below can find nothing but the object made from
  // the record.
  rt::Ref<Object> back;
  EXPECT_TRUE(load(bytes, back));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->info.get(), info.get());
  EXPECT_EQ(back->xPos, 40);
  EXPECT_EQ(back->yTile, 160);
  EXPECT_EQ(back->health, 25);
  EXPECT_EQ(back->__id, 7);
  EXPECT_EQ(Object::getById(7).get(), back.get());

  // A saved record (no id in the payload) leaves the object without id.
  rt::Ref<Object> plain;
  // Transfer mode is still on here. What decides is the payload: its length of 2 is used up by the
  // health, so no id is left to read.
  EXPECT_TRUE(load(want.bytes, plain));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->__id, -1);
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(ObjectTest, HealthIsClampedAndNothingAbortsASave) {
  auto info = thingInfo(R"(<object id="stone"/>)");
  struct Case {
    int32_t health;
    int32_t written;
  } cases[] = {{-5, 0}, {0, 0}, {65535, 65535}, {70000, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    auto o = thing(info, 0, 0);
    o->health = c.health;
    const std::vector<uint8_t> bytes = saved(o, false);
    // Name length 2, "stone" 5, coordinates 8, payload length 2 and health 2 make 19 bytes, so the
    // health sits at indexes 17 and 18, low byte first.
    ASSERT_EQ(bytes.size(), 2u + 5 + 8 + 2 + 2);
    EXPECT_EQ(bytes[17] | (bytes[18] << 8), c.written);
  }
  // A payload too long for its length skips that object with a log.
  auto big = rt::make<Bulky>();
  big->info = info;
  // 65536 zero bytes plus two of health make 65538, which does not fit the 16-bit length whose
  // limit is 65535.
  big->extra = 0x10000;
  EXPECT_TRUE(saved(big, false).empty());
  EXPECT_TRUE(traced("Object not saved, payload too long: stone, 65538 bytes"));
}

// An unsavable definition is still written when forced, or in transfer mode when the object has an
// id, because the receiver must learn of it. An object with a parent is left out even then, and
// needs force.
TEST_F(ObjectTest, WhichObjectsAreWritten) {
  auto keep = thingInfo(R"(<object id="crate"/>)");
  auto skip = thingInfo(R"(<object id="spark" save="false"/>)");
  auto owner = thing(keep, 0, 0);
  struct Case {
    const char* name;
    bool unsavable, withParent, withId, transfer, force, written;
  } cases[] = {
      {"plain", false, false, false, false, false, true},
      {"save=false", true, false, false, false, false, false},
      {"save=false forced", true, false, false, false, true, true},
      {"save=false sent with id", true, false, true, true, false, true},
      {"save=false sent without id", true, false, false, true, false, false},
      {"with parent", false, true, true, true, false, false},
      {"with parent forced", false, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = thing(c.unsavable ? skip : keep, 0, 0);
    if (c.withParent) o->parent = owner;
    // Set straight into the field, so the pool is not involved and no event is sent; the save
    // looks at the object's own id.
    if (c.withId) o->__id = 3;
    Area::__WRITE_IDS = c.transfer;
    EXPECT_EQ(!saved(o, c.force).empty(), c.written);
  }
}

TEST_F(ObjectTest, OlderVersionsAndTheEndOfAList) {
  auto info = thingInfo(R"(<object id="stone"/>)");
  // The end of a list reads only the null string.
  RecordWriter end;
  // The 9 after the end mark must stay unread. One byte left over proves that the loader stopped
  // right behind the mark.
  end.end().u8(9);
  rt::Ref<Object> got;
  int32_t left = -1;
  EXPECT_FALSE(load(end.bytes, got, 81, &left));
  EXPECT_FALSE(got);
  EXPECT_EQ(left, 1);
  auto out = rt::make<rt::io::BytesOutput>();
  Object::writeNull(out);
  EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0xFF, 0xFF}));

  // Version 20: two i16 tiles, the payload directly after them.
  RecordWriter v20;
  // Tile coordinates are scaled by 16 on loading, so 3 and 5 become 48 and 80. The 12 is the
  // health, and the trailing 9 shows that no length or id is looked for.
  v20.name("stone").u16(3).u16(5).u16(12).u8(9);
  EXPECT_TRUE(load(v20.bytes, got, 20, &left));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->xPos, 48);
  EXPECT_EQ(got->yTile, 80);
  EXPECT_EQ(got->health, 12);
  EXPECT_EQ(left, 1);

  // Version 55: pixels, still no length.
  RecordWriter v55;
  // F0 FF FF FF, low byte first, is the signed 32-bit value -16, so positions left of the origin
  // survive.
  v55.name("stone").u8(0xF0).u8(0xFF).u8(0xFF).u8(0xFF).u8(8).u8(0).u8(0).u8(0).u16(4);
  got = nullptr;
  EXPECT_TRUE(load(v55.bytes, got, 55, &left));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->xPos, -16);
  EXPECT_EQ(got->health, 4);
  EXPECT_EQ(left, 0);

  // Version 74 has a length but no id: bytes after the kind's fields are skipped.
  RecordWriter v74;
  // The same payload at version 81 would give the object id 7. Here the three bytes behind the
  // health are passed over, and nothing remains unread.
  v74.name("stone").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(5).u16(6).u8(7).u8(0).u8(0);
  got = nullptr;
  EXPECT_TRUE(load(v74.bytes, got, 74, &left));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->__id, -1);
  EXPECT_EQ(left, 0);
}

TEST_F(ObjectTest, ABrokenRecordIsReportedWithItsIdAndTheNextIsRead) {
  loadInfoForBulky();
  RecordWriter w;
  // An unknown definition at version 60 with a 9-byte payload.
  w.name("ghost").u8(1).u8(0).u8(0).u8(0).u8(2).u8(0).u8(0).u8(0).u16(9);
  // No definition exists to interpret these bytes, so the stated length of 9 is the way past them
  // to the next record.
  for (int i = 0; i < 9; ++i) w.u8(i);
  // A kind whose read throws.
  w.name("bulky").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(2).u16(1);
  // A good one.
  w.name("stone").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(2).u16(1);
  w.end();
  auto in = w.input();
  std::vector<rt::Ref<Object>> got;
  int32_t records = 0;
  while (Object::load(in, 60, rt::fn([&](rt::Ref<Object> o) { got.push_back(o); }))) ++records;
  // load() answers true for a record it had to drop as well, so the loop goes on: three records
  // are counted but one object is handed over. Just the end mark makes it answer false.
  EXPECT_EQ(records, 3);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->info->id.std(), "stone");
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_TRUE(traced("Failed to load object: bulky, broken payload"));
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(in->bytesAvailable(), 0);
}

// A list read where it lies in memory hands over the same objects, logs the
// same failures and stops at the same byte as one read from a stream, whose
// payloads are copied out first: unknown and failing records, a payload
// longer than its kind reads, a transfer id, a record cut short.
TEST_F(ObjectTest, AListReadsTheSameFromMemoryAndFromAStream) {
  loadInfoForBulky();
  RecordWriter w;
  w.name("ghost").u8(1).u8(0).u8(0).u8(0).u8(2).u8(0).u8(0).u8(0).u16(3).u8(1).u8(2).u8(3);
  w.name("bulky").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(2).u16(1);
  // The length is 4 but the kind reads two bytes of health. The two left over are too few for a
  // three-byte id, so they are skipped and the id stays -1.
  w.name("stone").u8(16).u8(0).u8(0).u8(0).u8(32).u8(0).u8(0).u8(0).u16(4).u16(6).u16(9);
  // Here three bytes remain after the health, and they are read as id 9.
  w.name("stone").u8(48).u8(0).u8(0).u8(0).u8(64).u8(0).u8(0).u8(0).u16(5).u16(7).u8(9).u8(0).u8(0);
  w.name("stone").u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(2).u16(8);
  w.end();
  // The whole list, then the same cut inside the last payload.
  for (const size_t cut : {size_t{0}, size_t{3}}) {
    SCOPED_TRACE(cut);
    // A cut of 3 removes the two-byte end mark and the last byte of the final health, so that
    // record promises two payload bytes where one is left.
    const std::vector<uint8_t> bytes(w.bytes.begin(), w.bytes.end() - static_cast<std::ptrdiff_t>(cut));
    auto readList = [&](const rt::Ref<rt::io::Input>& in, size_t& records) {
      // Both passes must start from an empty pool, otherwise the second would find id 9 still held
      // by the object of the first.
      Object::resetIds();
      std::vector<std::string> got;
      records = 0;
      try {
        while (Object::load(in, 81, rt::fn([&](rt::Ref<Object> o) {
          got.push_back(o->info->id.std() + "@" + std::to_string(o->xPos) + "," + std::to_string(o->yTile) + " h" +
                        std::to_string(o->health) + " #" + std::to_string(o->__id));
        })))
          ++records;
      } catch (const rt::Throw& t) {
        // The exception becomes the last entry of the list, so a failure is compared between the
        // two sources just like the loaded objects.
        got.push_back("thrown " + t.value().toString().std());
      }
      return got;
    };
    size_t memoryRecords = 0, streamRecords = 0;
    RecordWriter part;
    part.bytes = bytes;
    auto memory = part.input();
    const std::vector<std::string> fromMemory = readList(memory, memoryRecords);
    auto stream = rt::make<StreamInput>(bytes);
    const std::vector<std::string> fromStream = readList(stream, streamRecords);
    EXPECT_EQ(fromMemory, fromStream);
    EXPECT_EQ(memoryRecords, streamRecords);
    // Equal objects are not enough: both readers must also have consumed the same number of bytes,
    // or whatever follows the list would be read wrongly.
    EXPECT_EQ(static_cast<size_t>(memory->position()), stream->pos);
    if (cut == 0) {
      EXPECT_EQ(fromMemory,
                (std::vector<std::string>{"stone@16,32 h6 #-1", "stone@48,64 h7 #9", "stone@0,0 h8 #-1"}));
      EXPECT_EQ(memory->bytesAvailable(), 0);
    } else {
      // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
      // was recorded.
      ASSERT_FALSE(fromMemory.empty());
      EXPECT_EQ(fromMemory.back(), "thrown Eof");
    }
  }
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_TRUE(traced("Failed to load object: bulky, broken payload"));
}

TEST_F(ObjectTest, WireIds) {
  auto o = thing(thingInfo(R"(<object id="stone"/>)"), 0, 0);
  auto out = rt::make<rt::io::BytesOutput>();
  o->writeId(out);
  o->__id = 0x1234567;  // beyond 24 bits: its low 24 bits
  o->writeId(out);
  // An id of -1 gives three FF bytes. 0x1234567 loses its top 01 and is written low byte first as
  // 67 45 23.
  EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x67, 0x45, 0x23}));
  // The large id never went through the pool, so the object goes back to having none before ids
  // are read into it.
  o->__id = -1;
  RecordWriter none, five;
  none.u8(0xFF).u8(0xFF).u8(0xFF);
  five.u8(5).u8(0).u8(0);
  // Three FF bytes mean "no id" and must come back as -1, not as 16777215, without an event.
  o->readId(none.input());
  EXPECT_EQ(o->__id, -1);
  EXPECT_TRUE(events.empty());
  o->readId(five.input());
  EXPECT_EQ(o->__id, 5);
  EXPECT_EQ(Object::getById(5).get(), o.get());
}

TEST_F(ObjectTest, TheIdPool) {
  auto info = thingInfo(R"(<object id="stone"/>)");
  auto a = thing(info, 0, 0), b = thing(info, 0, 0);
  EXPECT_EQ(a->__id, -1);
  a->__assignId();
  // A second call on an object that has an id changes nothing: it keeps 0, no event is sent, and b
  // gets 1 rather than 2.
  a->__assignId();
  b->__assignId();
  EXPECT_EQ(a->__id, 0);
  EXPECT_EQ(b->__id, 1);
  EXPECT_EQ(Object::__current_id, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"add_object:0", "add_object:1"}));

  // Loading a held id moves its holder out first.
  events.clear();
  b->__loadId(0);
  EXPECT_EQ(a->__id, -1);
  EXPECT_EQ(Object::getById(0).get(), b.get());
  // b let go of 1 before taking 0.
  EXPECT_FALSE(Object::getById(1));
  EXPECT_EQ(events, (std::vector<std::string>{"rem_object:1", "rem_object:0", "add_object:0"}));

  // Loading the id it holds announces it again; -1 and recycling without id do nothing.
  events.clear();
  b->__loadId(0);
  b->__loadId(-1);
  a->__recycleId();
  EXPECT_EQ(events, (std::vector<std::string>{"add_object:0"}));
  // No object holds 7, so the second argument is returned as the fallback.
  EXPECT_EQ(Object::getById(7, a).get(), a.get());

  b->__recycleId();
  EXPECT_EQ(b->__id, -1);
  EXPECT_FALSE(Object::getById(0));
  Object::resetIds();
  a->__assignId();
  EXPECT_EQ(a->__id, 0);
}

TEST_F(ObjectTest, ResettingTheAreaPoolsLetsGoOfEveryObject) {
  // A weak reference does not keep its object alive, so lock() tells whether somebody else still
  // does. The inner block drops the test's own reference, which leaves the pool's.
  rt::WeakRef<Object> weak;
  {
    auto o = thing(thingInfo(R"(<object id="stone"/>)"), 0, 0);
    o->__assignId();
    weak = rt::Ref<Object>(o);
  }
  EXPECT_TRUE(weak.lock());  // the pool holds it
  Area::resetIds();
  EXPECT_FALSE(weak.lock());
}

TEST_F(ObjectTest, AnIdTooLongForItsStringIsSkippedWithALog) {
  // The name length is a 16-bit value, so 70000 characters cannot be written. The definition is
  // built directly, without going through XML.
  auto info = rt::make<mining::world::ObjectInfo>(rt::String(std::string(70000, 'a')), 0, nullptr);
  auto o = thing(info, 0, 0);
  EXPECT_TRUE(saved(o, false).empty());
  EXPECT_TRUE(traced("Object not saved, definition id too long"));
}

TEST_F(ObjectTest, TheBaseNameOfTheDefinitionKind) {
  // The 3 given to the definition turns up as the starting health of the object made from it.
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("stone"), 3, nullptr);
  auto o = rt::make<Object>(info, 5, -7);
  EXPECT_EQ(o->getBase().std(), "object");
  EXPECT_EQ(o->health, 3);
  EXPECT_EQ(o->xPos, 5);
  EXPECT_EQ(o->yTile, -7);
  EXPECT_FALSE(o->getSprite());
  EXPECT_EQ(thing(thingInfo(R"(<object id="crate"/>)"), 0, 0)->getBase().std(), "thing");
}

}  // namespace
