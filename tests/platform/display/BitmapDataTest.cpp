// Bitmap data: PNG and JPEG round trips and bad input, pixel access, fills, copies
// with and without alpha merge (clipping, self-copy, alpha image), the
// single-precision colour transform, versions for re-upload, size limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/display/BitmapData.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

Ref<geom::Rectangle> rect(double x, double y, double w, double h) { return rt::make<geom::Rectangle>(x, y, w, h); }
Ref<geom::Point> pt(double x, double y) { return rt::make<geom::Point>(x, y); }
uint32_t px(const BitmapData& b, int x, int y) { return static_cast<uint32_t>(b.getPixel32(x, y)); }

TEST(BitmapDataTest, PngRoundTripKeepsEveryPixel) {
  auto b = rt::make<BitmapData>(7, 5, true, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) b->setPixel32(x, y, static_cast<int32_t>(0x10000000u * x + 0x00251300u * y + 0x3f));
  Ref<rt::io::Bytes> png = b->encodePNG();
  ASSERT_GT(png->length(), 8);
  EXPECT_EQ(png->get(1), 'P');
  auto back = BitmapData::fromBytes(png);
  EXPECT_EQ(back->get_width(), 7);
  EXPECT_EQ(back->get_height(), 5);
  EXPECT_TRUE(back->get_transparent());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(px(*back, x, y), px(*b, x, y)) << x << "," << y;

  // An opaque image is written without alpha and read back opaque.
  auto opaque = rt::make<BitmapData>(2, 2, false, 0x80123456);
  auto o2 = BitmapData::fromBytes(opaque->encodePNG());
  EXPECT_FALSE(o2->get_transparent());
  EXPECT_EQ(px(*o2, 1, 1), 0xff123456u);
}

TEST(BitmapDataTest, BadInputIsRefusedWithAMessage) {
  auto junk = rt::io::Bytes::ofString("not a png at all");
  try {
    BitmapData::fromBytes(junk);
    FAIL() << "decoded junk";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(std::string(t.value().toString().c_str()).rfind("Invalid PNG: ", 0), 0u);
  }
  EXPECT_THROW(BitmapData::fromBytes(rt::io::Bytes::alloc(0)), rt::Throw);
  // A truncated file fails while decoding.
  auto good = rt::make<BitmapData>(30, 30, true, 0x11223344)->encodePNG();
  EXPECT_THROW(BitmapData::fromBytes(good->sub(0, good->length() / 2)), rt::Throw);
  EXPECT_THROW(BitmapData::fromFile("/nonexistent/image.png"), rt::Throw);
  EXPECT_THROW(rt::make<BitmapData>(-1, 4), rt::Throw);
  EXPECT_THROW(rt::make<BitmapData>(20000, 4), rt::Throw);
  EXPECT_THROW(rt::make<BitmapData>(16384, 16384), rt::Throw);
  EXPECT_EQ(rt::make<BitmapData>(0, 0)->get_width(), 0);  // an image without pixels is allowed
}

// Decoded on first use: the size and alpha come from the header at once, and
// whatever touches the pixels first (read, write, copy, upload) finds the
// image fromBytes gives.
TEST(BitmapDataTest, ADeferredPngDecodesOnFirstUseToTheSameImage) {
  auto b = rt::make<BitmapData>(9, 4, true, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) b->setPixel32(x, y, static_cast<int32_t>(0x1c000000u * x + 0x00371100u * y + 0x5a));
  Ref<rt::io::Bytes> png = b->encodePNG();
  Ref<BitmapData> eager = BitmapData::fromBytes(png);
  using Touch = void (*)(BitmapData&);
  const std::vector<std::pair<const char*, Touch>> firstUses = {
      {"getPixel32", [](BitmapData& d) { (void)d.getPixel32(0, 0); }},
      {"setPixel32", [](BitmapData& d) { d.setPixel32(8, 3, d.getPixel32(8, 3)); }},
      {"pixels", [](BitmapData& d) { (void)d.pixels(); }},
      {"copyPremultiplied", [](BitmapData& d) { std::vector<uint8_t> out; d.copyPremultiplied(out); }},
      {"clone", [](BitmapData& d) { (void)d.clone(); }},
      {"as a copy source", [](BitmapData& d) {
         rt::make<BitmapData>(2, 2)->copyPixels(Ref<BitmapData>(&d), rect(0, 0, 2, 2), pt(0, 0));
       }},
  };
  for (const auto& [name, touch] : firstUses) {
    Ref<BitmapData> later = BitmapData::fromBytesLater(png, rt::String("sheet.png"));
    EXPECT_EQ(later->get_width(), 9) << name;
    EXPECT_EQ(later->get_height(), 4) << name;
    EXPECT_TRUE(later->get_transparent()) << name;
    EXPECT_TRUE(later->decodePending()) << name;
    touch(*later);
    EXPECT_FALSE(later->decodePending()) << name;
    ASSERT_EQ(std::vector<uint8_t>(later->pixels(), later->pixels() + 9 * 4 * 4),
              std::vector<uint8_t>(eager->pixels(), eager->pixels() + 9 * 4 * 4))
        << name;
  }
  // Disposed before use: nothing is decoded and the image is empty.
  Ref<BitmapData> dropped = BitmapData::fromBytesLater(png, rt::String("sheet.png"));
  dropped->dispose();
  EXPECT_FALSE(dropped->decodePending());
  EXPECT_EQ(dropped->get_width(), 0);
}

