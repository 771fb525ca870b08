// The shot's network record: the full form byte for byte, the short form and
// when a spawner's cache allows it (10 seconds on an injected clock, the
// connection counter, NaN never matching), what a received shot keeps, the
// clamped byte fields, shots without tile, and bad records.

#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::world::Element;
using mining::world::Projectile;
using areatest::AreaFixture;

namespace {

// The record as the receiving side expects it, built field by field.
class Record {
 public:
  // Keeps the low byte only, so a negative value goes in as two's complement: -3 becomes 0xFD.
  // Returns the record so that calls can be chained in field order.
  Record& u8(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first: 0x0102 is stored as 02 01.
  Record& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // Goes through an unsigned value so that shifting a negative number is well defined; -20 is
  // stored as EC FF FF FF.
  Record& i32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8((u >> 24) & 0xFF);
  }
  // Copies the float's bit pattern instead of converting its value: 1.5 is 0x3FC00000, stored as
  // 00 00 C0 3F.
  Record& f32(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    return i32(v);
  }
  // A 16-bit length and then the bytes, without terminator. The length 0xFFFF is taken by none(),
  // so a text must stay shorter than that.
  Record& str(const std::string& s) {
    u16(static_cast<int>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Stands for a null string, which the record keeps apart from an empty one of length 0.
  Record& none() { return u16(0xFFFF); }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> bytesOf(const rt::Ref<rt::io::BytesOutput>& out) {
  rt::Ref<rt::io::Bytes> b = out->getBytes();
  std::vector<uint8_t> v;
  for (int32_t i = 0; i < b->length(); ++i) v.push_back(static_cast<uint8_t>(b->get(i)));
  return v;
}

rt::Ref<rt::io::BytesInput> inputOf(const std::vector<uint8_t>& v) {
  auto b = rt::io::Bytes::alloc(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) b->set(static_cast<int32_t>(i), v[i]);
  return rt::make<rt::io::BytesInput>(b);
}

// Seconds, as the cache's ten-second limit counts them. It lives outside the fixture because
// fakeClock, a plain function, has to reach it.
double now = 1000;
double fakeClock() { return now; }

// Runs each test on the injected clock, with one registered element and one spawner. A shot made
// without a spawner has no cache to use and is written in full.
class ProjectileRecordTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The variable outlives a test, so a time moved by an earlier one is put back here.
    now = 1000;
    mining::Main::clock = &fakeClock;
    fire = rt::make<Element>(rt::String("fire"));
    // The record carries only the element's id; registering it lets the reader find this same
    // object again.
    Element::loadElement(fire);
    spawner = objects_test::thing(nullptr, 0, 0);
  }
  void TearDown() override {
    mining::Main::clock = nullptr;
    AreaFixture::TearDown();
  }
  // Damage 9 and range 48 turn up again in the expected bytes. The children go inside the
  // projectile element, which is how a test gives a shot its light.
  rt::Ref<Projectile> make(const std::string& attrs, int32_t damage = 9,
                           const rt::Ref<mining::world::Object>& from = nullptr, const std::string& children = "") {
    return rt::make<Projectile>(from, areatest::xml("<projectile " + attrs + ">" + children + "</projectile>"),
                                damage, 0, 0, 48, nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(),
                                rt::Dynamic(), nullptr);
  }
  // Not a pure read: writing the full form of a shot that has a spawner also makes that shot the
  // spawner's cached one.
  std::vector<uint8_t> write(const rt::Ref<Projectile>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    p->write(out);
    return bytesOf(out);
  }
  rt::Ref<Element> fire;
  rt::Ref<objects_test::Thing> spawner;
};

TEST_F(ProjectileRecordTest, TheFullFormHoldsEveryDefinitionValueThenTheShot) {
  auto p = make("tile='shot_arrow' animation='spin' fps='12.5' element='fire' color='ff8000' colorScale='1.5' "
                "frames='3' scale='2' scaleTo='0.5' rotate='45' overlap='0.25' width='6' height='4' fire_sfx='twang' "
                "knockback='-3' hitTrees='true' extendedRange='2' breakPower='3' delay='5' glow='true'",
                9, nullptr, "<light tile='glow' color='ffffff'/>");
  p->dx = 2.5;
  p->dy = -1;
  p->xPos = -20;
  p->yPos = 70000;
  p->flags |= 0x100;  // only the low byte travels
  Record r;
  // The first three bytes after the names are damage, cut and spirit: cut repeats the 9 because of
  // hitTrees, and spirit stays 0 without hitSpirits. The fps of 12.5 travels as the single byte
  // 13, and the knockback of -3 as 0xFD.
  r.str("shot_arrow").str("spin").u8(9).u8(9).u8(0).f32(48).str("fire").i32(0xFF8000).f32(1.5f).u8(3).u8(13).f32(2)
      .f32(0.5f).f32(45).f32(0.25f).u16(6).u16(4).str("twang").none().u8(0xFD).f32(0);
  // The attributes name no hit effect, so the expectation follows whatever the constructor left in
  // the field.
  if (p->hitEffect.isNull())
    r.none();
  else
    r.str(p->hitEffect.std());
  ASSERT_TRUE(p->light);
  // A light travels as the XML text of its element, not as separate fields.
  r.str(p->light->xml->toString().std());
  // Speed, position and flags take 4 + 4 + 4 + 4 + 1 = 17 bytes. They end the full form, and
  // behind a two-byte marker they make up the 19 bytes of the short one.
  r.f32(2.5f).f32(-1).i32(-20).i32(70000).u8(Projectile::HIT_TILES | Projectile::GLOW);
  EXPECT_EQ(write(p), r.bytes);

  // Reads the hand-built bytes rather than the writer's output, so an error shared by writer and
  // reader would still show.
  auto q = Projectile::read(nullptr, inputOf(r.bytes));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->tile, rt::String("shot_arrow"));
  EXPECT_EQ(q->animation, rt::String("spin"));
  EXPECT_EQ(q->damage, 9);
  EXPECT_EQ(q->cut, 9);
  EXPECT_DOUBLE_EQ(q->fps, 13);
  EXPECT_EQ(q->element.get(), fire.get());
  EXPECT_EQ(q->color, 0xFF8000);
  EXPECT_DOUBLE_EQ(q->scaleTo, 0.5);
  EXPECT_EQ(q->knockback, -3);
  EXPECT_TRUE(q->fire_sfx == rt::String("twang"));
  EXPECT_TRUE(q->hit_sfx.isNull());
  ASSERT_TRUE(q->light);
  EXPECT_EQ(q->light->tile, rt::String("glow"));
  EXPECT_EQ(q->xPos, -20);
  EXPECT_EQ(q->yPos, 70000);
  EXPECT_EQ(q->flags, Projectile::HIT_TILES | Projectile::GLOW);
  // What only the firing game has stays behind.
  EXPECT_DOUBLE_EQ(q->range, 48);
  // The record has one range value, and both range fields start from it.
  EXPECT_DOUBLE_EQ(q->fullRange, 48);
  // The sender had 3 here and a delay of 5; neither is in the record, so the receiver has 1 and 0.
  EXPECT_DOUBLE_EQ(q->breakPower, 1);
  EXPECT_EQ(q->delay, 0);
  EXPECT_FALSE(q->xml);
  EXPECT_FALSE(q->__is_action_key);
  EXPECT_TRUE(q->lootHandler.isNull());
  EXPECT_FALSE(q->canFire());
}

TEST_F(ProjectileRecordTest, ARepeatedShotOfOneSpawnerGoesShortWhileItsCacheHolds) {
  struct Case {
    const char* what;
    const char* attrs;
    double later;      // seconds after the first shot
    bool join;         // a player connects in between
    bool sameDamage;
    // Zero stands for the full form, whose length is then compared with that of the first write.
    size_t secondSize;  // 19: the short form
  } cases[] = {
      {"same shot", "scaleTo='2'", 1, false, true, 19},
      {"without scaleTo (NaN never matches)", "", 1, false, true, 0},
      {"at ten seconds", "scaleTo='2'", 10, false, true, 19},
      {"past ten seconds", "scaleTo='2'", 10.5, false, true, 0},
      {"a player joined", "scaleTo='2'", 1, true, true, 0},
      {"another damage", "scaleTo='2'", 1, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The connection counter is static and the join case raises it, so the statics are reset
    // before each case.
    rt::ClassInfo::byName("com.tamsinvoll.mining.world.Projectile")->resetStatics();
    auto from = objects_test::thing(nullptr, 0, 0);
    now = 1000;
    auto first = make(c.attrs, 9, from);
    const std::vector<uint8_t> full = write(first);
    EXPECT_GT(full.size(), 19u);
    EXPECT_EQ(from->__last_projectile.get(), first.get());
    // Exactly ten seconds still gives the short form and 10.5 does not: the limit itself is
    // included.
    now += c.later;
    // Raising the counter stands for a new connection. The newcomer has never seen the full form,
    // so the cached shot may no longer be referred to.
    if (c.join) ++Projectile::__last_projectile_id;
    auto second = make(c.attrs, c.sameDamage ? 9 : 8, from);
    const std::vector<uint8_t> bytes = write(second);
    if (c.secondSize) {
      EXPECT_EQ(bytes.size(), c.secondSize);
      // The marker sits where the full form has the length of the tile name.
      EXPECT_EQ(bytes[0], 0xFF);
      EXPECT_EQ(bytes[1], 0xFF);
      // The short form leaves the cache (and its time) as it was.
      EXPECT_EQ(from->__last_projectile.get(), first.get());
      EXPECT_DOUBLE_EQ(from->__last_projectile_time, 1000);
    } else {
      // Both writes have the same texts, and a changed damage is still one byte, so the lengths
      // agree.
      EXPECT_EQ(bytes.size(), full.size());
      EXPECT_EQ(from->__last_projectile.get(), second.get());
    }
  }
}

// Follows one pair of records from the sender to a second spawner object that plays the receiving
// side. The definition has to come from the receiver's cache, the movement from the short record.
TEST_F(ProjectileRecordTest, AShortFormTakesTheReceiversCachedShot) {
  auto sent = make("tile='shot_pebble' scaleTo='1' knockback='2' fire_sfx='pop'", 9, spawner);
  sent->dx = 1;
  const std::vector<uint8_t> full = write(sent);
  auto again = make("tile='shot_pebble' scaleTo='1' knockback='2' fire_sfx='pop'", 9, spawner);
  again->dx = -3;
  again->xPos = 5;
  // The clock has not moved and the definition is the same; speed and position may differ without
  // forcing the full form.
  const std::vector<uint8_t> brief = write(again);
  ASSERT_EQ(brief.size(), 19u);

  // The receiving game: its own copy of the spawner.
  auto there = objects_test::thing(nullptr, 0, 0);
  // A short form without a cached shot gives null instead of a half-filled one, so a caller must
  // expect null.
  EXPECT_FALSE(Projectile::read(there, inputOf(brief)));  // nothing cached yet
  EXPECT_FALSE(Projectile::read(nullptr, inputOf(brief)));
  auto a = Projectile::read(there, inputOf(full));
  ASSERT_TRUE(a);
  // Reading a full form fills the receiver's cache, which the next short form depends on.
  EXPECT_EQ(there->__last_projectile.get(), a.get());
  EXPECT_DOUBLE_EQ(there->__last_projectile_time, 1000);
  auto b = Projectile::read(there, inputOf(brief));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->tile, rt::String("shot_pebble"));
  EXPECT_EQ(b->knockback, 2);
  EXPECT_EQ(b->fire_sfx, rt::String("pop"));
  EXPECT_EQ(b->dx, -3);
  EXPECT_EQ(b->xPos, 5);
  EXPECT_EQ(b->get_spawner().get(), there.get());
  // The short form leaves the earlier shot in the cache, just as it does on the sending side.
  EXPECT_EQ(there->__last_projectile.get(), a.get());

  // A full form read without spawner leaves no cache behind.
  auto lone = objects_test::thing(nullptr, 0, 0);
  EXPECT_TRUE(Projectile::read(nullptr, inputOf(full)));
  EXPECT_FALSE(lone->__last_projectile);
}

// These shots are written without spawner, so each record is a full one with the light's text in
// it. Comparing pointers shows whether the reader parsed that text again or reused a light.
TEST_F(ProjectileRecordTest, ARepeatedLightIsReadOnceAndAChangedOneAgain) {
  auto glow = [&](const char* color) {
    return make("tile='shot_glow'", 9, nullptr, std::string("<light tile='glow' color='") + color + "'/>");
  };
  auto there = objects_test::thing(nullptr, 0, 0);
  auto a = Projectile::read(there, inputOf(write(glow("ff0000"))));
  auto b = Projectile::read(there, inputOf(write(glow("ff0000"))));
  auto c = Projectile::read(there, inputOf(write(glow("00ff00"))));
  ASSERT_TRUE(a && b && c && a->light && c->light);
  EXPECT_EQ(b->light.get(), a->light.get());
  EXPECT_NE(c->light.get(), a->light.get());
  EXPECT_EQ(c->light->color, 0x00FF00);
  // Two kinds in turn (one lit, one not; then two lit ones) each keep their
  // own light, parsed once.
  auto d = Projectile::read(there, inputOf(write(make("tile='shot_arrow'", 6))));
  // The unlit shot in between must not push out the light that was read for c.
  auto e = Projectile::read(there, inputOf(write(glow("00ff00"))));
  auto f = Projectile::read(there, inputOf(write(glow("ff0000"))));
  auto g = Projectile::read(there, inputOf(write(glow("00ff00"))));
  auto h = Projectile::read(there, inputOf(write(glow("0000ff"))));
  ASSERT_TRUE(d && e && f && g && h && e->light && f->light && h->light);
  EXPECT_FALSE(d->light);
  EXPECT_EQ(e->light.get(), c->light.get());
  EXPECT_NE(f->light.get(), c->light.get());
  EXPECT_EQ(f->light->color, 0xFF0000);
  // Another light was read in between, so remembering just the latest one would not be enough.
  EXPECT_EQ(g->light.get(), c->light.get());
  EXPECT_EQ(h->light->color, 0x0000FF);
  // A light changed after a write is printed anew.
  auto p = glow("ff0000");
  // The bytes are dropped; this write is here so that the first light has been printed once before
  // it is replaced.
  write(p);
  p->light = rt::make<mining::world::LightInfo>(rt::Ref<rt::Object>(areatest::xml("<light tile='blue'/>")));
  auto q = Projectile::read(nullptr, inputOf(write(p)));
  ASSERT_TRUE(q && q->light);
  EXPECT_EQ(q->light->tile, rt::String("blue"));
}

TEST_F(ProjectileRecordTest, AReceivedShotIsPassedOnInFull) {
  auto sent = make("tile='shot_pebble' scaleTo='1'", 9, spawner);
  const std::vector<uint8_t> full = write(sent);
  auto host = objects_test::thing(nullptr, 0, 0);
  auto received = Projectile::read(host, inputOf(full));
  ASSERT_TRUE(received);
  ASSERT_EQ(host->__last_projectile.get(), received.get());
  // Passing it on compares it with itself; it still goes in full.
  EXPECT_EQ(write(received), full);
  // Nor does it serve a short form for a like shot this game makes.
  auto own = make("tile='shot_pebble' scaleTo='1'", 9, host);
  EXPECT_EQ(write(own).size(), full.size());
  // The full write just before has put this game's own shot in the cache, so the next like shot
  // may go short.
  EXPECT_EQ(write(make("tile='shot_pebble' scaleTo='1'", 9, host)).size(), 19u);
}

TEST_F(ProjectileRecordTest, ByteFieldsAreClampedAndAShotWithoutTileTravels) {
  // Values out of range stop at the limit instead of wrapping: 300 becomes 255, where its low byte
  // alone would give 44, and a knockback of -300 becomes -128.
  struct Case {
    int32_t damage, knockback;
    int32_t gotDamage, gotKnockback;
  } cases[] = {{256, 0, 255, 0}, {300, 200, 255, 127}, {-5, -300, 0, -128}, {44, -7, 44, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    auto p = make("hitTrees='true' hitSpirits='true'", c.damage);
    p->knockback = c.knockback;
    auto q = Projectile::read(nullptr, inputOf(write(p)));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->damage, c.gotDamage);
    // hitTrees and hitSpirits make cut and spirit follow the damage, and both are clamped like it.
    EXPECT_EQ(q->cut, c.gotDamage);
    EXPECT_EQ(q->spirit, c.gotDamage);
    EXPECT_EQ(q->knockback, c.gotKnockback);
    EXPECT_TRUE(q->tile.isNull());  // written as "", read as none
  }
  // A missing tile has to be written with length 0, because FF FF in these two bytes marks the
  // short form.
  std::vector<uint8_t> bytes = write(make(""));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
}

// An unknown element or broken light text costs only that part, and the shot is still returned; a
// record that ends too early throws.
TEST_F(ProjectileRecordTest, BadRecordsAreReportedOrRefused) {
  Record r;
  r.str("t").none().u8(1).u8(0).u8(0).f32(16).str("no_such_element").i32(0xFFFFFF).f32(1).u8(0).u8(10).f32(0)
      .f32(0).f32(0).f32(0.5f).u16(0).u16(0).none().none().u8(0).f32(0).str("").str("<light tile='x'");
  // These fields follow the broken light, so reading 3 and 4 back proves that the reader kept its
  // place in the stream.
  r.f32(1).f32(0).i32(3).i32(4).u8(1);
  auto p = Projectile::read(nullptr, inputOf(r.bytes));
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->element);
  EXPECT_FALSE(p->light);
  EXPECT_EQ(p->xPos, 3);
  EXPECT_EQ(p->yPos, 4);
  EXPECT_TRUE(AreaFixture::logged("No Element found: no_such_element"));
  EXPECT_TRUE(AreaFixture::loggedPrefix("Projectile light ignored: Invalid XML"));

