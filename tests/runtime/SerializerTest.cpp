/*
 * Pins the exact text that Serializer writes, and checks that reading it back restores kinds,
 * values and order and that bad input is refused with a known message. Most tests build a value,
 * compare its text with a literal, read the text back and often serialize again to show that the
 * text is stable. Plain mode is the default; passing false as the next argument also admits class
 * instances and enum values, for which Point and shapeEnum() serve as samples. Byte blocks can be
 * moved out of the text through a sink and a source. Failures are compared as strings through
 * thrownText, which catches rt::Throw.
 */
#include "runtime/Serializer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;

namespace sertest {
class Point : public Object {
 public:
  RT_CLASS(Point)
  int32_t x = 0;
  String label;
};
// The registration order, x then label, is also the order of the fields in the stored text.
RT_REGISTER(Point, "test.serializer.Point", Object)
void Point::__reflect(ClassBuilder<Point>& b) { b.field("x", &Point::x).field("label", &Point::label); }
// Claims to be a record without being an rt::Anon.
class Impostor : public Object {
 public:
  RT_CLASS(Impostor)
  ObjKind __kind() const override { return ObjKind::Anon; }
};
RT_REGISTER(Impostor, "test.serializer.Impostor", Object)
void Impostor::__reflect(ClassBuilder<Impostor>&) {}
}  // namespace sertest

namespace {

// Catches rt::Throw alone, so an exception of another type escapes and fails the test. When
// nothing is thrown, the text returned matches no expected message, so a missing refusal shows up
// as a plain mismatch.
template <class F>
std::string thrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

EnumInfo& shapeEnum() {
  // The static makes define() run on the first call only; later calls return the same enum.
  static EnumInfo& e = EnumInfo::define("test.serializer.Shape", {{"Circle", 1}, {"Empty", 0}});
  return e;
}

}  // namespace

TEST(SerializerTest, EveryKindRoundTripsInOrderWithExactText) {
  auto inner = make<DynArray>();
  inner->push(Dynamic(1));
  inner->push(Dynamic(2.5));
  inner->push(Dynamic("x"));
  inner->push(Dynamic(make<DynArray>()));
  // Picks values that are easy to lose in text: 1.0 must not turn into Int 1, -0.0 must keep its
  // sign, a null field must differ from a missing one, and names that start with "$" must not be
  // taken for the serializer's own markers.
  auto rec = anon({{"b", true},
                   {"i", 1},
                   {"f", 1.0},
                   {"z", -0.0},
                   {"s", "q\"\\\n\x01\xC3\xA9"},
                   {"n", Dynamic()},
                   {"bytes", io::Bytes::ofData(std::vector<uint8_t>{0, 1, 255})},
                   {"arr", inner},
                   {"rec", anon({{"$x", 1}, {"$$y", 2}})},
                   {"big", Dynamic::int64(-9000000000LL)},
                   {"nan", std::nan("")},
                   {"inf", -HUGE_VAL}});
  const char* expected =
      "{\"b\":true,\"i\":1,\"f\":1.0,\"z\":-0.0,\"s\":\"q\\\"\\\\\\n\\u0001\xC3\xA9\",\"n\":null,"
      "\"bytes\":{\"$bytes\":\"AAH/\"},\"arr\":[1,2.5,\"x\",[]],\"rec\":{\"$$x\":1,\"$$$y\":2},"
      "\"big\":{\"$int64\":\"-9000000000\"},\"nan\":{\"$float\":\"NaN\"},\"inf\":{\"$float\":\"-Infinity\"}}";
  String text = Serializer::serialize(rec);
  EXPECT_EQ(text.std(), expected);

  Dynamic back = Serializer::unserialize(text);
  auto r = back.as<Anon>();
  ASSERT_TRUE(r);
  std::vector<std::string> names;
  for (const auto& [n, v] : r->entries()) names.emplace_back(n.view());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "i", "f", "z", "s", "n", "bytes", "arr", "rec", "big", "nan", "inf"}));
  EXPECT_TRUE(r->get("b").isBool());
  EXPECT_TRUE(r->get("i").isInt());
  EXPECT_TRUE(r->get("f").isFloat());
  // The sign bit is tested because -0.0 == 0.0 is true, so an equality check would miss a lost
  // sign.
  EXPECT_TRUE(std::signbit(r->get("z").rawFloat()));
  EXPECT_EQ(r->get("s"), Dynamic("q\"\\\n\x01\xC3\xA9"));
  // has() is needed here: get() returning null would not prove that the field is present.
  EXPECT_TRUE(r->has("n"));
  EXPECT_TRUE(r->get("n").isNull());
  EXPECT_EQ(r->get("bytes").as<io::Bytes>()->data(), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(r->get("big").rawInt64(), -9000000000LL);
  EXPECT_TRUE(std::isnan(r->get("nan").rawFloat()));
  EXPECT_TRUE(r->get("rec").as<Anon>()->has("$x"));
  EXPECT_TRUE(r->get("rec").as<Anon>()->has("$$y"));
  // Determinism: the text of the text is the text.
  EXPECT_EQ(Serializer::serialize(back), text);
}