namespace {
std::vector<std::string>* deferredTraces = nullptr;
}  // namespace

// The header is checked at once (bad data and oversized images still throw
// there); a body that fails later leaves a transparent image of the header's
// size and a warning naming it, never an exception in the middle of a draw.
TEST(BitmapDataTest, ADeferredPngChecksItsHeaderNowAndWarnsOfABadBodyLater) {
  EXPECT_THROW(BitmapData::fromBytesLater(rt::io::Bytes::ofString("not a png at all"), rt::String("x")), rt::Throw);
  auto good = rt::make<BitmapData>(30, 30, true, 0x11223344)->encodePNG();
  Ref<BitmapData> cut = BitmapData::fromBytesLater(good->sub(0, good->length() / 2), rt::String("data/cut.png"));
  EXPECT_EQ(cut->get_width(), 30);
  std::vector<std::string> traces;
  deferredTraces = &traces;
  const rt::TraceFn previous = rt::Trace::setFunction(
      [](const rt::Dynamic& v, const rt::PosInfos&) { deferredTraces->push_back(v.toString().std()); });
  const uint32_t pixel = px(*cut, 29, 29);
  rt::Trace::setFunction(previous);
  deferredTraces = nullptr;
  EXPECT_EQ(pixel, 0u);
  EXPECT_EQ(cut->get_width(), 30);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].rfind("Warning: Image 'data/cut.png' cannot be read: Invalid PNG: ", 0), 0u) << traces[0];
  // A JPEG is decoded at once, as by fromBytes.
  auto jpeg = rt::make<BitmapData>(8, 8, false, 0xff336699)->encodeJPEG();
  EXPECT_FALSE(BitmapData::fromBytesLater(jpeg, rt::String("photo.jpg"))->decodePending());
}

TEST(BitmapDataTest, FromFileReadsAPng) {
  const std::string path = ::testing::TempDir() + "bitmapdata_test_" + std::to_string(::getpid()) + ".png";
  auto b = rt::make<BitmapData>(3, 1, true, 0xff00ff00);
  Ref<rt::io::Bytes> png = b->encodePNG();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png->ptr(), 1, png->size(), f);
  std::fclose(f);
  auto back = BitmapData::fromFile(path.c_str());
  EXPECT_EQ(px(*back, 2, 0), 0xff00ff00u);
  std::remove(path.c_str());
}

std::string errorOf(const Ref<rt::io::Bytes>& bytes) {
  try {
    BitmapData::fromBytes(bytes);
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "(decoded)";
}

// Four flat quadrants: what a JPEG keeps closely away from the edges.
Ref<BitmapData> quadrants() {
  auto b = rt::make<BitmapData>(32, 24, false, 0);
  b->fillRect(rect(0, 0, 16, 12), static_cast<int32_t>(0xffd02010u));
  b->fillRect(rect(16, 0, 16, 12), static_cast<int32_t>(0xff10c040u));
  b->fillRect(rect(0, 12, 16, 12), static_cast<int32_t>(0xff2040e0u));
  b->fillRect(rect(16, 12, 16, 12), static_cast<int32_t>(0xfff0f0f0u));
  return b;
}

TEST(BitmapDataTest, JpegRoundTripKeepsTheColours) {
  Ref<rt::io::Bytes> jpg = quadrants()->encodeJPEG(95);
  ASSERT_GT(jpg->length(), 3);
  EXPECT_EQ(jpg->get(0), 0xFF);
  EXPECT_EQ(jpg->get(1), 0xD8);
  auto back = BitmapData::fromBytes(jpg);
  EXPECT_EQ(back->get_width(), 32);
  EXPECT_EQ(back->get_height(), 24);
  EXPECT_FALSE(back->get_transparent());
  auto source = quadrants();
  for (auto [x, y] : {std::pair{4, 4}, {27, 4}, {4, 19}, {27, 19}}) {
    const uint32_t want = px(*source, x, y), got = px(*back, x, y);
    EXPECT_EQ(got >> 24, 0xffu);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xff), static_cast<int>((want >> shift) & 0xff), 6)
          << x << "," << y << " channel " << shift;
  }
  // A transparent image loses its alpha; a lower quality gives fewer bytes.
  auto clear = rt::make<BitmapData>(8, 8, true, 0x00ff0000);
  EXPECT_EQ(px(*BitmapData::fromBytes(clear->encodeJPEG()), 3, 3) >> 24, 0xffu);
  EXPECT_LT(quadrants()->encodeJPEG(20)->length(), jpg->length());
  EXPECT_THROW(rt::make<BitmapData>(0, 0)->encodeJPEG(), rt::Throw);
}

