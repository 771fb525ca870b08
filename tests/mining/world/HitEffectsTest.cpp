// Hit effects: the byte forms of HitEffectEvent and HitEffects (absent
// records, clamps, flip in the scale's sign, no point as NaN, a broken
// definition consumed), the effect's definition (element, plays, light) and
// the resolvers over registered ids, elements and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mining/world/HitEffect.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using areatest::AreaFixture;
using mining::world::Element;
using mining::world::HitEffect;
using mining::world::HitEffectEvent;
using mining::world::HitEffects;
using mining::world::ObjectInfo;

namespace {

// Wraps a definition text in the view that HitEffect and its resolvers read, with "data/" as its
// base path.
rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String("data/"));
}

// The helpers build records byte by byte, so the writer and the reader are each checked against a
// layout spelled out by hand and not merely against each other.
class HitEffectsTest : public AreaFixture {
 protected:
  // Copies the written length into a vector, so that a mismatch is compared and printed as a
  // whole.
  static std::vector<uint8_t> bytes(const rt::Ref<rt::io::BytesOutput>& out) {
    rt::Ref<rt::io::Bytes> b = out->getBytes();
    std::vector<uint8_t> v;
    for (int32_t i = 0; i < out->length(); ++i) v.push_back(static_cast<uint8_t>(b->get(i)));
    return v;
  }
  static rt::Ref<rt::io::BytesInput> input(const std::vector<uint8_t>& v) {
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) b->set(static_cast<int32_t>(i), v[i]);
    return rt::make<rt::io::BytesInput>(b);
  }
  // Appends the four bytes of the float as they lie in memory, which has to be the order the
  // record uses.
  static void f32(std::vector<uint8_t>& v, float f) {
    uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    v.insert(v.end(), raw, raw + 4);
  }
  // A text is a two-byte length, low byte first, followed by its characters without a terminator:
  // "fire" becomes 04 00 66 69 72 65.
  static void str(std::vector<uint8_t>& v, const std::string& s) {
    v.push_back(s.size() & 0xFF);
    v.push_back((s.size() >> 8) & 0xFF);
    v.insert(v.end(), s.begin(), s.end());
  }
};