  // A record cut short throws from the stream.
  std::vector<uint8_t> cut(r.bytes.begin(), r.bytes.begin() + 12);
  // The 12 bytes are 3 for the tile, 2 for the null animation, 3 single bytes and 4 for the range,
  // so the data ends just before the element's name.
  EXPECT_THROW(Projectile::read(nullptr, inputOf(cut)), rt::Throw);
}

}  // namespace

namespace {

// Sends NaN and infinities through a write and a read. Each bad field falls back by itself, and
// not always to zero: the colour scale becomes 1 and the overlap 0.5.
TEST_F(ProjectileRecordTest, NumbersThatAreNoFiniteNumberReadAsTheirDefaults) {
  auto p = make("tile='shot_pebble' range='3'");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The full range is what travels, so spoiling it alone also leaves the receiver's remaining
  // range at 0.
  p->fullRange = nan;
  p->colorScale = inf;
  p->overlap = nan;
  p->steal = -inf;
  p->dx = inf;
  p->dy = nan;
  auto q = Projectile::read(nullptr, inputOf(write(p)));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->fullRange, 0);
  EXPECT_EQ(q->range, 0);
  EXPECT_EQ(q->colorScale, 1);
  EXPECT_EQ(q->overlap, 0.5);
  EXPECT_EQ(q->steal, 0);
  EXPECT_EQ(q->dx, 0);
  EXPECT_EQ(q->dy, 0);
}

}  // namespace
