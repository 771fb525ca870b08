/*
 * Keeps GL textures in step with images. A lookup through `of` finds or creates the texture in the
 * image's render slot but uploads nothing; pixels arrive when `sync` sees a version it has not
 * recorded, premultiplies them into the shared scratch buffer and passes them to `upload`. The
 * bordered variant hangs off the plain texture and records its own synced version, so the two are
 * uploaded independently.
 */
#include "platform/render/Texture.hpp"

#include <algorithm>

#include "platform/render/GL.hpp"
#include "runtime/Trace.hpp"

namespace platform::render {

namespace {
// Scratch space for premultiplied uploads, reused (main thread only).
std::vector<uint8_t>& scratch() {
  static std::vector<uint8_t> s;
  return s;
}
}  // namespace

Texture::Texture(GLResources& owner, int32_t width, int32_t height)
    : GLObject(owner), width_(width), height_(height) {
  const GL& gl = owner.gl();
  GLuint id = 0;
  gl.genTextures(1, &id);
  addName(GLResources::Kind::Texture, id);
  gl.activeTexture(GL_TEXTURE0);
  gl.bindTexture(GL_TEXTURE_2D, id);
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Needs the texture bound above. As `filter_` starts at -1, this first call does set both
  // filters; GL's default minifying filter expects mipmaps, which are not made here.
  setSmooth(false);
}

void Texture::setSmooth(bool smooth) {
  const int32_t f = smooth ? GL_LINEAR : GL_NEAREST;
  if (f == filter_) return;
  GLResources* o = owner();
  if (!o) return;
  o->gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  o->gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  filter_ = f;
}

void Texture::upload(const uint8_t* rgba, int32_t width, int32_t height) {
  GLResources* o = owner();
  if (!o) return;
  const GL& gl = o->gl();
  gl.activeTexture(GL_TEXTURE0);
  gl.bindTexture(GL_TEXTURE_2D, id());
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Same size reuses the existing storage; otherwise the storage is specified anew under the same
  // GL name.
  if (width == width_ && height == height_) {
    gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  } else {
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    width_ = width;
    height_ = height;
  }
}

Texture* Texture::of(GLResources& owner, display::BitmapData& image, bool wrapped) {
  const int32_t w = image.get_width(), h = image.get_height();
  if (w <= 0 || h <= 0) return nullptr;
  if (wrapped) {
    Texture* t = of(owner, image, false);
    // The border must fit too: with a limit of 4096, an image 4095 wide gets a plain texture but
    // no wrapped one, as it would need 4097.
    if (!t || w + 2 > owner.gl().maxTextureSize || h + 2 > owner.gl().maxTextureSize) return nullptr;
    if (!t->wrapped_ || !t->wrapped_->ownedBy(owner)) {
      t->wrapped_ = rt::make<Texture>(owner, w + 2, h + 2);
      t->wrapped_->bordered_ = true;
    }
    return t->wrapped_.get();
  }
  // A slot holding something else, or a texture of another context, fails this test and is
  // replaced below.
  if (auto* t = dynamic_cast<Texture*>(image.__renderData.get()); t && t->ownedBy(owner)) return t;
  if (w > owner.gl().maxTextureSize || h > owner.gl().maxTextureSize) {
    static bool told = false;
    if (!told) RT_TRACE(rt::String("Image too large for a texture: ") + rt::String::fromInt(w) + "x" + rt::String::fromInt(h));
    told = true;
    return nullptr;
  }
  auto t = rt::make<Texture>(owner, w, h);
  Texture* raw = t.get();
  // The slot's reference keeps the texture alive after `t` goes; the caller gets a plain pointer.
  image.__renderData = t;
  return raw;
}

void Texture::sync(const display::BitmapData& image) {
  if (!needsSync(image)) return;
  std::vector<uint8_t>& buf = scratch();
  image.copyPremultiplied(buf);
  const int32_t w = image.get_width(), h = image.get_height();
  if (!bordered_) {
    upload(buf.data(), w, h);
  } else {
    // Row y of the bordered image is row (y - 1) mod h of the image, and
    // likewise for columns.
    const int32_t bw = w + 2, bh = h + 2;
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 4);
    for (int32_t y = 0; y < bh; ++y) {
      // Adding h keeps the remainder from going negative: for h = 3, y = 0 to 4 reads rows 2, 0,
      // 1, 2, 0.
      const int32_t sy = (y - 1 + h) % h;
      for (int32_t x = 0; x < bw; ++x) {
        const int32_t sx = (x - 1 + w) % w;
        const uint8_t* src = buf.data() + (static_cast<size_t>(sy) * w + sx) * 4;
        std::copy(src, src + 4, out.data() + (static_cast<size_t>(y) * bw + x) * 4);
      }
    }
    upload(out.data(), bw, bh);
  }
  syncedVersion_ = image.version();
}

}  // namespace platform::render
