/*
 * Holds an image as rows of straight (not premultiplied) RGBA bytes in pixels_, decodes PNG and
 * JPEG into that form, encodes it back, and edits it pixel by pixel or by rectangle. A PNG may
 * also be opened by its header alone: its bytes then wait in pending_ until decodeNow fills
 * pixels_, which is why methods that touch pixels call settle() before they take a pointer into
 * them. The edits raise version_, so a holder of an earlier value can tell that the pixels
 * changed. An image marked as not transparent keeps 255 in the alpha byte on every edit.
 */
#include "platform/display/BitmapData.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace platform::display {

namespace {

// A coordinate or size in whole pixels, rounded down; NaN counts as 0 and
// huge values are held within int range.
int32_t px(double v) {
  // Only NaN differs from itself; it has to go before the cast, because converting NaN to an
  // integer is undefined.
  if (!(v == v)) return 0;
  // Floor and not a plain cast, which rounds toward zero: -0.5 becomes -1 here, so it lies outside
  // the image instead of landing on column 0.
  return static_cast<int32_t>(std::clamp(std::floor(v), -1073741824.0, 1073741824.0));
}

// Turns a computed colour value into a byte: 310 gives 255, -4 gives 0, 50.5 gives 50 and NaN
// gives 0.
uint8_t channel(double v) {
  if (!(v == v)) return 0;
  return static_cast<uint8_t>(std::clamp(std::floor(v), 0.0, 255.0));
}

// --- JPEG through libjpeg ---------------------------------------------------------------
//
// libjpeg reports a failure by calling its error handler, which must not
// return. Ours keeps the message and jumps back to the call into libjpeg
// that is under way. Each function below that calls libjpeg sets the jump
// point itself and holds nothing but plain values, so the jump skips no
// destructor; the C++ side (sizes, throwing) stays outside them.

// Progressive files may hold any number of scans, each a full pass over the
// image: a crafted file could keep the decoder busy for minutes. Real
// pictures have a dozen or so.
constexpr int kMaxJpegScans = 500;

// pub must stay the first member: libjpeg only knows a pointer to it, and the handlers cast that
// pointer back to the whole JpegErrors to reach jump and message.
struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

// Level -1 is a warning about damaged data (a file cut short, a bad marker),
// after which libjpeg would go on and fill the rest with grey: a damaged
// picture is refused instead. Other levels are trace output: ignored.
void jpegMessage(j_common_ptr info, int level) {
  if (level < 0) jpegFail(info);
}

// libjpeg calls this repeatedly while it works, also while jpeg_start_decompress takes in all
// scans of a progressive file, so the limit acts in the middle of that call. Scan 500 still
// passes; 501 writes its own message and jumps out as jpegFail does.
void jpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) {
    auto* e = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(e->jump, 1);
  }
}

