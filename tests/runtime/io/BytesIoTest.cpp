// BytesOutput and BytesInput together: the little-endian record formats.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// Turns a throw into its text for comparison; an empty result means f returned normally.
// Exceptions other than Throw are not caught here and fail the test.
template <class F>
std::string bytesIoThrownText(F&& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

// Describes one integer format: a matching write and read, both widened to int64_t so that one
// loop can drive signed and unsigned formats, the inclusive range lo to hi, and the encoded size
// in bytes.
struct Width {
  const char* name;
  std::function<void(Output&, int64_t)> write;
  std::function<int64_t(Input&)> read;
  int64_t lo, hi;
  size_t size;
};

const std::vector<Width>& widths() {
  // The write lambdas narrow to int32_t, except for u32, whose upper half does not fit. A new
  // row's lo - 1 and hi + 1 must survive that narrowing for the overflow test to mean anything;
  // i32 is the one row where they do not.
  static const std::vector<Width> w = {
      {"u8", [](Output& o, int64_t v) { o.writeByte(int32_t(v)); }, [](Input& i) -> int64_t { return i.readByte(); }, 0, 255, 1},
      {"i8", [](Output& o, int64_t v) { o.writeInt8(int32_t(v)); }, [](Input& i) -> int64_t { return i.readInt8(); }, -128, 127, 1},
      {"u16", [](Output& o, int64_t v) { o.writeUInt16(int32_t(v)); }, [](Input& i) -> int64_t { return i.readUInt16(); }, 0, 65535, 2},
      {"i16", [](Output& o, int64_t v) { o.writeInt16(int32_t(v)); }, [](Input& i) -> int64_t { return i.readInt16(); }, -32768, 32767, 2},
      {"u24", [](Output& o, int64_t v) { o.writeUInt24(int32_t(v)); }, [](Input& i) -> int64_t { return i.readUInt24(); }, 0, 0xFFFFFF, 3},
      {"i24", [](Output& o, int64_t v) { o.writeInt24(int32_t(v)); }, [](Input& i) -> int64_t { return i.readInt24(); }, -0x800000, 0x7FFFFF, 3},
      {"i32", [](Output& o, int64_t v) { o.writeInt32(int32_t(v)); }, [](Input& i) -> int64_t { return i.readInt32(); }, INT32_MIN, INT32_MAX, 4},
      {"u32", [](Output& o, int64_t v) { o.writeUInt32(v); }, [](Input& i) -> int64_t { return i.readUInt32(); }, 0, 0xFFFFFFFFll, 4},
  };
  return w;
}

}  // namespace

TEST(BytesIoTest, EveryWidthRoundTripsItsRange) {
  for (const Width& w : widths()) {
    const int64_t values[] = {w.lo, w.lo + 1, -1, 0, 1, 0x55, w.hi - 1, w.hi};
    auto out = make<BytesOutput>();
    std::vector<int64_t> written;
    for (int64_t v : values) {
      // The candidates are shared by all rows, so those a format cannot hold are dropped: u8 skips
      // -1 and writes seven values, i8 writes all eight.
      if (v < w.lo || v > w.hi) continue;
      w.write(*out, v);
      written.push_back(v);
    }
    // For u24 this is seven values of three bytes, 21 in all.
    EXPECT_EQ(static_cast<size_t>(out->length()), written.size() * w.size) << w.name;
    auto in = make<BytesInput>(out->getBytes());
    for (int64_t v : written) EXPECT_EQ(w.read(*in), v) << w.name;
    EXPECT_EQ(in->bytesAvailable(), 0) << w.name;
  }
}

TEST(BytesIoTest, OutOfRangeWritesThrowOverflow) {
  for (const Width& w : widths()) {
    // The cast in the lambda would wrap -2147483649 to 2147483647 before writeInt32 saw it, so
    // this row has no out-of-range value to offer.
    if (w.size == 4 && w.lo < 0) continue;  // writeInt32 takes every int
    auto out = make<BytesOutput>();
    EXPECT_EQ(bytesIoThrownText([&] { w.write(*out, w.lo - 1); }), kOverflow) << w.name;
    EXPECT_EQ(bytesIoThrownText([&] { w.write(*out, w.hi + 1); }), kOverflow) << w.name;
    EXPECT_EQ(out->length(), 0) << w.name;  // nothing written on failure
  }
}

