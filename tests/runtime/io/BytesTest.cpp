/*
 * Exercises byte blocks through indexed access, slicing, copying, text conversion, ordering and
 * the calls scripts make by name. Blocks come from alloc, ofString or ofData, with bytesOf as a
 * shorthand for literal bytes. Failing calls go through bytesThrownText, so that bounds errors and
 * null errors can be told apart by their text.
 */
#include "runtime/io/Bytes.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// Runs f and returns the text it threw ("" when it did not throw).
template <class F>
std::string bytesThrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

Ref<Bytes> bytesOf(std::initializer_list<uint8_t> v) { return Bytes::ofData(std::vector<uint8_t>(v)); }

}  // namespace

TEST(BytesTest, AccessSubBlitAndHex) {
  auto b = Bytes::alloc(4);
  EXPECT_EQ(b->__kind(), ObjKind::Bytes);
  EXPECT_EQ(b->toHex(), "00000000");
  b->set(0, 0x1AB);  // low 8 bits
  b->set(1, -1);
  EXPECT_EQ(b->get(0), 0xAB);
  EXPECT_EQ(b->get(1), 255);
  EXPECT_EQ(b->sub(0, 2)->toHex(), "abff");
  // An empty slice that starts exactly at the end is still within bounds.
  EXPECT_EQ(b->sub(4, 0)->length(), 0);

  auto s = bytesOf({1, 2, 3, 4, 5});
  // The destination lies one above the source in the same block, so the copy must act as if the
  // source were read first; a plain front-to-back loop would smear the first byte into 0101010101.
  s->blit(1, s, 0, 4);  // overlapping copy inside one block
  EXPECT_EQ(s->toHex(), "0101020304");
  b->blit(2, s, 3, 2);
  EXPECT_EQ(b->toHex(), "abff0304");
}

TEST(BytesTest, OutsideBoundsTable) {
  auto b = Bytes::alloc(4);
  auto other = Bytes::alloc(2);
  struct Case {
    const char* what;
    std::function<void()> f;
  } cases[] = {
      {"get -1", [&] { b->get(-1); }},
      {"get end", [&] { b->get(4); }},
      {"set end", [&] { b->set(4, 0); }},
      {"sub past end", [&] { b->sub(3, 2); }},
      {"sub negative len", [&] { b->sub(0, -1); }},
      {"blit dst", [&] { b->blit(3, other, 0, 2); }},
      {"blit src", [&] { b->blit(0, other, 1, 2); }},
      {"getString", [&] { b->getString(2, 3); }},
      {"alloc negative", [&] { Bytes::alloc(-1); }},
  };
  // blit checks each side against its own block: 3 + 2 exceeds the four bytes of b, and 1 + 2 the
  // two bytes of other.
  for (auto& c : cases) EXPECT_EQ(bytesThrownText(c.f), kOutsideBounds) << c.what;
  // A zero-length copy still needs a source: null is reported even though no byte would move.
  EXPECT_EQ(bytesThrownText([&] { b->blit(0, nullptr, 0, 0); }), kNullObjectReference);
}

TEST(BytesTest, StringsDecodeUtf8WithReplacement) {
  auto b = Bytes::ofString("h\xC3\xA9llo");
  EXPECT_EQ(b->length(), 6);
  EXPECT_EQ(b->toString(), "h\xC3\xA9llo");
  EXPECT_EQ(b->getString(1, 2), "\xC3\xA9");
  // The slice holds only the lead byte C3, which decodes to the replacement character U+FFFD,
  // bytes EF BF BD, and does not throw.
  EXPECT_EQ(b->getString(1, 1), "\xEF\xBF\xBD");  // half a character
  EXPECT_EQ(Bytes::ofString(String())->length(), 0);
}

TEST(BytesTest, CompareByContentEqualityByIdentity) {
  struct Case {
    std::vector<uint8_t> a, b;
    int expected;
  } cases[] = {
      {{}, {}, 0}, {{1, 2}, {1, 2}, 0}, {{1, 2}, {1, 3}, -1}, {{2}, {1, 9}, 1}, {{1}, {1, 0}, -1}, {{0xFF}, {0x7F}, 1},
  };
  // Bytes compare as unsigned, so FF sorts after 7F. The first difference decides before length
  // does, and a block that is a prefix of another sorts first.
  for (auto& c : cases) EXPECT_EQ(Bytes::ofData(c.a)->compare(Bytes::ofData(c.b)), c.expected);
  auto x = bytesOf({1}), y = bytesOf({1});
  EXPECT_FALSE(Dynamic(x) == Dynamic(y));
  EXPECT_TRUE(Dynamic(x) == Dynamic(x));
}

TEST(BytesTest, ReflectedForScripts) {
  const ClassInfo* ci = ClassInfo::byName("io.Bytes");
  ASSERT_NE(ci, nullptr);
  Dynamic b = Reflect::callField(Dynamic(ci->value()), "ofString", {Dynamic("ab")});
  EXPECT_EQ(Reflect::className(b), "io.Bytes");
  EXPECT_EQ(Reflect::getProperty(b, "length").toInt(), 2);
  EXPECT_EQ(Reflect::callField(b, "get", {Dynamic(1)}).toInt(), 'b');
  EXPECT_EQ(Reflect::callField(b, "toHex", {}).toString(), "6162");
  EXPECT_EQ(b.toString(), "ab");
}