TEST(SerializerTest, IntFloatAndNullStayApart) {
  EXPECT_EQ(Serializer::serialize(Dynamic(1)), "1");
  EXPECT_EQ(Serializer::serialize(Dynamic(1.0)), "1.0");
  EXPECT_TRUE(Serializer::unserialize("1").isInt());
  EXPECT_TRUE(Serializer::unserialize("1.0").isFloat());
  // An exponent makes a Float even though 1e2 is a whole number. The next line reads the lowest
  // 32-bit value, which still fits an Int.
  EXPECT_TRUE(Serializer::unserialize("1e2").isFloat());
  EXPECT_TRUE(Serializer::unserialize("-2147483648").isInt());
  auto withNull = Serializer::unserialize("{\"a\":null}").as<Anon>();
  auto without = Serializer::unserialize("{}").as<Anon>();
  EXPECT_TRUE(withNull->has("a"));
  EXPECT_FALSE(without->has("a"));
}

TEST(SerializerTest, FloatTextIsShortestAndReadsBackExactly) {
  // The shortest digits that read back to the same double are written, with ".0" added to whole
  // values so that they stay Floats. 5e-324 is the smallest positive double.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},   {100.0, "100.0"}, {-0.0, "-0.0"},     {1e21, "1e+21"},
      {5e-324, "5e-324"}, {1.0 / 3, "0.3333333333333333"}, {123456789012.5, "123456789012.5"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(Serializer::serialize(Dynamic(v)), text);

  // The fixed seed gives the same bit patterns on each run, so a failure can be repeated. Using
  // raw bits as doubles spreads the samples over the whole exponent range, subnormals included.
  std::mt19937_64 gen(12345);
  for (int i = 0; i < 2000; ++i) {
    uint64_t bits = gen();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinity and NaN are left out; the text "NaN" carries no payload bits, so the byte
    // comparison below could not hold for it.
    if (!std::isfinite(d)) continue;
    Dynamic back = Serializer::unserialize(Serializer::serialize(Dynamic(d)));
    ASSERT_TRUE(back.isFloat());
    double r = back.rawFloat();
    // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(&r, &d, sizeof d), 0) << Serializer::floatText(d);
  }
}

TEST(SerializerTest, MapsKeepKindsKeysAndOrder) {
  auto sm = make<DynStringMap>();
  sm->set("b", 1);
  // A null key is allowed in a string map and is written as null in the key's place.
  sm->set(String(), "null key");
  sm->set("a", 2.0);
  auto im = make<DynIntMap>();
  im->set(7, "seven");
  im->set(-1, Dynamic());
  auto om = make<DynObjectMap>();
  om->set(Dynamic(3), "three");
  auto rec = anon({{"s", sm}, {"i", im}, {"o", om}});
  String text = Serializer::serialize(rec);
  // Each map is a flat list of key, value, key, value in insertion order, so "b" stays before "a".
  // Keys keep their own kind, which a JSON object with its string names could not do.
  EXPECT_EQ(text.std(),
            "{\"s\":{\"$smap\":[\"b\",1,null,\"null key\",\"a\",2.0]},\"i\":{\"$imap\":[7,\"seven\",-1,null]},"
            "\"o\":{\"$omap\":[3,\"three\"]}}");
  auto back = Serializer::unserialize(text).as<Anon>();
  auto sm2 = back->get("s").as<DynStringMap>();
  ASSERT_TRUE(sm2);
  EXPECT_EQ(sm2->keys(), (std::vector<String>{"b", String(), "a"}));
  EXPECT_TRUE(sm2->get("a").isFloat());
  auto im2 = back->get("i").as<DynIntMap>();
  ASSERT_TRUE(im2);
  // The value stored under -1 is null, so exists() is what shows that the entry survived.
  EXPECT_TRUE(im2->exists(-1));
  EXPECT_EQ(im2->get(7), Dynamic("seven"));
  EXPECT_TRUE(back->get("o").as<DynObjectMap>());
  EXPECT_EQ(Serializer::serialize(back), text);
}

TEST(SerializerTest, StringEscapesReadBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"\\u00e9\"", "\xC3\xA9"},
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"\\ud800x\"", "\xEF\xBF\xBDx"},  // a lone surrogate becomes U+FFFD
      {"\"a\\/b\\tc\"", "a/b\tc"},
      {" [ 1 , { \"k\" : \"v\" } ] ", nullptr},  // white space is accepted
  };
  for (auto [text, want] : cases) {
    Dynamic v = Serializer::unserialize(text);
    if (want) {
      EXPECT_EQ(v, Dynamic(want)) << text;
    }
  }
  EXPECT_EQ(Serializer::serialize(Serializer::unserialize(" [ 1 , { \"k\" : \"v\" } ] ")), "[1,{\"k\":\"v\"}]");
  EXPECT_EQ(Serializer::serialize(Dynamic("\x7F\x1F")), "\"\\u007f\\u001f\"");
}

