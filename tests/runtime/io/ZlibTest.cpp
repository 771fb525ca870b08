/*
 * Round-trips data through the zlib, raw deflate and gzip formats, decodes fixed streams, and
 * checks the errors for a bad level, damaged input and output beyond the cap. Generated test data
 * comes from fixed seeds, so runs repeat exactly. Failures are caught and compared by their text,
 * and a table of function pointers lets one loop cover the three formats.
 */
#include "runtime/io/Zlib.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// An empty result means that nothing was thrown; only Throw is caught.
template <class F>
std::string zlibThrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

// Takes two digits per byte; a single digit left at the end is ignored, so "abc" gives just the
// byte AB.
Ref<Bytes> fromHex(const char* hex) {
  std::vector<uint8_t> v;
  for (const char* p = hex; p[0] && p[1]; p += 2) v.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
  return Bytes::ofData(std::move(v));
}

// Text-like data with some repetition: compresses, but not to nothing.
Ref<Bytes> semiRandom(size_t n, uint32_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    // Unsigned overflow wraps, so a seed always gives the same sequence. Bits from 16 up pick one
    // of 16 letters, a to p, since the lowest bits of such a generator repeat after a few steps.
    seed = seed * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>('a' + (seed >> 16) % 16);
  }
  return Bytes::ofData(std::move(v));
}

// Default arguments do not apply through a function pointer, so callers pass the level and the
// output cap themselves.
struct Codec {
  const char* name;
  Ref<Bytes> (*pack)(const Ref<Bytes>&, int32_t);
  Ref<Bytes> (*unpack)(const Ref<Bytes>&, size_t);
};
const Codec kCodecs[] = {
    {"zlib", &Zlib::compress, &Zlib::uncompress},
    {"raw", &Zlib::deflateRaw, &Zlib::inflateRaw},
    {"gzip", &Zlib::gzip, &Zlib::gunzip},
};

constexpr size_t kCap = Zlib::kDefaultMaxOutput;

}  // namespace

TEST(ZlibTest, RoundTripEveryFormatAndLevel) {
  const Ref<Bytes> inputs[] = {Bytes::alloc(0), Bytes::ofString("hello"), semiRandom(300000), Bytes::alloc(100000)};
  for (const Codec& c : kCodecs) {
    // In zlib's numbering 0 stores without compressing and -1 asks for the default level.
    for (int level : {0, 1, 6, 8, 9, -1}) {
      for (const auto& in : inputs) {
        auto packed = c.pack(in, level);
        EXPECT_EQ(c.unpack(packed, kCap)->compare(in), 0) << c.name << " level " << level << " size " << in->length();
      }
    }
  }
  EXPECT_LT(Zlib::compress(Bytes::alloc(100000), 8)->length(), 1000);
  EXPECT_EQ(Zlib::compress(Bytes::ofString("x"))->get(0), 0x78);
  EXPECT_EQ(Zlib::gzip(Bytes::ofString("x"))->sub(0, 2)->toHex(), "1f8b");
  EXPECT_EQ(zlibThrownText([] { Zlib::compress(Bytes::alloc(1), 10); }), "Invalid compression level");
}

TEST(ZlibTest, DecodesStreamsOfOtherTools) {
  // The seven raw bytes of the next check also sit inside the zlib and gzip streams; what
  // surrounds them is header and trailer.
  EXPECT_EQ(Zlib::uncompress(fromHex("789ccb48cdc9c90700062c0215"))->toString(), "hello");
  EXPECT_EQ(Zlib::inflateRaw(fromHex("cb48cdc9c90700"))->toString(), "hello");
  EXPECT_EQ(Zlib::gunzip(fromHex("1f8b0800000000000003cb48cdc9c9070086a6103605000000"))->toString(), "hello");
  EXPECT_EQ(Zlib::compress(Bytes::ofString("hello"))->toHex(), "789ccb48cdc9c90700062c0215");
}

// The members decode to 6 + 6 = 12 bytes. A cap of 8 would admit either one alone, so only a total
// carried across members makes the last check throw.
TEST(ZlibTest, ConcatenatedGzipMembers) {
  auto a = Zlib::gzip(Bytes::ofString("first,"));
  auto b = Zlib::gzip(Bytes::ofString("second"), 9);
  auto both = Bytes::alloc(a->length() + b->length());
  both->blit(0, a, 0, a->length());
  both->blit(a->length(), b, 0, b->length());
  EXPECT_EQ(Zlib::gunzip(both)->toString(), "first,second");
  // The cap counts the output of all members together.
  EXPECT_EQ(zlibThrownText([&] { Zlib::gunzip(both, 8); }), kDecompressedTooLarge);
}