TEST(BytesIoTest, LittleEndianLayout) {
  auto out = make<BytesOutput>();
  out->writeUInt16(0x0102);
  out->writeInt24(-2);
  out->writeInt32(0x0A0B0C0D);
  out->writeUInt32(uint32_t(0xFFFFFFFEu));
  out->writeFloat(1.0);
  out->writeDouble(-2.0);
  // The hex is split per write, low byte first: -2 in 24 bits is 0xFFFFFE, hence feffff; 1.0 as a
  // float is 0x3F800000 and -2.0 as a double is 0xC000000000000000, so sign and exponent come
  // last.
  EXPECT_EQ(out->getBytes()->toHex(), "0201" "feffff" "0d0c0b0a" "feffffff" "0000803f" "00000000000000c0");
}

TEST(BytesIoTest, FloatsRoundTrip) {
  // Covers the edges of 32 bits: the largest finite float, 1e39 beyond it, and the smallest
  // subnormal.
  const double floats[] = {0.0, -0.0, 1.5, -3.25, 0.1, 3.4028234663852886e38, 1e39, 1.401298464324817e-45,
                           std::numeric_limits<double>::infinity()};
  auto out = make<BytesOutput>();
  for (double f : floats) {
    out->writeFloat(f);
    out->writeDouble(f);
  }
  // NaN stays out of the table because it compares unequal even to itself; it is written last and
  // so must be read last.
  out->writeDouble(std::nan(""));
  auto in = make<BytesInput>(out->getBytes());
  for (double f : floats) {
    double f32 = in->readFloat();
    EXPECT_EQ(f32, static_cast<double>(static_cast<float>(f))) << f;  // 32-bit rounding
    // -0.0 equals 0.0, so only the sign bit shows whether a zero kept its sign.
    EXPECT_EQ(std::signbit(f32), std::signbit(f)) << f;
    EXPECT_EQ(in->readDouble(), f);
  }
  EXPECT_NE(0.1, static_cast<double>(static_cast<float>(0.1)));  // rounding is real
  EXPECT_TRUE(std::isnan(in->readDouble()));
}

TEST(BytesIoTest, StringRecords) {
  // The two-byte length prefix uses 65535 to mark null, which leaves 65534 bytes as the longest
  // string a record can hold.
  const String big65534(std::string(65534, 'x'));
  const String cases[] = {String(), String(""), String("plain"), String("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"),
                          big65534};
  auto out = make<BytesOutput>();
  for (const String& s : cases) out->writeStr(s);
  auto bytes = out->getBytes();
  EXPECT_EQ(bytes->sub(0, 4)->toHex(), "ffff0000");  // null, then ""
  auto in = make<BytesInput>(bytes);
  for (const String& s : cases) {
    String r = in->readStr();
    EXPECT_EQ(r.isNull(), s.isNull());
    EXPECT_EQ(r, s);
  }
  EXPECT_EQ(bytesIoThrownText([&] { out->writeStr(String(std::string(65535, 'x'))); }), kOverflow);
  // A multi-byte character counts by its bytes: 32767 two-byte characters are 65534 bytes.
  std::string twoByte;
  for (int i = 0; i < 32767; ++i) twoByte += "\xC3\xA9";
  EXPECT_NO_THROW(out->writeStr(String(twoByte)));
  EXPECT_EQ(bytesIoThrownText([&] { out->writeStr(String(twoByte + "a")); }), kOverflow);
}