TEST_F(HitEffectsTest, AnAbsentRecordIsOneByteAndTheKnockbackIsClamped) {
  // The first byte serves two purposes. It holds the knockback as a signed byte, and 0x80, which
  // is -128, marks an absent record.
  for (bool null : {true, false}) {
    auto out = rt::make<rt::io::BytesOutput>();
    rt::Ref<HitEffects> r;
    if (!null) {
      r = rt::make<HitEffects>();
      r->knockback = -128;
    }
    HitEffects::write(out, null ? nullptr : r);
    const std::vector<uint8_t> got = bytes(out);
    if (null) {
      EXPECT_EQ(got, std::vector<uint8_t>{0x80});
      EXPECT_FALSE(HitEffects::read(input(got)));
    } else {
      // A real record never reads back as absent: -128 is written as -127.
      ASSERT_GE(got.size(), 1u);
      EXPECT_EQ(got[0], 0x81);
    }
  }
  // Both ends are clamped to the same size: 500 becomes 127, and -500 stops at -127 because one
  // step lower would read back as an absent record.
  for (int32_t k : {500, -500}) {
    auto r = rt::make<HitEffects>();
    r->knockback = k;
    auto out = rt::make<rt::io::BytesOutput>();
    HitEffects::write(out, r);  // no "Overflow" aborts the write
    auto back = HitEffects::read(input(bytes(out)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->knockback, k > 0 ? 127 : -127);
  }
}

TEST_F(HitEffectsTest, GoldenRecordWrittenAndReadBack) {
  auto fire = rt::make<Element>(rt::String("fire"));
  // Registered so that the reader can find it by the id in the record; the last checks want this
  // very object back.
  Element::loadElement(fire);
  auto attacker = objects_test::thing(objects_test::thingInfo(R"(<object id="bat"/>)"), -16, 0);
  // Three different bytes make the byte order visible. The record holds them low byte first, as 0C
  // 0B 0A.
  attacker->__id = 0x0A0B0C;
  // The record carries only the id of the attacker, so the reader needs it in the table of
  // objects.
  mining::world::Object::__objects->set(attacker->__id, attacker);
  auto effect = rt::make<HitEffect>(view(R"(<hitEffect fps="20"/>)"), rt::Dynamic(attacker), fire);
  // The definition gives no count of its own, so one is set that can be recognised in the bytes.
  effect->count = 2;
  auto r = rt::make<HitEffects>();
  r->knockback = -12;
  r->steal = 0.5;
  r->sfx = "zap";
  r->hitEffect = rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect, rt::Dynamic(-40.0), rt::Dynamic(),
                                          true, 1.5);
  auto out = rt::make<rt::io::BytesOutput>();
  HitEffects::write(out, r);

  // The knockback of -12 as a signed byte: 256 - 12 = 244, which is 0xF4.
  std::vector<uint8_t> want{0xF4};
  f32(want, 0.5f);
  // One byte for the count, then three for the id of the attacker.
  want.insert(want.end(), {0x02, 0x0C, 0x0B, 0x0A});
  str(want, "fire");
  // The whole definition travels as text, and the reader builds the effect from it again.
  str(want, R"(<hitEffect fps="20"/>)");
  f32(want, -40.0f);
  // The missing y. The records are compared as bytes because a NaN is unequal to itself as a
  // number, so the writer must produce this same bit pattern.
  f32(want, std::nanf(""));
  f32(want, -1.5f);  // flipped: the sign of the scale
  str(want, "zap");
  EXPECT_EQ(bytes(out), want);

  // Reads the expected bytes and not the written ones, so the reader is tested independently of
  // the writer.
  auto back = HitEffects::read(input(want));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->knockback, -12);
  // The values 0.5, 1.5 and -40 are exact in a four-byte float, so they come back unchanged as
  // doubles.
  EXPECT_DOUBLE_EQ(back->steal, 0.5);
  EXPECT_EQ(back->sfx, rt::String("zap"));
  ASSERT_TRUE(back->hitEffect && back->hitEffect->hitEffect);
  // The stored -1.5 is split again into the flag and a positive scale.
  EXPECT_TRUE(back->hitEffect->flip);
  EXPECT_DOUBLE_EQ(back->hitEffect->scale, 1.5);
  EXPECT_DOUBLE_EQ(back->hitEffect->x.toFloat(), -40.0);
  EXPECT_TRUE(back->hitEffect->y.isNull());
  const rt::Ref<HitEffect>& e = back->hitEffect->hitEffect;
  EXPECT_EQ(e->count, 2);
  EXPECT_EQ(e->attacker, rt::Dynamic(rt::Ref<rt::Object>(attacker)));
  EXPECT_EQ(e->element.get(), fire.get());
  EXPECT_EQ(e->attr("fps"), rt::String("20"));
}

TEST_F(HitEffectsTest, CountsAreClampedAndRecordsWithoutEffectOrWithABrokenOneAreReadWhole) {
  auto effect = rt::make<HitEffect>(view(R"(<hitEffect/>)"), rt::Dynamic(), nullptr);
  // Does not fit the count byte. The limit is 254 and not 255, because 0xFF in this place says
  // that there is no effect.
  effect->count = 900;
  auto ev = rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect, rt::Dynamic(), rt::Dynamic(), false, 1.0);
  auto out = rt::make<rt::io::BytesOutput>();
  ev->write(out);
  std::vector<uint8_t> got = bytes(out);
  EXPECT_EQ(got[0], 254);  // never the no-effect mark
  // An effect without an attacker fills the three id bytes with 0xFF, so the length of this part
  // stays the same.
  EXPECT_EQ((std::vector<uint8_t>(got.begin() + 1, got.begin() + 4)), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));

  // Without an event a record writes the no-effect mark; read back it holds none.
  auto r = rt::make<HitEffects>();
  auto out2 = rt::make<rt::io::BytesOutput>();
  HitEffects::write(out2, r);
  // Knockback 0, followed by the four bytes of a zero steal and the mark for no effect.
  std::vector<uint8_t> want{0x00};
  f32(want, 0);
  want.push_back(0xFF);
  // A null text is the length 0xFFFF with nothing after it, which keeps it apart from an empty
  // text of length 0.
  want.insert(want.end(), {0xFF, 0xFF});
  EXPECT_EQ(bytes(out2), want);
  auto back = HitEffects::read(input(want));
  // The reader still makes an event object here. Whether there is an effect shows only in the
  // field inside it, and the scale falls back to 1.
  ASSERT_TRUE(back && back->hitEffect);
  EXPECT_FALSE(back->hitEffect->hitEffect);
  EXPECT_TRUE(back->hitEffect->x.isNull());
  EXPECT_DOUBLE_EQ(back->hitEffect->scale, 1.0);

  // A definition that is no XML, and a null one: no effect, the record consumed.
  for (const char* def : {"<broken", static_cast<const char*>(nullptr)}) {
    // Count 3, no attacker, and a null text for the element.
    std::vector<uint8_t> rec{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (def)
      str(rec, def);
    else
      rec.insert(rec.end(), {0xFF, 0xFF});
    // The x, y and scale follow even when the definition before them is useless, and the reader
    // has to take them as well.
    f32(rec, 1);
    f32(rec, 2);
    f32(rec, 1);
    rec.push_back(0x7E);  // what follows the event
    auto in = input(rec);
    auto read = HitEffectEvent::read(in);
    EXPECT_FALSE(read->hitEffect);
    // The next byte is this one only if the event was consumed to its end; otherwise the fields
    // after it in a stream would be read out of place.
    EXPECT_EQ(in->readByte(), 0x7E);
  }
}

