/*
 * Turns a display object's graphics or bitmap into vertices in the session's sprite batch.
 * drawContent picks the source and reads the object's world values, then drawGraphics or
 * drawBitmap resolves the blend mode, multiplies the transform with the projection and writes
 * finished positions, texture coordinates and colour terms. Since transform and colour are stored
 * per vertex, the batch state holds only texture, smoothing, program and blend.
 */
#include "platform/render/DisplayDrawer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/render/GraphicsGeometry.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/Texture.hpp"

namespace platform::render {

using display::Affine;
using display::Tint;

namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

// Colour transform and alpha as the batch's per-vertex multiplier and offset.
struct Shade {
  float mr, mg, mb, ma, ofr, ofg, ofb, ofa;
  // World alpha scales both alpha terms but no colour term. With am 0.5, ao 51 and alpha 0.5, ma
  // is 0.25 and ofa is 51 / 255 * 0.5 = 0.1.
  Shade(const Tint& t, double alpha)
      : mr(static_cast<float>(t.rm)),
        mg(static_cast<float>(t.gm)),
        mb(static_cast<float>(t.bm)),
        ma(static_cast<float>(t.am * alpha)),
        ofr(static_cast<float>(t.ro / 255)),
        ofg(static_cast<float>(t.go / 255)),
        ofb(static_cast<float>(t.bo / 255)),
        ofa(static_cast<float>(t.ao / 255 * alpha)) {}
};

}  // namespace

void DisplayDrawer::drawContent(RenderSession& rs, display::DisplayObject& o) {
  display::Graphics* g = o.__getGraphics();
  // Graphics win: an object that has them is never drawn as a bitmap.
  display::Bitmap* bmp = g ? nullptr : dynamic_cast<display::Bitmap*>(&o);
  if (!g && !(bmp && bmp->bitmapData)) return;
  const double alpha = o.__getWorldAlpha();
  // Written as a negation so that a NaN alpha is skipped too, along with zero and negative values.
  if (!(alpha > 0)) return;
  const Affine& world = o.__getWorldTransform();
  const Tint& tint = o.__getWorldTint();
  const int32_t blend = o.__getWorldBlendMode();
  if (g)
    drawGraphics(rs, *g, world, tint, alpha, blend);
  else
    drawBitmap(rs, *bmp->bitmapData, world, tint, alpha, blend, bmp->smoothing);
}

