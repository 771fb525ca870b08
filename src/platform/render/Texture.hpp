#pragma once
// A 2-D GL texture holding premultiplied RGBA, with clamp-to-edge wrapping
// (repetition is done in the fill shader, so textures of any size work under
// GLES 2). The sampling filter is set per draw (`setSmooth`), as the
// smoothing flag of each bitmap, fill or tile batch asks.
//
// Textures of images: `Texture::of(resources, bitmap)` gives the texture of
// a BitmapData in that renderer's context, kept in the image's render slot.
// It is uploaded (premultiplied) on first use and again whenever the image's
// version has changed since (`sync`). The wrapped texture of an image
// (`of(resources, bitmap, true)`, for repeating fills) is the image with a
// border of one texel on every side holding the opposite edge (corners the
// opposite corner), so that sampling near an edge, nearest or bilinear,
// sees the image repeated; it is (width + 2) x (height + 2).

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/render/GLObject.hpp"

namespace platform::render {

class Texture : public GLObject {
 public:
  // A new texture of that size, without content (uninitialised pixels), with
  // NEAREST filtering.
  Texture(GLResources& owner, int32_t width, int32_t height);

  uint32_t id() const { return name(0); }
  int32_t width() const noexcept { return width_; }
  int32_t height() const noexcept { return height_; }

  // Sets the filter of the bound texture when it differs from the last one
  // set: LINEAR when smooth, else NEAREST. The texture must be bound.
  void setSmooth(bool smooth);
  // Replaces the whole content with premultiplied RGBA rows (top row first),
  // resizing when the size differs. Binds the texture on unit 0.
  void upload(const uint8_t* rgba, int32_t width, int32_t height);

  // The texture of `image` in the context of `owner`, made when the image has
  // none there yet; null for an empty image or one larger than the context's
  // largest texture. Call `sync` before drawing it.
  static Texture* of(GLResources& owner, display::BitmapData& image, bool wrapped = false);
  // Uploads the image again when it changed since the last upload; returns
  // whether it did (so that a batch holding the old content is flushed
  // first by the caller: see SpriteBatch::prepare).
  bool needsSync(const display::BitmapData& image) const { return syncedVersion_ != image.version(); }
  void sync(const display::BitmapData& image);

 private:
  int32_t width_;
  int32_t height_;
  int32_t filter_ = -1;
  uint32_t syncedVersion_ = ~0u;
  bool bordered_ = false;
  rt::Ref<Texture> wrapped_;  // the wrapped variant of an image's texture
};

}  // namespace platform::render
