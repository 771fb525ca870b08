#include "tiles/FrameLayer.hpp"

#include <optional>

namespace tiles {

FrameLayer::FrameLayer(const TileAnimation::Drawer& drawer, int32_t col, int32_t row, bool smooth)
    : drawer_(drawer), col_(col), row_(row), smooth_(smooth), pending_(true) {}

void FrameLayer::drawNow() {
  if (!pending_) return;
  pending_ = false;
  // Held while it draws: the drawer is let go of below.
  rt::Ref<FrameLayer> hold(this);
  TileAnimation::Drawer drawer = std::move(drawer_);
  drawer_ = TileAnimation::Drawer();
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
