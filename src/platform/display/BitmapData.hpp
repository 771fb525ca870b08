#pragma once
// An image in memory: width x height pixels of straight (not premultiplied)
// 8-bit red, green, blue and alpha, row by row from the top. Colours in the
// interface are 0xAARRGGBB (`getPixel32`, `setPixel32`, `fillRect`) or
// 0xRRGGBB (`getPixel`, `setPixel`). An image that is not `transparent`
// keeps every alpha at 255.
//
// Rectangles and points are taken at whole pixels (rounded down) and
// clipped to the images; what falls outside is left out. Every change bumps
// `version()`, by which the renderer knows to upload the image again (as a
// premultiplied texture) before it next draws it.
//
// Files: `fromBytes` decodes PNG (libpng) and JPEG (libjpeg), told apart by
// their first bytes (a JPEG starts FF D8 FF; everything else is read as
// PNG). Bad data throws "Invalid PNG: " or "Invalid JPEG: " and the library's
// reason; a JPEG that libjpeg would only warn about (cut short, a broken
// marker) is refused too, as is a progressive one of more than 500 scans. A
// JPEG is opaque (`transparent` false); greyscale ones come out grey in
// RGB. Images larger than 16384 pixels on a side or 64 Mi pixels in all are
// refused with "Invalid BitmapData size" (as are negative sizes) before any
// pixel is decoded, so damaged or hostile files cannot exhaust memory.
//
// `fromBytesLater` reads only a PNG's header (size and alpha, checked as
// above) and decodes its pixels the first time anything reads or writes
// them; the image is then the one `fromBytes` gives. Images loaded in bulk
// that may never be drawn (tile sheets at start-up) cost no decoding until
// used. A body that turns out damaged then leaves the image transparent
// black at its size and traces "Warning: Image '<label>' cannot be read: "
// with the reason, as the sheet loader does for files it cannot read.

#include <cstdint>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"
#include "runtime/io/Bytes.hpp"

namespace platform::display {

class BitmapData : public rt::Object {
 public:
  RT_CLASS(BitmapData)

  static constexpr int32_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  // Every pixel `fillColor` (0xAARRGGBB; transparent black by default).
  BitmapData(int32_t width, int32_t height, bool transparent = true, int32_t fillColor = 0);
  explicit BitmapData(rt::EmptyTag) {}

  static rt::Ref<BitmapData> fromBytes(const rt::Ref<rt::io::Bytes>& bytes);
  // As fromBytes, the pixels decoded on first use (a JPEG is decoded now);
  // `label` names the image in the warning of a damaged body.
  static rt::Ref<BitmapData> fromBytesLater(const rt::Ref<rt::io::Bytes>& bytes, const rt::String& label);
  // Whether the pixels still wait to be decoded.
  bool decodePending() const noexcept { return static_cast<bool>(pending_); }
  // Reads and decodes a PNG or JPEG file; a missing file throws
  // "Cannot read image: " and the path.
  static rt::Ref<BitmapData> fromFile(const rt::String& path);
  // The image as PNG bytes (with alpha when transparent).
  rt::Ref<rt::io::Bytes> encodePNG() const;
  // The image as baseline JPEG bytes at `quality` (1-100, clamped); alpha
  // is dropped. An empty image throws, as for PNG.
  rt::Ref<rt::io::Bytes> encodeJPEG(int32_t quality = 90) const;

  int32_t get_width() const { return width_; }
  int32_t get_height() const { return height_; }
  bool get_transparent() const { return transparent_; }
  // (0, 0, width, height), a new rectangle.
  rt::Ref<geom::Rectangle> get_rect() const;

  // Outside the image: 0, and writes are ignored.
  int32_t getPixel(int32_t x, int32_t y) const;
  int32_t getPixel32(int32_t x, int32_t y) const;
  // Sets red, green and blue; alpha stays.
  void setPixel(int32_t x, int32_t y, int32_t rgb);
  void setPixel32(int32_t x, int32_t y, int32_t argb);
  void fillRect(const rt::Ref<geom::Rectangle>& rect, int32_t argb);

  // Copies sourceRect of `source` to destPoint here. Without mergeAlpha the
  // pixels replace what is here; with it they are laid over it by their
  // alpha ("over": alpha a + b (1 - a), colour weighted by the alphas,
  // rounded to the nearest value). With alphaBitmapData, the source alpha is
  // multiplied by that image's alpha, read at alphaPoint (default 0, 0) plus
  // the offset within sourceRect. The source may be this image.
  void copyPixels(const rt::Ref<BitmapData>& source, const rt::Ref<geom::Rectangle>& sourceRect,
                  const rt::Ref<geom::Point>& destPoint, const rt::Ref<BitmapData>& alphaBitmapData = nullptr,
                  const rt::Ref<geom::Point>& alphaPoint = nullptr, bool mergeAlpha = false);
  // Applies `ct` to every pixel of rect, on the straight values: a channel v
  // becomes min(255, max(0, floor(v * m + offset))) with the multiplier m
  // first rounded to single precision (so 81/163 becomes 0.49693251...).
  // With the alpha multiplier 1 and offset 0, alpha is left as it is;
  // transparent pixels are treated like all others.
  void colorTransform(const rt::Ref<geom::Rectangle>& rect, const rt::Ref<geom::ColorTransform>& ct);

  // A strip built on the CPU: a transparent image `width` wide and as high
  // as `source`, holding copies of the whole source side by side from x = 0
  // (the last one cut at the right edge). A source of no width or height,
  // or a width of 0 or less, gives a strip with no copies.
  static rt::Ref<BitmapData> strip(const rt::Ref<BitmapData>& source, int32_t width);

  rt::Ref<BitmapData> clone() const;
  // Frees the pixels; the image becomes 0 x 0.
  void dispose();

  // --- native and renderer face --------------------------------------------------
  const uint8_t* pixels() const {
    settle();
    return pixels_.data();
  }
  uint8_t* pixels() {
    settle();
    return pixels_.data();
  }
  // Bumped by every change of the pixels (callers that write through
  // pixels() call __touch themselves).
  uint32_t version() const noexcept { return version_; }
  void __touch() noexcept { ++version_; }
  // The pixels premultiplied by alpha (r * a / 255 rounded), for upload.
  void copyPremultiplied(std::vector<uint8_t>& out) const;
  // A slot for the renderer's texture; the image never reads it.
  rt::Ref<rt::Object> __renderData;

 private:
  static void checkSize(int64_t width, int64_t height);
  static rt::Ref<BitmapData> fromJPEG(const rt::io::Bytes& bytes);
  // Decodes the pixels a fromBytesLater image still waits for.
  void settle() const {
    if (pending_) decodeNow();
  }
  void decodeNow() const;
  uint8_t* at(int32_t x, int32_t y) { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }
  const uint8_t* at(int32_t x, int32_t y) const {
    return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  }
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool transparent_ = true;
  // Filled on first use while `pending_` holds the undecoded file.
  mutable std::vector<uint8_t> pixels_;
  mutable rt::Ref<rt::io::Bytes> pending_;
  rt::String pendingLabel_;
  uint32_t version_ = 0;
};

}  // namespace platform::display