// Owns one decompression from header to pixels. It cannot be copied because info points into this
// very object, at errors and progress; a copy would still report to the first one.
struct JpegReader {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  bool created = false;
  JpegReader() {
    // jpeg_std_error fills in all the default handlers, so our own two must be set after it.
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegFail;
    errors.pub.emit_message = jpegMessage;
    progress.progress_monitor = jpegProgress;
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
  ~JpegReader() {
    // Nothing is destroyed unless jpeg_create_decompress came back, since before that info holds
    // no libjpeg state to release.
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Reads up to the image size and stops, so that the caller can check the size before it allocates.
// False means a handler jumped back here and left its text in errors.message.
bool jpegReadHeader(JpegReader& r, const uint8_t* data, size_t size) {
  if (setjmp(r.errors.jump)) return false;
  jpeg_create_decompress(&r.info);
  r.created = true;
  // Only after the create call, which clears the struct apart from a few fields such as err; set
  // earlier, the pointer would be lost and the scan limit with it.
  r.info.progress = &r.progress;
  // libjpeg keeps this pointer and does not copy the data, so the bytes must outlive
  // jpegReadPixels too.
  jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&r.info, TRUE);
  return true;
}

// Decodes into `rgba`, width x height x 4 bytes, alpha 255.
bool jpegReadPixels(JpegReader& r, uint8_t* rgba) {
  if (setjmp(r.errors.jump)) return false;
  // Belongs between the header, which sets a default output format, and the start, which fixes it.
  // The RGBA format makes libjpeg write four bytes per pixel with 255 as the alpha, so rows land
  // in pixels_ without conversion.
  r.info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&r.info);
  const size_t stride = static_cast<size_t>(r.info.output_width) * 4;
  // jpeg_read_scanlines advances output_scanline itself; the loop has no counter of its own that a
  // jump could leave undefined.
  while (r.info.output_scanline < r.info.output_height) {
    JSAMPROW row = rgba + stride * r.info.output_scanline;
    jpeg_read_scanlines(&r.info, &row, 1);
  }
  jpeg_finish_decompress(&r.info);
  return true;
}

// The counterpart of JpegReader for one compression, not copyable for the same reason and because
// it frees buffer.
struct JpegWriter {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  bool created = false;
  unsigned char* buffer = nullptr;  // libjpeg's, grown as it writes
  unsigned long size = 0;
  JpegWriter() {
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegFail;
    errors.pub.emit_message = jpegMessage;
  }
  JpegWriter(const JpegWriter&) = delete;
  JpegWriter& operator=(const JpegWriter&) = delete;
  ~JpegWriter() {
    if (created) jpeg_destroy_compress(&info);
    // The output memory comes from malloc inside libjpeg and is not released by
    // jpeg_destroy_compress, so it is freed here, after a failure as well.
    std::free(buffer);
  }
};

bool jpegWrite(JpegWriter& w, const uint8_t* rgba, int32_t width, int32_t height, int quality) {
  if (setjmp(w.errors.jump)) return false;
  jpeg_create_compress(&w.info);
  w.created = true;
  // A null buffer with size 0 tells libjpeg to allocate. Both fields are brought up to date by
  // jpeg_finish_compress, so they may be read only once this function has returned true.
  jpeg_mem_dest(&w.info, &w.buffer, &w.size);
  w.info.image_width = static_cast<JDIMENSION>(width);
  w.info.image_height = static_cast<JDIMENSION>(height);
  w.info.input_components = 4;
  w.info.in_color_space = JCS_EXT_RGBA;
  // The defaults depend on in_color_space, so that is set above, and they overwrite quality and
  // coding options, so those follow below.
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, quality, TRUE);
  // Builds Huffman tables fitted to this image: a smaller file for an extra pass over the data.
  w.info.optimize_coding = TRUE;
  jpeg_start_compress(&w.info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 4;
  while (w.info.next_scanline < w.info.image_height) {
    // libjpeg only reads the row, but its interface is not const.
    JSAMPROW row = const_cast<uint8_t*>(rgba) + stride * w.info.next_scanline;
    jpeg_write_scanlines(&w.info, &row, 1);
  }
  jpeg_finish_compress(&w.info);
  return true;
}

// Looks at the start marker and the first byte of the marker after it. Whatever does not match,
// including input under three bytes, goes to the PNG reader, which reports the error.
bool isJpeg(const rt::io::Bytes& b) {
  return b.size() >= 3 && b.ptr()[0] == 0xFF && b.ptr()[1] == 0xD8 && b.ptr()[2] == 0xFF;
}

}  // namespace

// Takes 64-bit values so that neither an unsigned width from a file header nor the product of the
// sides wraps. Callers run it before they allocate pixels.
void BitmapData::checkSize(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    rt::throwString("Invalid BitmapData size");
}

BitmapData::BitmapData(int32_t width, int32_t height, bool transparent, int32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
  checkSize(width, height);
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const uint32_t c = static_cast<uint32_t>(fillColor);
  // The colour comes as 0xAARRGGBB and is stored as R, G, B, A: 0x80FF0000 becomes FF 00 00 80, or
  // FF 00 00 FF in an opaque image.
  const uint8_t px4[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), transparent ? uint8_t(c >> 24) : uint8_t(255)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px4, px4 + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

// --- PNG -----------------------------------------------------------------------------

rt::Ref<BitmapData> BitmapData::fromBytes(const rt::Ref<rt::io::Bytes>& bytes) {
  const rt::io::Bytes& b = *bytes;
  if (isJpeg(b)) return fromJPEG(b);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, b.ptr(), b.size()))
    rt::throwString(rt::String("Invalid PNG: ") + img.message);
  // Must be read before img.format is replaced by the wanted output format below; afterwards the
  // file's own alpha flag is gone.
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  try {
    checkSize(img.width, img.height);
  } catch (...) {
    // After a successful begin, libpng holds state that only a finish or this call releases, so a
    // refused size has to free it before the exception leaves.
    png_image_free(&img);
    throw;
  }
  auto out = rt::make<BitmapData>(rt::EmptyTag{});
  out->width_ = static_cast<int32_t>(img.width);
  out->height_ = static_cast<int32_t>(img.height);
  out->transparent_ = alpha;
  out->pixels_.resize(static_cast<size_t>(img.width) * img.height * 4);
  img.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, matching the resize above. The call releases
  // libpng's state whether it succeeds or fails.
  if (!png_image_finish_read(&img, nullptr, out->pixels_.data(), 0, nullptr))
    rt::throwString(rt::String("Invalid PNG: ") + img.message);
  return out;
}