TEST(BitmapDataTest, DamagedJpegsAreRefusedWithAMessage) {
  Ref<rt::io::Bytes> jpg = quadrants()->encodeJPEG(90);
  const std::vector<Ref<rt::io::Bytes>> damaged = {
      jpg->sub(0, jpg->length() / 2),                    // cut short in the picture data
      jpg->sub(0, 20),                                   // cut short in the header
      rt::io::Bytes::ofData({0xFF, 0xD8, 0xFF, 0x00, 0x11, 0x22, 0x33}),  // a start, then junk
  };
  for (const auto& bytes : damaged) EXPECT_EQ(errorOf(bytes).rfind("Invalid JPEG: ", 0), 0u) << errorOf(bytes);
  // Junk inside the picture data.
  std::vector<uint8_t> data(jpg->ptr(), jpg->ptr() + jpg->size());
  for (size_t i = data.size() - 40; i < data.size() - 2; ++i) data[i] = 0xFF;
  EXPECT_EQ(errorOf(rt::io::Bytes::ofData(data)).rfind("Invalid JPEG: ", 0), 0u);
}

TEST(BitmapDataTest, AJpegHeaderBeyondTheSizeLimitsIsRefusedBeforeDecoding) {
  Ref<rt::io::Bytes> jpg = quadrants()->encodeJPEG(90);
  std::vector<uint8_t> data(jpg->ptr(), jpg->ptr() + jpg->size());
  // The frame header: FF C0, length (2 bytes), precision, height (2), width (2).
  size_t sof = 0;
  for (size_t i = 2; i + 9 < data.size(); ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  ASSERT_NE(sof, 0u);
  auto withSize = [&](int w, int h) {
    std::vector<uint8_t> d = data;
    d[sof + 5] = static_cast<uint8_t>(h >> 8);
    d[sof + 6] = static_cast<uint8_t>(h);
    d[sof + 7] = static_cast<uint8_t>(w >> 8);
    d[sof + 8] = static_cast<uint8_t>(w);
    return rt::io::Bytes::ofData(std::move(d));
  };
  EXPECT_EQ(errorOf(withSize(20000, 24)), "Invalid BitmapData size");
  EXPECT_EQ(errorOf(withSize(16000, 16000)), "Invalid BitmapData size");
  EXPECT_EQ(errorOf(withSize(32, 24)), "(decoded)");  // the patch itself is sound
}

TEST(BitmapDataTest, FromFileReadsAJpeg) {
  const std::string path = ::testing::TempDir() + "bitmapdata_test_" + std::to_string(::getpid()) + ".jpg";
  Ref<rt::io::Bytes> jpg = quadrants()->encodeJPEG();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(jpg->ptr(), 1, jpg->size(), f);
  std::fclose(f);
  EXPECT_EQ(BitmapData::fromFile(path.c_str())->get_width(), 32);
  std::remove(path.c_str());
}

TEST(BitmapDataTest, PixelsFillsAndOpaqueImages) {
  auto b = rt::make<BitmapData>(4, 3);
  EXPECT_EQ(px(*b, 0, 0), 0u);  // transparent black by default
  b->setPixel32(1, 1, static_cast<int32_t>(0x80ff0000u));
  EXPECT_LT(b->getPixel32(1, 1), 0);  // alpha 128 and up reads as a negative integer
  EXPECT_EQ(b->getPixel(1, 1), 0xff0000);
  b->setPixel(1, 1, 0x00ff00);  // colour only
  EXPECT_EQ(px(*b, 1, 1), 0x8000ff00u);
  EXPECT_EQ(b->getPixel32(9, 9), 0);
  b->setPixel32(-1, 0, -1);  // outside: ignored

  const uint32_t v = b->version();
  b->fillRect(rect(2, 1, 10, 10), static_cast<int32_t>(0xff0000ffu));  // clipped to the image
  EXPECT_NE(b->version(), v);
  EXPECT_EQ(px(*b, 3, 2), 0xff0000ffu);
  EXPECT_EQ(px(*b, 1, 2), 0u);

  auto opaque = rt::make<BitmapData>(2, 2, false, 0);
  EXPECT_EQ(px(*opaque, 0, 0), 0xff000000u);
  opaque->setPixel32(0, 0, 0x00abcdef);
  EXPECT_EQ(px(*opaque, 0, 0), 0xffabcdefu);  // alpha stays 255

  auto c = b->clone();
  c->setPixel32(0, 0, -1);
  EXPECT_EQ(px(*b, 0, 0), 0u);
  b->dispose();
  EXPECT_EQ(b->get_width(), 0);
  EXPECT_EQ(b->getPixel32(3, 2), 0);
}

TEST(BitmapDataTest, CopyPixelsReplacesOrMergesByAlpha) {
  auto src = rt::make<BitmapData>(2, 1);
  src->setPixel32(0, 0, static_cast<int32_t>(0x80ff0000u));  // half-covering red
  src->setPixel32(1, 0, 0x00000000);                          // nothing
  struct Case {
    uint32_t dest;
    bool merge;
    uint32_t at0, at1;
  } cases[] = {
      {0xff0000ffu, false, 0x80ff0000u, 0x00000000u},  // plain copy: source replaces, alpha too
      {0xff0000ffu, true, 0xff80007fu, 0xff0000ffu},   // red over opaque blue; the empty pixel changes nothing
      {0x00000000u, true, 0x80ff0000u, 0x00000000u},   // over nothing: the source as it is
      {0x800000ffu, true, 0xc0aa0055u, 0x800000ffu},   // two halves: alpha 0.75, colour weighted 2 : 1
  };
  for (const Case& c : cases) {
    auto dest = rt::make<BitmapData>(2, 1, true, static_cast<int32_t>(c.dest));
    dest->copyPixels(src, src->get_rect(), pt(0, 0), nullptr, nullptr, c.merge);
    EXPECT_EQ(px(*dest, 0, 0), c.at0) << std::hex << c.dest << " merge " << c.merge;
    EXPECT_EQ(px(*dest, 1, 0), c.at1) << std::hex << c.dest << " merge " << c.merge;
  }
  // Onto an opaque image the result stays opaque.
  auto opaque = rt::make<BitmapData>(1, 1, false, 0x0000ff);
  opaque->copyPixels(src, rect(0, 0, 1, 1), pt(0, 0), nullptr, nullptr, true);
  EXPECT_EQ(px(*opaque, 0, 0), 0xff80007fu);
}

TEST(BitmapDataTest, CopyPixelsClipsAndCopiesWithinOneImage) {
  auto b = rt::make<BitmapData>(4, 1);
  for (int x = 0; x < 4; ++x) b->setPixel32(x, 0, static_cast<int32_t>(0xff000000u + x));
  // Overlapping copy to the right reads the original pixels.
  b->copyPixels(b, rect(0, 0, 3, 1), pt(1, 0));
  EXPECT_EQ(px(*b, 0, 0), 0xff000000u);
  EXPECT_EQ(px(*b, 1, 0), 0xff000000u);
  EXPECT_EQ(px(*b, 3, 0), 0xff000002u);
  // A destination partly outside: only the part inside is written, from the
  // matching source pixels.
  auto d = rt::make<BitmapData>(2, 1);
  d->copyPixels(b, rect(0, 0, 4, 1), pt(-2, 0));
  EXPECT_EQ(px(*d, 0, 0), px(*b, 2, 0));
  EXPECT_EQ(px(*d, 1, 0), px(*b, 3, 0));
  // A source rectangle partly outside its image.
  auto e = rt::make<BitmapData>(3, 1);
  e->copyPixels(b, rect(-1, 0, 3, 1), pt(0, 0));
  EXPECT_EQ(px(*e, 0, 0), 0u);
  EXPECT_EQ(px(*e, 1, 0), px(*b, 0, 0));
  // An alpha image masks the source.
  auto mask = rt::make<BitmapData>(1, 1, true, 0x00000000);
  auto f = rt::make<BitmapData>(1, 1, true, static_cast<int32_t>(0xff00ff00u));
  f->copyPixels(b, rect(0, 0, 1, 1), pt(0, 0), mask, nullptr, true);
  EXPECT_EQ(px(*f, 0, 0), 0xff00ff00u);
}

TEST(BitmapDataTest, ColorTransformRoundsTheMultiplierToSinglePrecision) {
  struct Row {
    int v;
    double m;
    int expected;
  } rows[] = {
      {200, 81.0 / 163, 99},    // the layered-art colour 0x51 on grey 200
      {200, 255.0 / 163, 255},  // 312.9, held at 255
      {163, 81.0 / 163, 80},    // 80.99999857 at single precision (81 in double)
      {10, 0.7, 6},             // 0.7f is 0.69999999
      {163, 100.0 / 163, 100},  // 100.0000044
      {255, 0.5, 127},
      {37, 1.0, 37},
  };
  for (const Row& r : rows) {
    auto b = rt::make<BitmapData>(1, 1, true, static_cast<int32_t>(0x40000000u | (r.v << 16) | (r.v << 8) | r.v));
    b->colorTransform(b->get_rect(), rt::make<geom::ColorTransform>(r.m, 1, r.m));
    EXPECT_EQ(b->getPixel(0, 0) >> 16, r.expected) << r.v << " x " << r.m;
    EXPECT_EQ(b->getPixel(0, 0) & 0xff, r.expected) << r.v << " x " << r.m;
    EXPECT_EQ((b->getPixel(0, 0) >> 8) & 0xff, r.v);
    EXPECT_EQ(px(*b, 0, 0) >> 24, 0x40u);  // alpha untouched, values not premultiplied
  }
  // Transparent pixels are treated like the others; only the rectangle changes.
  auto b = rt::make<BitmapData>(2, 1, true, 0x00c8c8c8);
  b->colorTransform(rect(1, 0, 1, 1), rt::make<geom::ColorTransform>(81.0 / 163, 1, 1));
  EXPECT_EQ(px(*b, 1, 0), 0x0063c8c8u);
  EXPECT_EQ(px(*b, 0, 0), 0x00c8c8c8u);
  // Offsets and an alpha multiplier apply when given.
  b->colorTransform(b->get_rect(), rt::make<geom::ColorTransform>(1, 1, 1, 2, 100, 0, 0, 10));
  EXPECT_EQ(px(*b, 0, 0), 0x0affc8c8u);
}

TEST(BitmapDataTest, PremultipliedCopyForTheRenderer) {
  auto b = rt::make<BitmapData>(2, 1, true, static_cast<int32_t>(0x80ff8040u));
  b->setPixel32(1, 0, static_cast<int32_t>(0xffff8040u));
  std::vector<uint8_t> out;
  b->copyPremultiplied(out);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], 64);
  EXPECT_EQ(out[2], 32);
  EXPECT_EQ(out[3], 128);
  EXPECT_EQ(out[4], 255);
  EXPECT_EQ(out[6], 64);
}