TEST(BytesIoTest, ShortInputThrowsEofAndKeepsPosition) {
  auto in = make<BytesInput>(Bytes::ofData({1, 2, 3}));
  EXPECT_EQ(in->readByte(), 1);
  try {
    // Four bytes are wanted and two are left. The failed read must not consume them: the
    // readUInt16 below still finds 2 and 3, giving 0x0302.
    in->readInt32();
    FAIL() << "no Eof";
  } catch (const Throw& t) {
    EXPECT_TRUE(isEof(t));
  }
  EXPECT_EQ(in->position(), 1);
  EXPECT_EQ(in->readUInt16(), 0x0302);
  EXPECT_EQ(bytesIoThrownText([&] { in->readByte(); }), kEof);

  // A string record cut short: its length says 5, two bytes follow.
  auto out = make<BytesOutput>();
  out->writeUInt16(5);
  out->writeString("ab");
  auto rec = make<BytesInput>(out->getBytes());
  EXPECT_EQ(bytesIoThrownText([&] { rec->readStr(); }), kEof);

  auto empty = make<BytesInput>(Bytes::alloc(0));
  auto buf = Bytes::alloc(4);
  EXPECT_EQ(bytesIoThrownText([&] { empty->readBytes(buf, 0, 4); }), kEof);
  // At the end of the input a request for zero bytes succeeds, and readAll gives an empty block
  // instead of throwing Eof.
  EXPECT_EQ(empty->readBytes(buf, 0, 0), 0);
  EXPECT_EQ(empty->readAll()->length(), 0);
}

TEST(BytesIoTest, WindowsSeekAndBulkReads) {
  auto b = Bytes::ofString("0123456789");
  auto in = make<BytesInput>(b, 2, 5);  // "23456"
  EXPECT_EQ(in->length(), 5);
  auto buf = Bytes::alloc(8);
  EXPECT_EQ(in->readBytes(buf, 1, 8 - 1), 5);  // as much as there is
  EXPECT_EQ(buf->getString(1, 5), "23456");
  // Positions count from the start of the window, so 1 is index 3 of the source; reading 34 then
  // leaves 56.
  in->setPosition(1);
  EXPECT_EQ(in->readString(2), "34");
  EXPECT_EQ(in->readAll()->toString(), "56");
  // 6 lies past the window's length of 5, and below, 8 + 3 runs past the ten bytes of the source.
  EXPECT_EQ(bytesIoThrownText([&] { in->setPosition(6); }), kOutsideBounds);
  EXPECT_EQ(bytesIoThrownText([&] { make<BytesInput>(b, 8, 3); }), kOutsideBounds);
  EXPECT_EQ(bytesIoThrownText([&] { make<BytesInput>(nullptr); }), kNullObjectReference);
  in->setPosition(0);
  // Unlike readBytes, which settled for the five bytes available, readFullBytes refuses to return
  // fewer than asked.
  EXPECT_EQ(bytesIoThrownText([&] { in->readFullBytes(buf, 0, 6); }), kEof);

  auto lines = make<BytesInput>(Bytes::ofString("one\r\ntwo\n\nlast"));
  // Both CRLF and LF end a line and are stripped, and a last line without a terminator still
  // counts; only the read after it throws.
  for (const char* want : {"one", "two", "", "last"}) EXPECT_EQ(lines->readLine(), want);
  EXPECT_EQ(bytesIoThrownText([&] { lines->readLine(); }), kEof);
}

TEST(BytesIoTest, OutputPositionPatchesEarlierBytes) {
  auto out = make<BytesOutput>();
  out->writeUInt16(0);  // length placeholder
  out->writeString("abc");
  out->setPosition(0);
  out->writeUInt16(3);
  // Patching the placeholder leaves the position just behind it while the length stays 5, so a
  // caller must move the position to the end before appending.
  EXPECT_EQ(out->position(), 2);
  EXPECT_EQ(out->length(), 5);
  out->setPosition(4);
  out->writeString("CDE");  // overwrites one byte, extends by two
  EXPECT_EQ(out->getBytes()->toHex(), "0300616243" "4445");
  // The block is now 7 bytes long, so 8 is outside; the next call asks for bytes 1 and 2 of a
  // two-byte source.
  EXPECT_EQ(bytesIoThrownText([&] { out->setPosition(8); }), kOutsideBounds);
  EXPECT_EQ(bytesIoThrownText([&] { out->writeBytes(Bytes::alloc(2), 1, 2); }), kOutsideBounds);
}

