/*
 * Builds, caches and steps the sprites of a tile's animations. setAnimation looks up the
 * definition, builds a container for a name on its first use, then shows it rewound to frame 0.
 * setFrame settles the requested position, passes it on to the append renderers and swaps the
 * visible frame layer. Both rely on the child order inside a container: sprite_offset children for
 * the appends behind, then the frame layers, then the other appends.
 */
#include "tiles/render/TileAnimationRenderer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Trace.hpp"
#include "tiles/FrameDrawer.hpp"
#include "tiles/FrameLayer.hpp"
#include "tiles/Tile.hpp"

namespace tiles::render {

TileAnimationRenderer::TileAnimationRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend)
    : deltaFrame(speed / 60), tile(tile), allowAppend(allowAppend) {}

// Length 6 at speed 30 gives deltaFrame 0.5 and so 12 frames. Speed 0 makes this infinite or NaN,
// which settleFrame and getShownLength catch.
double TileAnimationRenderer::getMaxFrame() const { return anim ? anim->totalLength() / deltaFrame : 1; }

double TileAnimationRenderer::getShownLength() const {
  const double l = getMaxFrame();
  return std::isfinite(l) && l > 0 ? l : 1;
}

void TileAnimationRenderer::applyColor(platform::display::DisplayObject& target, const rt::String& color,
                                       double scale) const {
  int32_t c = 0xFFFFFF;
  if (color) {
    if (colors && colors->exists(color))
      c = colors->get(color);
    else if (!color.view().empty() && std::isxdigit(static_cast<unsigned char>(color.view()[0])))
      c = rt::parseInt("0x" + color.std()).value_or(0xFFFFFF);
  }
  // White at scale 1 returns without resetting anything, so a tint set earlier on the target
  // stays.
  if (c == 0xFFFFFF && scale == 1) return;
  // Dividing by 255 / scale multiplies by the scale: channel 51 at scale 0.5 gives 51 / 510 = 0.1.
  // Starting from the target's present transform carries its alpha and offsets over.
  const double m = 255 / scale;
  rt::Ref<platform::geom::ColorTransform> ct = target.getColorTransform();
  ct->redMultiplier = ((c >> 16) & 255) / m;
  ct->greenMultiplier = ((c >> 8) & 255) / m;
  ct->blueMultiplier = (c & 255) / m;
  target.setColorTransform(*ct);
}