// Checks the PNG header now, so size and transparency are right at once and a bad header still
// throws here; damage further on shows only in decodeNow. A JPEG is decoded straight away.
rt::Ref<BitmapData> BitmapData::fromBytesLater(const rt::Ref<rt::io::Bytes>& bytes, const rt::String& label) {
  const rt::io::Bytes& b = *bytes;
  if (isJpeg(b)) return fromJPEG(b);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, b.ptr(), b.size()))
    rt::throwString(rt::String("Invalid PNG: ") + img.message);
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const png_uint_32 width = img.width, height = img.height;
  // Width, height and alpha are already copied out, so libpng's state can go before checkSize may
  // throw; no catch is needed as in fromBytes.
  png_image_free(&img);
  checkSize(width, height);
  auto out = rt::make<BitmapData>(rt::EmptyTag{});
  out->width_ = static_cast<int32_t>(width);
  out->height_ = static_cast<int32_t>(height);
  out->transparent_ = alpha;
  // Shares the byte object until decoding, so its content must not change meanwhile.
  out->pending_ = bytes;
  out->pendingLabel_ = label;
  return out;
}

// Replaces the waiting bytes by pixels. It is const because callers that only read trigger it too,
// and it leaves version_ alone. An rt::Throw does not get out: the image keeps its size and turns
// fully zero, with one warning that carries the label.
void BitmapData::decodeNow() const {
  // The bytes leave pending_ before decoding starts, so a picture that fails is not tried again on
  // the next access.
  const rt::Ref<rt::io::Bytes> bytes = std::move(pending_);
  pending_ = nullptr;
  try {
    rt::Ref<BitmapData> decoded = fromBytes(bytes);
    if (decoded->width_ == width_ && decoded->height_ == height_) {
      pixels_ = std::move(decoded->pixels_);
      return;
    }
    // Caught by the handler just below, so a size that differs from the header's ends like any
    // other decoding failure. Taking such pixels would break the rule that pixels_ holds width_ *
    // height_ * 4 bytes.
    rt::throwString("Invalid PNG: the image changed size");
  } catch (const rt::Throw& t) {
    RT_TRACE(rt::Dynamic("Warning: Image '" + pendingLabel_ + "' cannot be read: " + t.value().toString()));
  }
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

// --- JPEG ----------------------------------------------------------------------------

rt::Ref<BitmapData> BitmapData::fromJPEG(const rt::io::Bytes& b) {
  JpegReader r;
  if (!jpegReadHeader(r, b.ptr(), b.size())) rt::throwString(rt::String("Invalid JPEG: ") + r.errors.message);
  // Between the two reads on purpose: a header that claims an enormous picture is refused before
  // memory is taken for it.
  checkSize(r.info.image_width, r.info.image_height);
  // Decoded at full size: the output is the header's size.
  auto out = rt::make<BitmapData>(rt::EmptyTag{});
  out->width_ = static_cast<int32_t>(r.info.image_width);
  out->height_ = static_cast<int32_t>(r.info.image_height);
  out->transparent_ = false;
  out->pixels_.resize(static_cast<size_t>(out->width_) * static_cast<size_t>(out->height_) * 4);
  if (!jpegReadPixels(r, out->pixels_.data())) rt::throwString(rt::String("Invalid JPEG: ") + r.errors.message);
  return out;
}

rt::Ref<rt::io::Bytes> BitmapData::encodeJPEG(int32_t quality) const {
  settle();
  if (width_ == 0 || height_ == 0) rt::throwString("Cannot encode an empty image");
  JpegWriter w;
  // Quality outside 1 to 100 is pulled to the nearer end. The alpha byte is ignored, so a
  // see-through pixel is written with whatever colour is stored under it.
  if (!jpegWrite(w, pixels_.data(), width_, height_, std::clamp(quality, 1, 100)))
    rt::throwString(rt::String("JPEG encoding failed: ") + w.errors.message);
  // Copied, since the writer frees its buffer when it goes out of scope.
  std::vector<uint8_t> out(w.buffer, w.buffer + w.size);
  return rt::io::Bytes::ofData(std::move(out));
}

// Loads the whole file and decodes it at once, PNG or JPEG by content and not by extension.
rt::Ref<BitmapData> BitmapData::fromFile(const rt::String& path) {
  std::ifstream in(std::string(path.view()), std::ios::binary);
  if (!in) rt::throwString("Cannot read image: " + path);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromBytes(rt::io::Bytes::ofData(std::move(data)));
}

rt::Ref<rt::io::Bytes> BitmapData::encodePNG() const {
  settle();
  if (width_ == 0 || height_ == 0) rt::throwString("Cannot encode an empty image");
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width_);
  img.height = static_cast<png_uint_32>(height_);
  img.format = transparent_ ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb;
  const void* src = pixels_.data();
  // The opaque format takes three bytes per pixel, so every fourth byte is dropped into a separate
  // buffer, which must live until the second write below.
  if (!transparent_) {
    rgb.reserve(static_cast<size_t>(width_) * height_ * 3);
    for (size_t i = 0; i < pixels_.size(); i += 4) rgb.insert(rgb.end(), pixels_.begin() + i, pixels_.begin() + i + 3);
    src = rgb.data();
  }
  png_alloc_size_t size = 0;
  // With no memory given, libpng only reports the size it needs; the second call does the writing,
  // and resize then trims to what was used.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, src, 0, nullptr))
    rt::throwString(rt::String("PNG encoding failed: ") + img.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, src, 0, nullptr))
    rt::throwString(rt::String("PNG encoding failed: ") + img.message);
  out.resize(size);
  return rt::io::Bytes::ofData(std::move(out));
}