TEST(BitmapDataTest, StripsRepeatTheImageSideBySide) {
  auto src = rt::make<BitmapData>(3, 2, true, 0);
  for (int32_t x = 0; x < 3; ++x)
    for (int32_t y = 0; y < 2; ++y) src->setPixel32(x, y, static_cast<int32_t>(0xff000000u | uint32_t(x * 16 + y)));
  src->setPixel32(1, 1, 0x40102030);  // a translucent pixel is copied as it stands
  for (int32_t width : {3, 7, 9, 1}) {
    SCOPED_TRACE(width);
    Ref<BitmapData> strip = BitmapData::strip(src, width);
    ASSERT_EQ(strip->get_width(), width);
    ASSERT_EQ(strip->get_height(), 2);
    EXPECT_TRUE(strip->get_transparent());
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < 2; ++y) EXPECT_EQ(strip->getPixel32(x, y), src->getPixel32(x % 3, y)) << x << "," << y;
  }
  // Nothing to repeat, or no room: no copies.
  EXPECT_EQ(BitmapData::strip(src, 0)->get_width(), 0);
  EXPECT_EQ(BitmapData::strip(src, -4)->get_width(), 0);
  Ref<BitmapData> empty = BitmapData::strip(rt::make<BitmapData>(0, 2), 5);
  EXPECT_EQ(empty->get_width(), 5);
  EXPECT_EQ(empty->getPixel32(4, 1), 0);
  // Too wide a strip is refused like any other image.
  EXPECT_THROW(BitmapData::strip(src, BitmapData::kMaxSide + 1), rt::Throw);
}

}  // namespace
