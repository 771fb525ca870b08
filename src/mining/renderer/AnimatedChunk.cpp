/*
 * Draws one chunk of tiles once per animation frame into stacked child sprites, then animates by
 * changing which child is visible. The constructor sets the tint and makes the children, update()
 * fills them, and updateFrame() turns a clock value into a child index through the running sums of
 * the frame lengths. These steps rely on child i standing for frame i, so the children must keep
 * the order of the animation's frame list.
 */
#include "mining/renderer/AnimatedChunk.hpp"

#include <algorithm>
#include <cmath>

#include "orvex/common/Utils.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::renderer {

namespace {

// The animation's tint colour: white without a text, else the text read as
// hexadecimal digits up to the first character that is not one (no leading
// digit gives 0).
uint32_t tintOf(const rt::String& text) {
  if (text.isNull()) return 0xFFFFFF;
  uint32_t c = 0;
  for (char ch : text.view()) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      break;
    // The digits read so far move up four bits for each new one: "ff80" gives 0xFF80, and "12x4"
    // stops at the x with 0x12.
    c = (c << 4) | static_cast<uint32_t>(d);
  }
  return c;
}

}  // namespace

AnimatedChunk::AnimatedChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                             const rt::Ref<rt::Function>& getNeighbors,
                             const rt::Ref<tiles::TileAnimation>& animation, double scale)
    : ChunkRenderer(map, cx, cy, layer, getNeighbors, scale), animation(animation) {
  if (!animation) rt::throwString("Null Object Reference");
  const uint32_t c = tintOf(animation->color);
  const double colorScale = animation->colorScale;
  if (c != 0xFFFFFF || colorScale != 1) {
    // Dividing a channel by s is the same as channel * colorScale / 255. A channel of 128 with a
    // colour scale of 2 gives s = 127.5 and a multiplier of about 1.004.
    const double s = 255 / colorScale;
    rt::Ref<platform::geom::ColorTransform> ct = getColorTransform();
    ct->redMultiplier = ((c >> 16) & 255) / s;
    ct->greenMultiplier = ((c >> 8) & 255) / s;
    ct->blueMultiplier = (c & 255) / s;
    setColorTransform(*ct);
  }
  current = 0;
  const auto& frames = animation->frames->items();
  for (size_t i = 0; i < frames.size(); ++i) {
    const rt::Ref<tiles::Frame>& f = frames[i];
    rt::Ref<platform::display::Sprite> layerSprite;
    if (f && f->glow)
      layerSprite = rt::make<orvexfl::GlowSprite>();
    else
      layerSprite = rt::make<platform::display::Sprite>();
    // Layer 0 starts visible to match `current`. updateFrame returns early while the index stays
    // the same, so this first state has to be right already.
    layerSprite->set_visible(static_cast<int32_t>(i) == current);
    addChild(layerSprite);
  }
}

AnimatedChunk::~AnimatedChunk() = default;

void AnimatedChunk::update() {
  // The extra reference keeps this chunk alive until the redraw ends, even if a call made on the
  // way drops the last other one.
  rt::Ref<AnimatedChunk> hold(this);
  chunk = map->floor->getChunk(chunk->x, chunk->y);
  const auto& frames = animation->frames->items();
  const int32_t n = std::min(static_cast<int32_t>(frames.size()), get_numChildren());
  for (int32_t i = 0; i < n; ++i) {
    auto* sprite = dynamic_cast<platform::display::Sprite*>(getChildAt(i).get());
    if (!sprite) continue;
    rt::Ref<platform::display::Graphics> g = sprite->get_graphics();
    // Clearing comes before the test for a blank frame, so a frame that has become invisible also
    // loses its earlier drawing.
    g->clear();
    const tiles::Frame* f = frames[i].get();
    if (!f || !f->visible) continue;  // a blank frame
    handler->begin(g, 0, std::nullopt);
    drawLayers(f->x, f->y);
    handler->flush();
  }
  handler->last = nullptr;
  handler->ct = 0;
  dirty = false;
  ++__redraws;
}

// Frame lengths 1, 2, 1 give running sums 1, 3, 4. A clock of 12 becomes t = 2, which the second
// sum is the first to reach, so index 1 is shown; a clock of 24 becomes t = 4, the whole length,
// and gives the last index, 2.
int32_t AnimatedChunk::frameIndexFor(double f) const {
  const auto& cdf = animation->cdf->items();
  const int32_t layers = static_cast<int32_t>(animation->frames->items().size());
  // The highest index that has both a length and a frame layer, or 0 when either list is empty.
  const int32_t last = std::max(0, std::min(static_cast<int32_t>(cdf.size()), layers) - 1);
  const double total = cdf.empty() ? 0 : cdf.back();
  // An animation without a positive finite length has no clock to follow:
  // its floor never wraps, and the chunk stays on the last frame layer.
  if (!(total > 0) || !std::isfinite(total)) return last;
  const double t = f * K;
  if (t >= total) return last;
  // The clock of a valid period is never negative; a NaN shows frame 0
  // rather than a random one.
  if (!(t >= 0)) return 0;
  const int32_t idx = orvex::common::Utils::drawCDF(animation->cdf, t, false);
  return std::clamp(idx, 0, last);
}

void AnimatedChunk::updateFrame(double f) {
  const int32_t idx = frameIndexFor(f);
  if (idx == current) return;
  const int32_t n = get_numChildren();
  // The old layer is hidden before `current` changes, because `current` is the one record of which
  // layer is showing.
  if (current >= 0 && current < n) getChildAt(current)->set_visible(false);
  current = idx;
  if (idx < n) getChildAt(idx)->set_visible(true);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AnimatedChunk, "com.tamsinvoll.mining.renderer.AnimatedChunk",
            tiles::render::ChunkRenderer)
void mining::renderer::AnimatedChunk::__reflect(rt::ClassBuilder<AnimatedChunk>& b) {
  using C = AnimatedChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>,
         double>()
      .field("current", &C::current)
      .field("animation", &C::animation)
      .method("update", &C::update)
      .method("updateFrame", &C::updateFrame);
}