// --- pixels ------------------------------------------------------------------------------

rt::Ref<geom::Rectangle> BitmapData::get_rect() const { return rt::make<geom::Rectangle>(0, 0, width_, height_); }

// Returns 0xRRGGBB without alpha; a position outside gives 0, the same as a black pixel.
int32_t BitmapData::getPixel(int32_t x, int32_t y) const {
  settle();
  if (!inside(x, y)) return 0;
  const uint8_t* p = at(x, y);
  return (p[0] << 16) | (p[1] << 8) | p[2];
}

int32_t BitmapData::getPixel32(int32_t x, int32_t y) const {
  settle();
  if (!inside(x, y)) return 0;
  const uint8_t* p = at(x, y);
  // Put together unsigned, because an alpha of 128 or more reaches the sign bit; such pixels come
  // back as negative numbers.
  return static_cast<int32_t>((uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
}

// Leaves the alpha byte as it is, so colouring a pixel whose alpha is 0 does not make it visible.
void BitmapData::setPixel(int32_t x, int32_t y, int32_t rgb) {
  settle();
  if (!inside(x, y)) return;
  uint8_t* p = at(x, y);
  p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb);
  ++version_;
}

void BitmapData::setPixel32(int32_t x, int32_t y, int32_t argb) {
  settle();
  if (!inside(x, y)) return;
  const uint32_t c = static_cast<uint32_t>(argb);
  uint8_t* p = at(x, y);
  p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
  p[3] = transparent_ ? uint8_t(c >> 24) : 255;
  ++version_;
}

void BitmapData::fillRect(const rt::Ref<geom::Rectangle>& rect, int32_t argb) {
  settle();
  const geom::Rectangle& r = *rect;
  const int32_t x0 = std::max(0, px(r.x)), y0 = std::max(0, px(r.y));
  // Position and width are rounded down separately: x = 1.6 with width 2.6 covers columns 1 and 2,
  // since 1 + 2 = 3 is the excluded end.
  const int32_t x1 = std::min(width_, px(r.x) + px(r.width)), y1 = std::min(height_, px(r.y) + px(r.height));
  const uint32_t c = static_cast<uint32_t>(argb);
  const uint8_t v[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), transparent_ ? uint8_t(c >> 24) : uint8_t(255)};
  // A rectangle wholly outside gives an end at or before its start, so no pixel is written, though
  // version_ still goes up.
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) std::copy(v, v + 4, at(x, y));
  ++version_;
}