TEST(SerializerTest, MalformedTextIsRefused) {
  // The brackets balance, so only the nesting depth can cause the refusal. This relies on the
  // depth limit being below 600.
  std::string deep(600, '[');
  deep += std::string(600, ']');
  // Many rows are one step away from valid text: 2147483648 is one above the largest Int, 1e999
  // overflows a double, and "01" has a leading zero. The "$" rows cover markers with extra fields,
  // unknown markers, keys of the wrong kind, a repeated key and a key without a value.
  const std::string cases[] = {
      "",
      "{",
      "[1,]",
      "01",
      "1.",
      "-",
      "\"abc",
      "tru",
      "[1] x",
      "2147483648",
      "1e999",
      std::string("\"a\x01\""),
      "\"\\q\"",
      "\"\\u12\"",
      "\xC3(",
      "{\"a\":1,\"a\":2}",
      "{\"a\" 1}",
      "{1:2}",
      "{\"$bytes\":\"!!\"}",
      "{\"$bytes\":\"AA==\",\"x\":1}",
      "{\"$nope\":1}",
      "{\"a\":1,\"$bytes\":\"\"}",
      "{\"$float\":\"1.5\"}",
      "{\"$int64\":\"12x\"}",
      "{\"$smap\":[1,2]}",
      "{\"$smap\":[\"a\",1,\"a\",2]}",
      "{\"$imap\":[1]}",
      "{\"$imap\":[\"1\",2]}",
      deep,
  };
  for (const std::string& text : cases)
    EXPECT_TRUE(startsWith(thrownText([&] { Serializer::unserialize(text); }), kInvalidSerializedData)) << text;
}

TEST(SerializerTest, ByteBlocksGoToASinkAndComeFromASource) {
  auto block = [](std::vector<uint8_t> v) { return Dynamic(io::Bytes::ofData(std::move(v))); };
  // The empty block sits in a nested record between the two others, to show that blocks are
  // numbered across the whole value and that a length of 0 is kept.
  Dynamic value(anon({{"a", block({1, 2, 3})}, {"b", Dynamic(anon({{"e", block({})}}))}, {"c", block({9})}}));
  std::vector<uint8_t> section;
  std::string text;
  // The sink gets the blocks in the order they are met and has to append them in that order,
  // because the text records running offsets: 3 bytes at 0, none at 3, then 1 byte at 3.
  Serializer::serializeTo(text, value, true,
                          [&](const io::Bytes& b) { section.insert(section.end(), b.ptr(), b.ptr() + b.size()); });
  EXPECT_EQ(text, "{\"a\":{\"$blob\":[0,3]},\"b\":{\"e\":{\"$blob\":[3,0]}},\"c\":{\"$blob\":[3,1]}}");
  EXPECT_EQ(section, (std::vector<uint8_t>{1, 2, 3, 9}));

  // The source reads the same section that the sink filled. Its own "out of range" error comes
  // back with the serializer's prefix and the text position added.
  Serializer::BytesSource source = [&](int32_t offset, int32_t length) -> Ref<io::Bytes> {
    if (static_cast<size_t>(offset) + static_cast<size_t>(length) > section.size()) throwString("out of range");
    return io::Bytes::ofData(section.data() + offset, static_cast<size_t>(length));
  };
  Dynamic back = Serializer::unserialize(text, true, source);
  EXPECT_EQ(Serializer::serialize(back), Serializer::serialize(value));  // same blocks, as base64 text

  // Without hooks nothing changes: "$bytes" both ways, and "$blob" does not read.
  EXPECT_EQ(Serializer::serialize(back), "{\"a\":{\"$bytes\":\"AQID\"},\"b\":{\"e\":{\"$bytes\":\"\"}},\"c\":{\"$bytes\":\"CQ==\"}}");
  EXPECT_TRUE(Serializer::unserialize("{\"$bytes\":\"AQID\"}", true, source).as<io::Bytes>());
  // Position 9 is where the marker's value begins, just after the nine characters of {"$blob":.
  EXPECT_EQ(thrownText([] { Serializer::unserialize("{\"$blob\":[0,1]}"); }),
            std::string(kInvalidSerializedData) + ": byte block outside a store at 9");
  // The section holds 4 bytes, so [3,2] asks for 3+2=5 and the source refuses it. A negative
  // length, a third number and the Float 1.0 are refused by the reader itself, as their different
  // message shows.
  const std::pair<std::string, std::string> bad[] = {
      {"{\"$blob\":[3,2]}", "out of range at 9"},
      {"{\"$blob\":[0,-1]}", "bad byte block range at 9"},
      {"{\"$blob\":[0,1,2]}", "bad byte block range at 9"},
      {"{\"$blob\":[0,1.0]}", "bad byte block range at 9"},
      {"{\"$blob\":\"0\"}", "expected '[' at 9"},
  };
  for (const auto& [t, why] : bad)
    EXPECT_EQ(thrownText([&] { Serializer::unserialize(t, true, source); }), std::string(kInvalidSerializedData) + ": " + why)
        << t;
}

