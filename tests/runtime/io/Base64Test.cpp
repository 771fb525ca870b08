/*
 * Checks Base64 in both directions against Bytes: known pairs, a round trip of all 256 byte
 * values, leniency on padding and white space, and inputs that must be refused with one error
 * text.
 */
#include "runtime/io/Base64.hpp"

#include <gtest/gtest.h>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;
using namespace rt::io;

namespace {
template <class F>
std::string thrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}
}  // namespace

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto& [plain, coded] : cases) {
    EXPECT_EQ(Base64::encode(Bytes::ofString(plain)), coded);
    EXPECT_EQ(Base64::decode(coded)->toString(), plain);
  }
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  auto b = Bytes::ofData(all);
  String coded = Base64::encode(b);
  // 256 bytes make 85 groups of three and one left over: 252, 253, 254 code to /P3+ and the lone
  // 255 to /w==.
  EXPECT_EQ(coded.view().substr(coded.byteLength() - 8), "/P3+/w==");
  EXPECT_EQ(Base64::decode(coded)->compare(b), 0);
}

TEST(Base64Test, LenientPaddingAndWhiteSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"Zg", "f"}, {"Zm8", "fo"}, {" Zm9v\r\nYmE=\n", "fooba"}, {"Zm 9v\tYg", "foob"}, {"  ", ""},
  };
  for (auto& [coded, plain] : cases) EXPECT_EQ(Base64::decode(coded)->toString(), plain) << coded;
  EXPECT_EQ(Base64::decode(String())->length(), 0);
}

TEST(Base64Test, BadInputThrows) {
  // Padding may be left out, but if present it must complete its group exactly. Z and Zm9vY end in
  // a single symbol, whose six bits cannot fill a byte.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=", "Zg===", "Zm8==", "Zm=9v", "Zm9v====", "====", "Zm9v-_", "\xC3\xA9"})
    EXPECT_EQ(thrownText([&] { Base64::decode(bad); }), kInvalidBase64) << bad;
}