// Copies a rectangle, optionally scaled by the alpha of a third image, and either replaces the
// target pixels or blends over them (mergeAlpha). All rounding and clipping is done first on whole
// pixels, so the loops index without further checks on source and target.
void BitmapData::copyPixels(const rt::Ref<BitmapData>& source, const rt::Ref<geom::Rectangle>& sourceRect,
                            const rt::Ref<geom::Point>& destPoint, const rt::Ref<BitmapData>& alphaBitmapData,
                            const rt::Ref<geom::Point>& alphaPoint, bool mergeAlpha) {
  const BitmapData& src = *source;
  const geom::Rectangle& sr = *sourceRect;
  const geom::Point& dp = *destPoint;
  // The unclipped corner is kept in rx and ry, because alphaPoint lines up with it and not with
  // the clipped one.
  const int32_t rx = px(sr.x), ry = px(sr.y);
  int32_t sx = rx, sy = ry, w = px(sr.width), h = px(sr.height);
  int32_t dx = px(dp.x), dy = px(dp.y);
  // Clip to the source, then to this image, moving both corners together.
  if (sx < 0) dx -= sx, w += sx, sx = 0;
  // With sy = -2, h = 10 and dy = 5 this gives dy = 7, h = 8, sy = 0. Setting sy to 0 must come
  // last, as the other two steps use it.
  if (sy < 0) dy -= sy, h += sy, sy = 0;
  w = std::min(w, src.width_ - sx);
  h = std::min(h, src.height_ - sy);
  // The same on the target side: dx = -3 with w = 10 skips three source columns and leaves w = 7.
  if (dx < 0) sx -= dx, w += dx, dx = 0;
  if (dy < 0) sy -= dy, h += dy, dy = 0;
  w = std::min(w, width_ - dx);
  h = std::min(h, height_ - dy);
  if (w <= 0 || h <= 0) return;
  // Decoding waits until something will really be copied, and must come before base is taken,
  // since it replaces pixels_.
  src.settle();
  settle();
  if (alphaBitmapData) alphaBitmapData->settle();

  // Copying within one image reads from a copy of it.
  std::vector<uint8_t> copy;
  const uint8_t* base = src.pixels_.data();
  // Without the copy, overlapping areas would read pixels this loop has already written.
  if (&src == this) {
    copy = pixels_;
    base = copy.data();
  }
  const BitmapData* ab = alphaBitmapData.get();
  const int32_t ax0 = alphaPoint ? px(alphaPoint->x) : 0, ay0 = alphaPoint ? px(alphaPoint->y) : 0;

  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t* s = base + (static_cast<size_t>(sy + j) * src.width_ + sx + i) * 4;
      uint32_t sa = src.transparent_ ? s[3] : 255;
      if (ab) {
        // The mask position counts from the unclipped corner: with rx = 10, source column 12 reads
        // mask column ax0 + 2 even if columns were clipped away. Outside the mask the alpha counts
        // as 0.
        const int32_t ax = ax0 + (sx + i - rx), ay = ay0 + (sy + j - ry);
        const uint32_t m = ab->inside(ax, ay) ? ab->at(ax, ay)[3] : 0;
        // Adding 127 rounds to the nearest value: 128 * 129 / 255 is 64.75 and gives 65.
        sa = (sa * m + 127) / 255;
      }
      uint8_t* d = at(dx + i, dy + j);
      if (!mergeAlpha) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
        d[3] = transparent_ ? uint8_t(sa) : 255;
        continue;
      }
      const uint32_t da = d[3];
      // Source over target with straight alpha, kept times 255 to avoid rounding twice. For sa =
      // 128 over da = 255 it is 32640 + 32385 = 65025, that is alpha 255; a source channel of 255
      // over 0 then gives 128.
      const uint32_t oa = sa * 255 + da * (255 - sa);  // the result's alpha times 255
      // Happens only when both alphas are 0, and would otherwise divide by zero below.
      if (oa == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const uint64_t num = uint64_t(s[k]) * sa * 255 + uint64_t(d[k]) * da * (255 - sa);
        d[k] = static_cast<uint8_t>((num + oa / 2) / oa);
      }
      d[3] = transparent_ ? static_cast<uint8_t>((oa + 127) / 255) : 255;
    }
  }
  ++version_;
}