TEST(SerializerTest, PlainModeRefusesClassesAndEnums) {
  auto p = make<sertest::Point>();
  p->x = 4;
  p->label = "here";
  Ref<EnumValue> circle = shapeEnum().make("Circle", {Dynamic(2.5)});

  // No mode is passed, so this is plain mode, where class instances and enum values are refused;
  // the same values serialize below once false is given.
  EXPECT_EQ(thrownText([&] { Serializer::serialize(Dynamic(p)); }),
            "Cannot serialize: instance of class test.serializer.Point in plain data");
  EXPECT_EQ(thrownText([&] { Serializer::serialize(Dynamic(circle)); }), "Cannot serialize: enum value in plain data");
  EXPECT_EQ(thrownText([&] { Serializer::serialize(Dynamic(nativeFunction([](Args) { return Dynamic(); }, 0))); }),
            "Cannot serialize: function value");

  String pt = Serializer::serialize(Dynamic(p), false);
  String ct = Serializer::serialize(Dynamic(circle), false);
  EXPECT_EQ(pt.std(), "{\"$class\":\"test.serializer.Point\",\"fields\":{\"x\":4,\"label\":\"here\"}}");
  EXPECT_EQ(ct.std(), "{\"$enum\":\"test.serializer.Shape\",\"tag\":\"Circle\",\"args\":[2.5]}");
  // Reading in plain mode refuses the markers too, also when one is nested inside an array.
  for (const String& text : {pt, ct, String("[{\"$class\":\"test.serializer.Point\",\"fields\":{}}]")})
    EXPECT_TRUE(startsWith(thrownText([&] { Serializer::unserialize(text); }), kInvalidSerializedData)) << text.std();

  auto p2 = Serializer::unserialize(pt, false).as<sertest::Point>();
  ASSERT_TRUE(p2);
  EXPECT_EQ(p2->x, 4);
  EXPECT_EQ(p2->label, "here");
  auto c2 = Serializer::unserialize(ct, false).as<EnumValue>();
  ASSERT_TRUE(c2);
  EXPECT_TRUE(c2->equals(*circle));
  // Allowing classes does not make an unknown name acceptable.
  EXPECT_TRUE(startsWith(thrownText([] { Serializer::unserialize("{\"$class\":\"no.Such\",\"fields\":{}}", false); }),
                         kInvalidSerializedData));
}