TEST(ZlibTest, CorruptInputThrows) {
  auto good = Zlib::compress(semiRandom(5000));
  auto flipped = good->sub(0, good->length());
  flipped->set(good->length() / 2, flipped->get(good->length() / 2) ^ 0x55);
  auto gz = Zlib::gzip(Bytes::ofString("payload"));
  auto badCrc = gz->sub(0, gz->length());
  // A gzip stream ends with 4 CRC bytes and 4 length bytes, so 6 from the end is inside the CRC
  // and the length stays right.
  badCrc->set(gz->length() - 6, badCrc->get(gz->length() - 6) ^ 1);
  struct Case {
    const char* what;
    std::function<void()> f;
    std::string text;
  } cases[] = {
      {"not a zlib header", [] { Zlib::uncompress(Bytes::ofString("plain text")); }, "Invalid compressed data: incorrect header check"},
      {"empty", [] { Zlib::uncompress(Bytes::alloc(0)); }, "Invalid compressed data: unexpected end of stream"},
      {"truncated", [&] { Zlib::uncompress(good->sub(0, good->length() - 10)); }, "Invalid compressed data: unexpected end of stream"},
      {"gzip crc", [&] { Zlib::gunzip(badCrc); }, "Invalid compressed data: incorrect data check"},
      {"zlib given to gunzip", [&] { Zlib::gunzip(good); }, "Invalid compressed data: incorrect header check"},
  };
  for (auto& c : cases) EXPECT_EQ(zlibThrownText(c.f), c.text) << c.what;
  // Where a flipped byte is noticed depends on the compressed bits, so only the start of the
  // message is compared.
  EXPECT_EQ(zlibThrownText([&] { Zlib::uncompress(flipped); }).rfind("Invalid compressed data: ", 0), 0u);
  EXPECT_EQ(zlibThrownText([] { Zlib::uncompress(nullptr); }), kNullObjectReference);
}

TEST(ZlibTest, OutputCapStopsDecompressionBombs) {
  const int32_t n = 1 << 20;
  auto bomb = Zlib::compress(Bytes::alloc(n), 9);  // 1 MiB of zeros in about 1 KiB
  EXPECT_EQ(zlibThrownText([&] { Zlib::uncompress(bomb, 4096); }), kDecompressedTooLarge);
  // One below the true size must fail, which together with the next check fixes the cap as
  // inclusive.
  EXPECT_EQ(zlibThrownText([&] { Zlib::uncompress(bomb, n - 1); }), kDecompressedTooLarge);
  EXPECT_EQ(Zlib::uncompress(bomb, n)->length(), n);  // exactly at the cap is fine
  auto raw = Zlib::deflateRaw(Bytes::alloc(n));
  EXPECT_EQ(zlibThrownText([&] { Zlib::inflateRaw(raw, 100); }), kDecompressedTooLarge);
  // A cap of 0 refuses even one byte; it does not mean unlimited.
  EXPECT_EQ(zlibThrownText([] { Zlib::uncompress(Zlib::compress(Bytes::alloc(1)), 0); }), kDecompressedTooLarge);
}

TEST(ZlibTest, ABoundedSearchStillGivesAStreamOfItsLevel) {
  // Repetitive data with a little noise: long hash chains, where the bound
  // matters.
  std::vector<uint8_t> data(200000);
  uint32_t seed = 7;
  for (size_t i = 0; i < data.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    // About one byte in 16 is noise (top byte below 16 of 256); the rest follow a cycle of 0 to 6.
    data[i] = (seed >> 24) < 16 ? static_cast<uint8_t>(seed >> 8) : static_cast<uint8_t>(i % 7);
  }
  for (int32_t level : {1, 4, 6, 8, 9}) {
    SCOPED_TRACE(level);
    const auto plain = Zlib::deflate(data.data(), data.size(), Zlib::Format::Zlib, level);
    const auto bounded = Zlib::deflate(data.data(), data.size(), Zlib::Format::Zlib, level, 16);
    ASSERT_GE(bounded.size(), 2u);
    EXPECT_EQ(bounded[0], plain[0]);  // the header names the same level
    EXPECT_EQ(bounded[1], plain[1]);
    EXPECT_EQ(Zlib::inflate(bounded.data(), bounded.size(), Zlib::Format::Zlib), data);
    if (level < 4) { EXPECT_EQ(bounded, plain); }  // fast levels have no lazy search to bound
  }
  // A bound of 0 gives the same stream as leaving the argument out.
  EXPECT_EQ(Zlib::deflate(data.data(), data.size(), Zlib::Format::Raw, 8, 0),
            Zlib::deflate(data.data(), data.size(), Zlib::Format::Raw, 8));
}