void BitmapData::colorTransform(const rt::Ref<geom::Rectangle>& rect, const rt::Ref<geom::ColorTransform>& ct) {
  settle();
  const geom::Rectangle& r = *rect;
  const geom::ColorTransform& t = *ct;
  const int32_t x0 = std::max(0, px(r.x)), y0 = std::max(0, px(r.y));
  const int32_t x1 = std::min(width_, px(r.x) + px(r.width)), y1 = std::min(height_, px(r.y) + px(r.height));
  // Each multiplier is taken at single precision; the product itself is exact.
  const double m[4] = {static_cast<float>(t.redMultiplier), static_cast<float>(t.greenMultiplier),
                       static_cast<float>(t.blueMultiplier), static_cast<float>(t.alphaMultiplier)};
  const double o[4] = {t.redOffset, t.greenOffset, t.blueOffset, t.alphaOffset};
  // The alpha pass is skipped when it would change nothing, and for opaque images, whose alpha has
  // to stay 255.
  const bool alphaToo = transparent_ && (m[3] != 1 || o[3] != 0);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* p = at(x, y);
      // Multiplies first, then adds the offset, and limits only the result: 200 * 1.5 - 60 gives
      // 240, not 195.
      for (int k = 0; k < 3; ++k) p[k] = channel(p[k] * m[k] + o[k]);
      if (alphaToo) p[3] = channel(p[3] * m[3] + o[3]);
    }
  ++version_;
}

// Repeats the source sideways to fill the given width at the source's height. The result is marked
// transparent even for an opaque source, and a width below zero counts as 0.
rt::Ref<BitmapData> BitmapData::strip(const rt::Ref<BitmapData>& source, int32_t width) {
  source->settle();
  const int32_t w = source->width_;
  const int32_t h = source->height_;
  auto out = rt::make<BitmapData>(std::max(width, 0), h, true, 0);
  if (w <= 0 || h <= 0 || width <= 0) return out;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = source->at(0, y);
    for (int32_t x = 0; x < width; x += w) {
      // The last copy is cut to fit: a source 64 wide in a strip of 150 starts at 0, 64 and 128,
      // and the third copy takes 22 pixels.
      const size_t n = std::min(rowBytes, static_cast<size_t>(width - x) * 4);
      std::copy(src, src + n, out->at(x, y));
    }
  }
  out->__touch();
  return out;
}

// Decodes first, so the copy owns full pixels and carries no waiting bytes. Its version_ is not
// taken over from this image.
rt::Ref<BitmapData> BitmapData::clone() const {
  settle();
  auto out = rt::make<BitmapData>(rt::EmptyTag{});
  out->width_ = width_;
  out->height_ = height_;
  out->transparent_ = transparent_;
  out->pixels_ = pixels_;
  return out;
}

void BitmapData::dispose() {
  pending_ = nullptr;
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint8_t>().swap(pixels_);
  width_ = height_ = 0;
  ++version_;
}

// Colour times alpha, rounded, for users that want premultiplied pixels: 200 at alpha 128 becomes
// 100. The caller's vector is resized, so its storage can be reused between calls.
void BitmapData::copyPremultiplied(std::vector<uint8_t>& out) const {
  settle();
  out.resize(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    const uint32_t a = pixels_[i + 3];
    for (int k = 0; k < 3; ++k) out[i + k] = static_cast<uint8_t>((pixels_[i + k] * a + 127) / 255);
    out[i + 3] = static_cast<uint8_t>(a);
  }
}

}  // namespace platform::display

namespace {
using platform::display::BitmapData;
}  // namespace

RT_REGISTER(platform::display::BitmapData, "platform.display.BitmapData", rt::Object)
void platform::display::BitmapData::__reflect(rt::ClassBuilder<BitmapData>& b) {
  using B = BitmapData;
  // Only transparent and fillColor have defaults. fromBytesLater and copyPremultiplied are not
  // registered, so they are for C++ callers.
  b.ctor<int32_t, int32_t, bool, int32_t>(rt::opt(true), rt::opt(0))
      .property("width", &B::get_width, nullptr)
      .property("height", &B::get_height, nullptr)
      .property("transparent", &B::get_transparent, nullptr)
      .property("rect", &B::get_rect, nullptr)
      .method("getPixel", &B::getPixel)
      .method("getPixel32", &B::getPixel32)
      .method("setPixel", &B::setPixel)
      .method("setPixel32", &B::setPixel32)
      .method("fillRect", &B::fillRect)
      .method("copyPixels", &B::copyPixels, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(false))
      .method("colorTransform", &B::colorTransform)
      .method("clone", &B::clone)
      .method("dispose", &B::dispose)
      .method("encodePNG", &B::encodePNG)
      .method("encodeJPEG", &B::encodeJPEG, rt::opt(90))
      .staticMethod("fromBytes", &B::fromBytes)
      .staticMethod("fromFile", &B::fromFile)
      .staticMethod("strip", &B::strip);
}