TEST(BytesIoTest, ReflectedForScripts) {
  const ClassInfo* oc = ClassInfo::byName("io.BytesOutput");
  const ClassInfo* ic = ClassInfo::byName("io.BytesInput");
  ASSERT_TRUE(oc && ic);
  Dynamic out = Dynamic(oc->create(Args()));
  Reflect::callField(out, "writeInt16", {Dynamic(-2)});
  Reflect::callField(out, "writeStr", {Dynamic("hi")});
  Reflect::callField(out, "writeUInt32", {Dynamic(3.0e9)});
  // Two bytes for the int16, 2 + 2 for the string record and 4 for the uint32.
  EXPECT_EQ(Reflect::getProperty(out, "length").toInt(), 10);
  EXPECT_EQ(bytesIoThrownText([&] { Reflect::callField(out, "writeByte", {Dynamic(256)}); }), kOverflow);

  Dynamic args[] = {Reflect::callField(out, "getBytes", {}), Dynamic(2)};  // window after the int16
  Dynamic in = Dynamic(ic->create(Args(args, 2)));
  EXPECT_EQ(Reflect::className(in), "io.BytesInput");
  EXPECT_EQ(Reflect::getProperty(in, "bytesAvailable").toInt(), 8);
  EXPECT_EQ(Reflect::callField(in, "readStr", {}).toString(), "hi");
  Dynamic u = Reflect::callField(in, "readUInt32", {});
  // 3000000000 does not fit a 32-bit int, so scripts receive it as an Int64.
  ASSERT_TRUE(u.isInt64());
  EXPECT_EQ(u.rawInt64(), 3000000000ll);
  // Position 0 is the window's start, where the string's length prefix reads as 2. From position 6
  // only two of the eight bytes remain, too few for an int32.
  Reflect::setProperty(in, "position", Dynamic(0));
  EXPECT_EQ(Reflect::callField(in, "readUInt16", {}).toInt(), 2);
  Reflect::setProperty(in, "position", Dynamic(6));
  EXPECT_EQ(bytesIoThrownText([&] { Reflect::callField(in, "readInt32", {}); }), kEof);
}

// A window reads the next bytes of its source in place and moves the source
// past them; one longer than what is left (or negative) moves nothing.
TEST(BytesInputWindowTest, ReadsTheNextBytesInPlace) {
  auto out = make<BytesOutput>();
  for (int i = 0; i < 6; ++i) out->writeByte(i + 1);
  auto in = make<BytesInput>(out->getBytes(), 1);
  EXPECT_EQ(in->readByte(), 2);
  Ref<BytesInput> w = in->window(3);
  EXPECT_EQ(w->length(), 3);
  EXPECT_EQ(w->readByte(), 3);
  EXPECT_EQ(w->readUInt16(), 4 | (5 << 8));
  // The source still holds a 6, but the window ends after the 5.
  EXPECT_EQ(bytesIoThrownText([&] { w->readByte(); }), "Eof");
  // One byte read plus the three handed to the window; reads through the window do not move the
  // source again.
  EXPECT_EQ(in->position(), 4);
  EXPECT_EQ(bytesIoThrownText([&] { in->window(2); }), "Eof");
  EXPECT_EQ(bytesIoThrownText([&] { in->window(-1); }), "Eof");
  EXPECT_EQ(in->position(), 4);
  EXPECT_EQ(in->window(1)->readByte(), 6);
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST(BytesOutputTruncateTest, DropsTheTailAndWritesOnFromTheNewEnd) {
  auto out = rt::make<rt::io::BytesOutput>();
  out->writeUInt24(0x030201);
  out->setPosition(1);
  // The position is 1, inside the part that is kept, yet truncate moves it to the new end, so the
  // 9 lands after the 2 instead of replacing it.
  out->truncate(2);
  EXPECT_EQ(out->length(), 2);
  EXPECT_EQ(out->position(), 2);
  out->writeByte(9);
  EXPECT_EQ(out->data(), (std::vector<uint8_t>{1, 2, 9}));
  // The length is 3 by now: truncate can only shorten, not extend.
  EXPECT_THROW(out->truncate(4), rt::Throw);
  EXPECT_THROW(out->truncate(-1), rt::Throw);
}
