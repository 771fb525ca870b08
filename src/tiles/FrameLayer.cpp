#include "tiles/FrameLayer.hpp"

#include <cmath>
#include <optional>

#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/TileOffset.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

FrameLayer::FrameLayer(const FrameDrawer& drawer, int32_t col, int32_t row, bool smooth)
    : drawer_(drawer), col_(col), row_(row), smooth_(smooth), pending_(true) {}

void FrameLayer::drawNow() {
  if (!pending_) return;
  pending_ = false;
  // Held while it draws: the drawer is let go of below.
  rt::Ref<FrameLayer> hold(this);
  FrameDrawer drawer = std::move(drawer_);
  drawer_ = FrameDrawer();
  // A layer the cycle collector has cleared has no handler left to draw with.
  if (!handler) return;
  // A drawing begun when the layer was made, without beginDraw's clearing:
  // the layer was empty then, and children added since stay.
  handler->begin(get_graphics(), 0, smooth_);
  drawer.render(this, col_, row_);
  endDraw();
}

rt::Ref<platform::display::Graphics> FrameLayer::get_drawnGraphics() {
  drawNow();
  return get_graphics();
}

rt::Ref<orvexfl::TileHandler> FrameLayer::get_drawnHandler() {
  drawNow();
  return handler;
}

void FrameLayer::set_drawnHandler(const rt::Ref<orvexfl::TileHandler>& h) {
  drawNow();
  handler = h;
}

void FrameLayer::__traverse(rt::Tracer& t) {
  TileLayer::__traverse(t);
  t.visit(drawer_.value());
}

void FrameLayer::__clearRefs() {
  TileLayer::__clearRefs();
  drawer_ = FrameDrawer();
}

platform::display::Graphics* FrameLayer::__getGraphics() {
  drawNow();
  return TileLayer::__getGraphics();
}

void FrameLayer::__getOwnBounds(platform::display::Bounds& out) {
  drawNow();
  TileLayer::__getOwnBounds(out);
}

bool FrameLayer::__hitTestOwn(double localX, double localY, bool shapeFlag) {
  drawNow();
  return TileLayer::__hitTestOwn(localX, localY, shapeFlag);
}

rt::Ref<platform::display::DisplayObject> FrameLayer::layerForFrame(const TileAnimation& a, const FrameDrawer& tileArg,
                                                                   int32_t frameIndex, double anchorX, double anchorY,
                                                                   const rt::Ref<rt::Object>& offsets,
                                                                   bool drawWhenNeeded) {
  auto hiddenSprite = [] {
    auto s = rt::make<platform::display::Sprite>();
    s->set_visible(false);
    return rt::Ref<platform::display::DisplayObject>(s);
  };
  // The drawer in use; only an offset record or the definition's own tile
  // replaces the caller's, and those are engine tiles.
  const FrameDrawer* drawer = &tileArg;
  FrameDrawer replaced;
  int32_t shift = 0;
  if (auto* map = offsets ? dynamic_cast<rt::MapBase*>(offsets.get()) : nullptr; map && a.offset) {
    rt::Dynamic entry = map->getDyn(rt::Dynamic(a.offset));
    if (const orvexfl::TileOffset* o = entry.as<orvexfl::TileOffset>().get()) {
      if (o->hidden) return hiddenSprite();
      shift = o->offset;
      if (rt::Ref<Tile> t = Tile::get(o->tile)) drawer = &(replaced = FrameDrawer(t));
    } else if (!entry.isNull()) {
      // Any other record (a script's) is read by field name.
      if (rt::Reflect::field(entry, rt::Atom("hidden")).toBool()) return hiddenSprite();
      shift = rt::Reflect::field(entry, rt::Atom("offset")).toInt();
      rt::Dynamic name = rt::Reflect::field(entry, rt::Atom("tile"));
      if (rt::Ref<Tile> t = Tile::get(name.toStringOrNull())) drawer = &(replaced = FrameDrawer(t));
    }
  }
  if (a.tile) drawer = &(replaced = FrameDrawer(a.tile));
  const Frame* f = a.frames->get(frameIndex).get();
  if (!f || !f->visible) return hiddenSprite();
  const int32_t col = f->x + shift, row = f->y;
  const double w = drawer->width(col, row);
  const double h = drawer->height(col, row);
  rt::Ref<orvexfl::TileLayer> layer;
  if (drawWhenNeeded) {
    layer = rt::make<FrameLayer>(*drawer, col, row, orvexfl::BitmapDrawable::smoothing());
  } else {
    layer = rt::make<orvexfl::TileLayer>();
    layer->beginDraw(0);
    drawer->render(layer.get(), col, row);
  }
  layer->set_x(std::floor(w * anchorX + f->offsetX + 0.5));
  layer->set_y(std::floor(h * anchorY + f->offsetY + 0.5));
  if (!drawWhenNeeded) layer->endDraw();
  if (!f->glow) return layer;
  auto glow = rt::make<orvexfl::GlowSprite>();
  glow->addChild(layer);
  return glow;
}

}  // namespace tiles

RT_REGISTER(tiles::FrameLayer, "com.tamsinvoll.tiles.FrameLayer", orvexfl::TileLayer)
void tiles::FrameLayer::__reflect(rt::ClassBuilder<FrameLayer>& b) {
  using L = FrameLayer;
  // What a script reads or begins on the layer is the drawn frame.
  b.property("graphics", &L::get_drawnGraphics, nullptr)
      .property("handler", static_cast<rt::Ref<orvexfl::TileHandler> L::*>(&L::handler), &L::get_drawnHandler,
                &L::set_drawnHandler)
      .rawMethod("beginDraw", [](L& l, rt::Args a) -> rt::Dynamic {
        l.drawNow();
        rt::Dynamic s = rt::arg(a, 1);
        l.beginDraw(rt::arg(a, 0).toInt(), s.isNull() ? std::nullopt : std::optional<bool>(s.toBool()));
        return rt::Dynamic();
      });
}