void DisplayDrawer::drawGraphics(RenderSession& rs, display::Graphics& g, const Affine& toStage, const Tint& tint,
                                 double alpha, int32_t blendMode) {
  // Tested before GraphicsGeometry::of, so empty graphics never ask for geometry.
  if (g.__commands().empty()) return;
  const GraphicsGeometry& geo = GraphicsGeometry::of(g);
  if (geo.pieces.empty()) return;
  const Affine m = toStage.then(rs.projection());
  const double a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
  const Shade shade(tint, alpha);
  const BlendModeManager::State blend = BlendModeManager::resolve(blendMode);
  SpriteBatch& batch = rs.spriteBatch;

  // Pieces are queued in stored order, so later ones land on top of earlier ones.
  for (const GraphicsGeometry::Piece& p : geo.pieces) {
    SpriteBatch::State s;
    s.blend = blend;
    // The defaults leave coordinates unchanged; textured pieces replace ku and kv to turn pixels
    // into fractions of the image size.
    float su = 0, sv = 0, ku = 1, kv = 1;  // texture coordinate = (pixel - shift) * k
    const bool solid = p.kind == GraphicsGeometry::Kind::Solid;
    if (!solid) {
      const bool repeat = p.kind == GraphicsGeometry::Kind::Repeat;
      Texture* tex = p.image ? Texture::of(rs.resources(), *p.image, repeat) : nullptr;
      // Without a texture only this piece is dropped; the others are still drawn.
      if (!tex) continue;
      batch.sync(*tex, *p.image);
      s.texture = tex;
      s.smooth = p.smooth;
      s.program = repeat ? SpriteBatch::Program::Repeat : SpriteBatch::Program::Plain;
      const double w = p.image->get_width(), h = p.image->get_height();
      ku = static_cast<float>(1 / w);
      kv = static_cast<float>(1 / h);
      if (repeat) {
        // Whole periods moved out keep the coordinates small for the shader.
        su = static_cast<float>(std::floor(p.minU / w) * w);
        sv = static_cast<float>(std::floor(p.minV / h) * h);
      }
    }
    uint16_t* idx = nullptr;
    uint32_t base = 0;
    SpriteBatch::Vertex* out = batch.reserve(s, p.vertexCount, p.indexCount, idx, base);
    const uint16_t* srcIdx = geo.indices.data() + p.firstIndex;
    // A piece's indices count from its own first vertex; adding base points them at the place its
    // vertices got in the batch.
    for (uint32_t i = 0; i < p.indexCount; ++i) idx[i] = static_cast<uint16_t>(srcIdx[i] + base);
    const GraphicsGeometry::Vertex* src = geo.vertices.data() + p.firstVertex;
    if (solid) {
      for (uint32_t i = 0; i < p.vertexCount; ++i) {
        const GraphicsGeometry::Vertex& v = src[i];
        SpriteBatch::Vertex& o = out[i];
        o.x = static_cast<float>(a * v.x + c * v.y + tx);
        o.y = static_cast<float>(b * v.x + d * v.y + ty);
        o.u = o.v = 0;
        // A zero multiplier removes any texel from the result, so the offset carries the whole
        // colour. The colour transform is therefore applied here, on the CPU, and clamped to 0..1.
        o.mr = o.mg = o.mb = o.ma = 0;
        o.ofr = clamp01(v.r * shade.mr + shade.ofr);
        o.ofg = clamp01(v.g * shade.mg + shade.ofg);
        o.ofb = clamp01(v.b * shade.mb + shade.ofb);
        o.ofa = clamp01(v.a * (shade.ma) + shade.ofa);
      }
    } else {
      for (uint32_t i = 0; i < p.vertexCount; ++i) {
        const GraphicsGeometry::Vertex& v = src[i];
        SpriteBatch::Vertex& o = out[i];
        o.x = static_cast<float>(a * v.x + c * v.y + tx);
        o.y = static_cast<float>(b * v.x + d * v.y + ty);
        o.u = (v.u - su) * ku;
        o.v = (v.v - sv) * kv;
        o.mr = shade.mr;
        o.mg = shade.mg;
        o.mb = shade.mb;
        // The vertex alpha scales the multiplier and the offset alike, so a fill's own alpha also
        // fades the part added by the colour transform.
        o.ma = shade.ma * v.a;
        o.ofr = shade.ofr;
        o.ofg = shade.ofg;
        o.ofb = shade.ofb;
        o.ofa = shade.ofa * v.a;
      }
    }
  }
}

void DisplayDrawer::drawBitmap(RenderSession& rs, display::BitmapData& image, const Affine& toStage,
                               const Tint& tint, double alpha, int32_t blendMode, bool smooth) {
  Texture* tex = Texture::of(rs.resources(), image);
  if (!tex) return;
  SpriteBatch& batch = rs.spriteBatch;
  batch.sync(*tex, image);
  SpriteBatch::State s;
  s.texture = tex;
  s.smooth = smooth;
  s.blend = BlendModeManager::resolve(blendMode);
  SpriteBatch::Vertex* out = batch.reserveQuads(s, 1);
  const Affine m = toStage.then(rs.projection());
  const double w = image.get_width(), h = image.get_height();
  // Corners run top left, top right, bottom right, bottom left; us and vs must keep the same order
  // or the image would be twisted.
  const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  const Shade shade(tint, alpha);
  for (int i = 0; i < 4; ++i) {
    SpriteBatch::Vertex& o = out[i];
    // Corners are in image pixels, so the bitmap's size comes from its data and any scaling from
    // the world transform.
    o.x = static_cast<float>(m.mapX(xs[i], ys[i]));
    o.y = static_cast<float>(m.mapY(xs[i], ys[i]));
    o.u = us[i];
    o.v = vs[i];
    o.mr = shade.mr, o.mg = shade.mg, o.mb = shade.mb, o.ma = shade.ma;
    o.ofr = shade.ofr, o.ofg = shade.ofg, o.ofb = shade.ofb, o.ofa = shade.ofa;
  }
}

}  // namespace platform::render