// Stored text names classes; only plain instances of named classes come
// back, and nothing is taken for a kind it only claims.
TEST(SerializerTest, StoredClassesAreCheckedAgainstTheirKind) {
  // The second column is a piece of text that the message must contain. An empty one is found in
  // any string, so the row with class 7 checks only the common prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"$class\":\"no.Such\",\"fields\":{}}", "unknown class no.Such"},
      {"{\"$class\":\"test.serializer.Impostor\",\"fields\":{}}",
       "class test.serializer.Impostor is not a class of stored instances"},
      {"{\"$class\":\"Array\",\"fields\":{}}", "class Array"},
      {"{\"$class\":\"Anon\",\"fields\":{\"a\":1}}", "class Anon is not a class of stored instances"},
      {"[{\"$class\":\"Map\",\"fields\":{}}]", "Map"},
      {"{\"$class\":\"test.serializer.Point\",\"fields\":{\"nope\":1}}", "class test.serializer.Point has no field nope"},
      {"{\"$class\":\"test.serializer.Point\",\"fields\":[1]}", "expected the fields record"},
      {"{\"$class\":7,\"fields\":{}}", ""},
      {"{\"$enum\":\"test.serializer.Point\",\"tag\":\"x\",\"args\":[]}", "unknown enum test.serializer.Point"},
  };
  for (const auto& [text, why] : cases) {
    // Classes are allowed here, so each refusal comes from the check on the class, field or enum
    // and not from plain mode.
    std::string got = thrownText([&] { Serializer::unserialize(text, false); });
    EXPECT_TRUE(startsWith(got, kInvalidSerializedData)) << text << " -> " << got;
    EXPECT_NE(got.find(why), std::string::npos) << text << " -> " << got;
  }
  // The writer makes the same check: Impostor reports the kind of a record but is not an rt::Anon,
  // so it is refused instead of being read as one.
  EXPECT_EQ(thrownText([] { Serializer::serialize(Dynamic(make<sertest::Impostor>()), false); }),
            "Cannot serialize: object of class test.serializer.Impostor claims to be a record");
}

TEST(SerializerTest, SelfContainingAndTooDeepValuesAreRefused) {
  auto a = make<DynArray>();
  a->push(Dynamic(a));
  EXPECT_EQ(thrownText([&] { Serializer::serialize(Dynamic(a)); }), "Cannot serialize: the value contains itself");
  a->set(0, Dynamic());  // break the cycle

  auto shared = anon({{"k", 1}});
  // Meeting a record twice side by side is not a cycle. It is written in full at both places, so
  // the text does not record that the two were one object.
  EXPECT_EQ(Serializer::serialize(anon({{"a", shared}, {"b", shared}})), "{\"a\":{\"k\":1},\"b\":{\"k\":1}}");

  Dynamic deep = make<DynArray>();
  // Wraps the array five times more than kMaxDepth, so the value stays over the limit if that
  // constant changes.
  for (int i = 0; i < Serializer::kMaxDepth + 5; ++i) {
    auto outer = make<DynArray>();
    outer->push(deep);
    deep = outer;
  }
  EXPECT_TRUE(startsWith(thrownText([&] { Serializer::serialize(deep); }), kCannotSerialize));
}

TEST(SerializerTest, StoredRecordNamesAreNotInterned) {
  std::string text = "{";
  // Writes the names in order with their own index as value, and puts a comma before each but the
  // first.
  for (int i = 0; i < 300; ++i) text += (i ? ",\"" : "\"") + std::string("ser_test_name_") + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"x\":{\"ser_test_inner\":true}}";
  {
    auto rec = Serializer::unserialize(text).as<Anon>();
    ASSERT_TRUE(rec);
    // The 300 numbered names plus "x".
    ASSERT_EQ(rec->size(), 301u);
    EXPECT_EQ(rec->entries()[299].first.view(), "ser_test_name_299");
    // Building an Atom interns its name, so the loop below has to skip 7. The record still finds
    // the entry even though its stored name was not interned.
    EXPECT_EQ(rec->get(Atom("ser_test_name_7")).toInt(), 7);
    EXPECT_EQ(Serializer::serialize(Dynamic(rec)).std(), text) << "the names write back as they were read";
  }
  // Atom::known looks a name up without interning it, so the check does not create what it tests
  // for.
  for (int i = 0; i < 300; ++i)
    if (i != 7) {  // the lookup above interned that one
      ASSERT_FALSE(Atom::known("ser_test_name_" + std::to_string(i)).valid()) << "name " << i << " was interned";
    }
  EXPECT_FALSE(Atom::known("ser_test_inner").valid());
  // A repeated name is still refused, also past the small-record search.
  std::string repeated = "{";
  for (int i = 0; i < 40; ++i) repeated += "\"r" + std::to_string(i) + "\":0,";
  // The loop leaves a trailing comma, so this closes a well-formed record whose only fault is the
  // second "r5".
  repeated += "\"r5\":1}";
  EXPECT_TRUE(startsWith(thrownText([&] { Serializer::unserialize(repeated); }), kInvalidSerializedData));
}