void TileAnimationRenderer::setAnimation(const rt::String& name, double anchorX, double anchorY) {
  if (name == animation || !tile) return;
  rt::Ref<TileAnimationRenderer> hold(this);
  // The asked name is stored even when "single" stands in for it, and the cache uses that name
  // too. Anchors, colors and offsets are not part of the key: a cached container keeps those it
  // was built with until clear drops it.
  animation = name;
  anim = TileAnimation::find(name);
  if (!anim) anim = TileAnimation::get(rt::String("single"));
  if (!anim_cache) anim_cache = rt::make<rt::StringMap<rt::Ref<lerps::LerpSpriteFL>>>();
  // Resolved once for the animation's measures and all of its frame layers.
  const FrameDrawer drawer{rt::Dynamic(tile)};
  const bool buildAppends = allowAppend && anim && anim->append && anim->append->length() > 0;
  const bool tooDeep = depth_ >= MAX_APPEND_DEPTH;
  rt::Ref<lerps::LerpSpriteFL> container = anim_cache->get(name);
  if (!container) {
    container = rt::make<lerps::LerpSpriteFL>();
    if (anim) {
      const double w = drawer.width(0, 0), h = drawer.height(0, 0);
      if (anim->rotate != 0) {
        container->set_rotation(anim->rotate);
        // Rotation turns about the container's origin, so this shift brings the tile's centre back
        // to its place at scale 1. For a 16 by 16 tile at 90 degrees the centre (8, 8) turns to
        // (-8, 8), and the shift (16, 0) returns it to (8, 8).
        const double r = anim->rotate * std::numbers::pi / 180;
        container->set_x((h / 2) * std::sin(r) + (1 - std::cos(r)) * (w / 2));
        container->set_y((h / 2) * (1 - std::cos(r)) - (w / 2) * std::sin(r));
      }
      if (anim->scale != 1) {
        container->set_scaleX(anim->scale);
        container->set_scaleY(anim->scale);
      }
      applyColor(*container, anim->color, anim->colorScale);
      for (int32_t i = 0; i < anim->frames->length(); ++i)
        container->addChild(FrameLayer::layerForFrame(*anim, drawer, i, anchorX, anchorY, offsets, true));
      if (buildAppends && tooDeep)
        RT_TRACE(rt::String("Animation " + name.std() + ": appends nested more than " +
                            std::to_string(MAX_APPEND_DEPTH) + " deep are left out"));
      if (buildAppends && !tooDeep) {
        for (const rt::Ref<Append>& a : anim->append->items()) {
          rt::Ref<Tile> t = a->tile ? Tile::get(a->tile) : nullptr;
          // A renderer without a tile stays empty but is still added, because the search for
          // appends further down counts one child per append. deltaFrame * 60 gives back the
          // speed, so the append runs at this renderer's rate.
          auto r = rt::make<TileAnimationRenderer>(rt::Ref<rt::Object>(t), deltaFrame * 60);
          // Depth, colors and offsets must be set before setAnimation below, which builds the
          // nested appends from them; without the depth a cycle in the data would recurse without
          // end.
          r->depth_ = depth_ + 1;
          r->colors = colors;
          r->offsets = offsets;
          applyColor(*r, a->color, a->colorScale);
          // Rounds to a whole pixel: anchor 0.5 on width 15 with x 0 gives floor(8.0) = 8.
          r->set_x(std::floor(anchorX * w + a->x + 0.5));
          r->set_y(std::floor(anchorY * h + a->y + 0.5));
          r->setAnimation(TileAnimation::find(a->animation) ? a->animation : rt::String("single"), a->offsetX,
                          a->offsetY);
          if (a->flip) r->set_scaleX(-1);
          if (a->behind)
            container->addChildAt(r, 0);
          else
            container->addChild(r);
        }
      }
    }
    // The clamp keeps the index valid while there are fewer children than startAnimIndex. A new
    // container goes in at that index, beneath those already standing there.
    addChildAt(container, std::clamp(startAnimIndex, 0, get_numChildren()));
    anim_cache->set(name, container);
  }
  frame = 0;
  current = 0;
  if (anim_sprite) anim_sprite->set_visible(false);
  anim_sprite = container;
  container->set_visible(true);
  sprite_offset = 0;
  // The list belongs to the shown container, so it is collected again on each switch, for cached
  // containers too.
  append = nullptr;
  if (buildAppends && !tooDeep) {
    append = rt::make<rt::Array<rt::Ref<TileAnimationRenderer>>>();
    const auto& kids = container->__children();
    int32_t bottom = 0, top = static_cast<int32_t>(kids.size()) - 1;
    for (const rt::Ref<Append>& a : anim->append->items()) {
      // Pairs by place, not by identity: behind appends A, B stand as B, A because each went in at
      // 0, so A picks up B's renderer here. The list still gets each renderer once, and its order
      // does not matter since they all receive the same position.
      const int32_t at = a->behind ? bottom++ : top--;
      if (at < 0 || at >= static_cast<int32_t>(kids.size())) continue;
      auto* r = dynamic_cast<TileAnimationRenderer*>(kids[static_cast<size_t>(at)].get());
      if (!r) continue;
      // A cached append may still stand where it was when its container was last hidden.
      r->setFrame(0, false);
      append->push(rt::Ref<TileAnimationRenderer>(r));
    }
    sprite_offset = bottom;
  }
  const auto& kids = container->__children();
  const int32_t layers = anim ? anim->frames->length() : 0;
  // Rewinds the layers as well: a cached container may have been left on a later frame, while
  // current is 0 again.
  for (int32_t i = 0; i < layers && i + sprite_offset < static_cast<int32_t>(kids.size()); ++i)
    kids[static_cast<size_t>(i + sprite_offset)]->set_visible(i == current);
}