TEST_F(HitEffectsTest, TheDefinitionGivesTheElementThePlaysAndTheLight) {
  auto fire = rt::make<Element>(rt::String("fire"));
  auto ice = rt::make<Element>(rt::String("ice"));
  // Only ice is registered, since the definition names it by id. Fire is handed to the constructor
  // directly as the element to use otherwise.
  Element::loadElement(ice);
  auto own = rt::make<HitEffect>(view(R"(<hitEffect element="ice"><light tile="glow"/></hitEffect>)"),
                                 rt::Dynamic(), fire);
  // The element named in the definition wins over the one passed in.
  EXPECT_EQ(own->element.get(), ice.get());
  ASSERT_TRUE(own->light);
  EXPECT_EQ(own->light->tile, rt::String("glow"));
  EXPECT_EQ(own->count, 0);
  auto unknown = rt::make<HitEffect>(view(R"(<hitEffect element="lava"/>)"), rt::Dynamic(), fire);
  // An unknown element is logged and the one passed in stays.
  EXPECT_EQ(unknown->element.get(), fire.get());
  EXPECT_TRUE(logged("No Element found: lava"));
  auto onlyMin = rt::make<HitEffect>(view(R"(<hitEffect min="2"/>)"), rt::Dynamic(), nullptr);
  EXPECT_EQ(onlyMin->count, 0);
  // Repeated because a single count says little about a range.
  for (int i = 0; i < 40; ++i) {
    auto ranged = rt::make<HitEffect>(view(R"(<hitEffect min="1" max="3"/>)"), rt::Dynamic(), nullptr);
    EXPECT_GE(ranged->count, 0);
    EXPECT_LE(ranged->count, 2);
  }
}