double TileAnimationRenderer::settleFrame(double position, double max, bool loop) {
  if (!std::isfinite(max) || max <= 0 || std::isnan(position)) return 0;
  // Floor also wraps backwards: with max 12, position 25 gives 1 and -1 gives 11.
  if (loop) return position - std::floor(position / max) * max;
  return std::clamp(position, 0.0, max);
}

bool TileAnimationRenderer::setFrame(double position, bool loop) {
  if (!anim_sprite) return false;
  // Appends get the position before it is settled here, as each has its own length: position 14
  // puts an append of length 20 on 14 even when this animation stops at 12. Their results do not
  // affect the return value.
  if (append)
    for (const rt::Ref<TileAnimationRenderer>& r : append->items()) r->setFrame(position, loop);
  position = settleFrame(position, getMaxFrame(), loop);
  if (position == frame) return false;
  frame = position;
  const auto& kids = anim_sprite->__children();
  const int32_t last = static_cast<int32_t>(kids.size()) - sprite_offset - 1;
  int32_t index = anim ? anim->frameForTime(deltaFrame * position) : 0;
  // Keeps the index within the children behind sprite_offset. For an empty container last is -1
  // and index becomes 0, and the test below then touches no child.
  index = std::max(0, std::min(index, last));
  if (index != current && last >= 0) {
    const size_t was = static_cast<size_t>(current + sprite_offset);
    if (was < kids.size()) kids[was]->set_visible(false);
    current = index;
    kids[static_cast<size_t>(current + sprite_offset)]->set_visible(true);
  }
  return true;
}

void TileAnimationRenderer::clear(const rt::String& name) {
  // Forgetting the name lets the next setAnimation build it anew instead of returning early. Until
  // then anim_sprite still holds the removed container, so setFrame keeps working on it.
  if (animation == name) animation = rt::String();
  if (!anim_cache) return;
  if (rt::Ref<lerps::LerpSpriteFL> c = anim_cache->get(name)) {
    if (c->parentRaw() == this) removeChild(c);
    anim_cache->remove(name);
  }
}

void TileAnimationRenderer::clearAll() {
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  // Without a tile setAnimation does nothing, and without anim_sprite setFrame reports no change,
  // so the renderer stays idle until it is given a new tile. The next setAnimation resets current
  // and sprite_offset.
  tile = nullptr;
  anim_cache = nullptr;
  animation = rt::String();
  anim_sprite = nullptr;
  anim = nullptr;
  append = nullptr;
  frame = 0;
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::TileAnimationRenderer, "com.tamsinvoll.tiles.render.TileAnimationRenderer",
            lerps::LerpSpriteFL)
void tiles::render::TileAnimationRenderer::__reflect(rt::ClassBuilder<TileAnimationRenderer>& b) {
  using T = TileAnimationRenderer;
  // The optional values repeat the defaults declared in the header, so a change there has to be
  // made here too.
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("current", &T::current)
      .field("frame", &T::frame)
      .field("deltaFrame", &T::deltaFrame)
      .field("tile", &T::tile)
      .field("allowAppend", &T::allowAppend)
      .field("startAnimIndex", &T::startAnimIndex)
      .field("colors", &T::colors)
      .field("offsets", &T::offsets)
      .field("anim_cache", &T::anim_cache)
      .field("animation", &T::animation)
      .field("sprite_offset", &T::sprite_offset)
      .field("anim_sprite", &T::anim_sprite)
      .field("anim", &T::anim)
      .field("append", &T::append)
      .method("setAnimation", &T::setAnimation, rt::opt(0), rt::opt(0))
      .method("clear", &T::clear)
      .method("clearAll", &T::clearAll)
      .method("getMaxFrame", &T::getMaxFrame)
      .method("setFrame", &T::setFrame, rt::opt(false))
      .method("incFrame", &T::incFrame, rt::opt(false));
}