TEST_F(HitEffectsTest, ResolversOverRegisteredIdsElementsAndTexts) {
  // The tile "flame" shows in the checks below that a result came from this registered definition.
  ObjectInfo::loadHitEffect(view(R"(<hitEffect id="burn" tile="flame"/>)"));
  auto parent = areatest::xml(R"(<item hitEffect="burn"/>)");
  EXPECT_EQ(HitEffect::getHitEffect(rt::Dynamic(), nullptr, parent)->attr("tile"), rt::String("flame"));
  // An attribute with an unknown id does not end the search. The child elements are tried next,
  // and the first of the two is taken.
  auto child = areatest::xml(R"(<item hitEffect="nope"><hitEffect tile="spark"/><hitEffect tile="late"/></item>)");
  EXPECT_EQ(HitEffect::getHitEffect(rt::Dynamic(), nullptr, child)->attr("tile"), rt::String("spark"));
  // The child carries only an id, so its tile can only come from the registered definition.
  auto byId = areatest::xml(R"(<item><hitEffect id="burn"/></item>)");
  EXPECT_EQ(HitEffect::getHitEffectI(rt::Dynamic(), nullptr, rt::Dynamic(view(R"(<item><hitEffect id="burn"/></item>)")))
                ->attr("tile"),
            rt::String("flame"));
  EXPECT_EQ(HitEffect::getHitEffect(rt::Dynamic(), nullptr, byId)->attr("tile"), rt::String("flame"));
  // With neither an attribute nor a child element the result is null.
  EXPECT_FALSE(HitEffect::getHitEffect(rt::Dynamic(), nullptr, areatest::xml("<item/>")));

  // The text form is the id when it is registered, otherwise the XML of the child element, and
  // null when there is neither. Such a text is what parseHitEffectString turns back into an
  // effect.
  EXPECT_EQ(HitEffect::toHitEffectString(rt::Dynamic(view(R"(<item hitEffect="burn"/>)"))), rt::String("burn"));
  EXPECT_EQ(HitEffect::toHitEffectString(rt::Dynamic(view(R"(<item hitEffect="nope"><hitEffect a="1"/></item>)"))),
            rt::String(R"(<hitEffect a="1"/>)"));
  EXPECT_TRUE(HitEffect::toHitEffectString(rt::Dynamic(view(R"(<item hitEffect="nope"/>)"))).isNull());

  // Neither a null text nor one that fails to parse as XML throws.
  EXPECT_FALSE(HitEffect::parseHitEffectString(rt::Dynamic(), nullptr, rt::String()));
  EXPECT_FALSE(HitEffect::parseHitEffectString(rt::Dynamic(), nullptr, "not <xml"));
  // Three forms are accepted: a bare id, an element that refers to an id, and an element that is
  // itself the definition.
  EXPECT_EQ(HitEffect::parseHitEffectString(rt::Dynamic(), nullptr, "burn")->attr("tile"), rt::String("flame"));
  EXPECT_EQ(HitEffect::parseHitEffectString(rt::Dynamic(), nullptr, R"(<hitEffect id="burn"/>)")->attr("tile"),
            rt::String("flame"));
  EXPECT_EQ(HitEffect::parseHitEffectString(rt::Dynamic(), nullptr, R"(<hitEffect tile="ash"/>)")->attr("tile"),
            rt::String("ash"));
  // Looks up ids only; an unknown one gives null.
  EXPECT_FALSE(HitEffect::createHitEffect("nope", rt::Dynamic(), nullptr));
}

TEST_F(HitEffectsTest, DefinitionsReachTheResolversInCodeAndByName) {
  ObjectInfo::loadHitEffect(view(R"(<hitEffect id="burn" tile="flame"/>)"));
  // ObjectInfo offers the same resolvers, and they must give the same results as those on
  // HitEffect.
  EXPECT_EQ(ObjectInfo::createHitEffect("burn", rt::Dynamic(), nullptr)->attr("tile"), rt::String("flame"));
  EXPECT_FALSE(ObjectInfo::createHitEffect("nope", rt::Dynamic(), nullptr));
  EXPECT_EQ(ObjectInfo::parseHitEffect(rt::Dynamic(view(R"(<hitEffect id="burn"/>)")), rt::Dynamic(), nullptr)
                ->attr("tile"),
            rt::String("flame"));
  EXPECT_EQ(ObjectInfo::getHitEffect(rt::Dynamic(), nullptr, areatest::xml(R"(<item hitEffect="burn"/>)"))
                ->attr("tile"),
            rt::String("flame"));
  EXPECT_EQ(ObjectInfo::getHitEffectI(rt::Dynamic(), nullptr, rt::Dynamic(view(R"(<i><hitEffect tile="ash"/></i>)")))
                ->attr("tile"),
            rt::String("ash"));

  // Scripts call the same resolvers on the definitions' class.
  const rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.mining.world.ObjectInfo")->value());
  // The arguments in order: no attacker, no element, and the text.
  const rt::Dynamic text[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(rt::String("burn"))};
  const rt::Dynamic byText = rt::Reflect::callField(cls, rt::Atom("parseHitEffectString"), rt::Args(text, 3));
  // Asserted first because the next line reads through the result.
  ASSERT_TRUE(byText.as<HitEffect>());
  EXPECT_EQ(byText.as<HitEffect>()->attr("tile"), rt::String("flame"));
  const rt::Dynamic item(view(R"(<item hitEffect="nope"><hitEffect a="1"/></item>)"));
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("toHitEffectString"), rt::Args(&item, 1)).toString(),
            rt::String(R"(<hitEffect a="1"/>)"));
  // These are only checked to exist under their names and are not called.
  for (const char* name : {"_getHitEffect", "getHitEffect", "getHitEffectI", "createHitEffect", "parseHitEffect"})
    EXPECT_TRUE(rt::Reflect::hasField(cls, rt::Atom(name))) << name;
}

}  // namespace
