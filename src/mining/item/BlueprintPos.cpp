/*
 * Previews a placement by passing each wanted position through `canPlace` and showing the answer.
 * Construction settles the start position and, if asked, rewinds the view and pans it there before
 * `begin` opens the window and adds the cursor. From then on `move` turns frame time into whole
 * steps and sends them through `updatePos`, which renews position, validity, tint, camera and red
 * list together. `_x` and `_y` hold the current position and feed the next step, while `sx` and
 * `sy` stay the centre of the allowed range.
 */
#include "mining/item/BlueprintPos.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/BlueprintPosModal.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/npc/FakePositionKeyframe.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/transition/LerpModal.hpp"

namespace mining::item {

namespace pd = placement_detail;

// Gives null once the view is gone, so the result has to be tested before use.
rt::Ref<renderer::AreaRenderer> BlueprintPos::getArea() const { return area.lock(); }

void BlueprintPos::setArea(const rt::Ref<renderer::AreaRenderer>& view) { area = view; }

BlueprintPos::BlueprintPos(const rt::Ref<renderer::AreaRenderer>& a, const rt::Ref<rt::Object>& tile,
                           const rt::String& animationName, bool align, int32_t x0, int32_t y0, int32_t width,
                           int32_t height, double offX, int32_t offY, rt::Ref<rt::Function> can,
                           rt::Ref<rt::Function> place, rt::Ref<rt::Function> cancel,
                           const rt::Ref<rt::Function>& onClose, bool redOn, int32_t rx, int32_t ry, int32_t pan)
    : StaticPlayAnimation(tile, animationName, 10.0, true, nullptr),
      canPlace(std::move(can)),
      onPlace(std::move(place)),
      onCancel(std::move(cancel)),
      area(a),
      rangeX(rx),
      rangeY(ry) {
  barrier = 0;
  partial = 0;
  // The list has to exist before the first `updatePos` below, which already fills it. Left null,
  // it switches off the search for covered objects.
  if (redOn) red = rt::make<rt::Array<rt::Ref<world::BaseObject>>>();
  offsetY = offY;
  offsetX = offX;
  alignTile = align;
  // The scale to go back to; a large preview needs the wider view.
  oldScale = Main::getGameScale();
  if (width > 192 || height > 108) Main::setGameScale(2);
  const rt::Ref<renderer::AreaRenderer> view = a;
  // The view's place is noted before `updatePos` centres it on the cursor, because the pan has to
  // start from here.
  const double oldX = view ? view->get_x() : 0, oldY = view ? view->get_y() : 0;
  sx = x0;
  _width = width;
  _height = height;
  sy = y0;
  updatePos(sx, sy);
  set_alpha(0.7);
  // `updatePos` has already moved the view to its goal. That goal is read, the view is put back,
  // and the same distance is then covered as a pan. If the view did not move there is nothing to
  // pan, and the cursor opens at once.
  if (pan > 0 && view && (view->get_x() != oldX || view->get_y() != oldY)) {
    const double toX = view->get_x(), toY = view->get_y();
    view->set_x(oldX);
    view->set_y(oldY);
    // A pan kind of its own: the camera follow (centerOn) leaves it alone
    // instead of retargeting it at the player.
    view->lerp(rt::make<npc::FakePositionKeyframe>(toX, toY), pan);
    // Until `begin` runs the cursor is not yet a child of the view, so the callback carries a
    // strong reference to it.
    rt::Ref<BlueprintPos> self(this);
    rt::Ref<rt::Function> close = onClose;
    // The pan holds the input; the cursor opens when it ends.
    rt::make<orvexfl::transition::LerpModal>(view, rt::fn([self, close]() { self->begin(close); }));
  } else {
    begin(onClose);
  }
}

void BlueprintPos::begin(const rt::Ref<rt::Function>& onClose) {
  modal = rt::make<_BlueprintPos::Modal>(rt::Ref<BlueprintPos>(this));
  modal->onClose = onClose;
  if (rt::Ref<renderer::AreaRenderer> view = area.lock()) view->addChild(rt::Ref<BlueprintPos>(this));
}

void BlueprintPos::updatePos(int32_t x, int32_t y) {
  _x = x;
  _y = y;
  rt::Ref<orvex::display::IPoint2D> p;
  // The third argument is false for a mere query while moving; only the confirming call passes
  // true.
  if (canPlace)
    p = rt::callFunction(rt::Dynamic(canPlace), {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(false)})
            .as<orvex::display::IPoint2D>();
  // A refused position is kept as requested, so the cursor can cross forbidden ground and shows
  // red there.
  if (p) {
    _x = p->x;
    _y = p->y;
  }
  valid = static_cast<bool>(p);
  // Adding 0.5 before the floor rounds to the nearest whole pixel, halves upward: 10.5 gives 11
  // and -10.5 gives -10.
  const double spriteX = std::floor(_x + offsetX + 0.5);
  const int32_t h = pd::sheetHeight(tile), w = pd::sheetWidth(tile);
  set_x(spriteX);
  // Subtracting the sheet height keeps the foot of the picture at `offsetY + _y + kTile`, however
  // tall the sheet is.
  set_y(offsetY + _y + pd::kTile - h);
  setColorTransform(valid ? *pd::validTint() : *pd::refusedTint());
  const rt::Ref<renderer::AreaRenderer> view = area.lock();
  // The camera aims at the middle of the picture, but for tall sheets the upward shift stops at
  // 144. A height of 100 gives `_y - 26`; 288 and everything above it give `_y - 120`.
  if (view) view->centerOn(spriteX + w * 0.5, _y - (h < 289 ? h * 0.5 : 144) + 24);
  if (!red) return;
  // The old tints go first, while the list still names their objects; emptying it earlier would
  // leave them red.
  restoreRed();
  red->resize(0);
  rt::Ref<world::Area> world = view ? view->area : nullptr;
  if (!world || !world->objects) return;
  // The covered area stands on the bottom of the cursor's tile and reaches up by the height of the
  // placed thing, not by that of its sheet.
  const platform::geom::Rectangle covered(_x, _y + pd::kTile - _height, _width, _height);
  world->objects->getObjects(covered, [this](const rt::Ref<orvex::pack::Boundable>& o,
                                             const rt::Ref<platform::geom::Rectangle>&) {
    if (auto* b = dynamic_cast<world::BaseObject*>(o.get())) updateRed(rt::Ref<world::BaseObject>(b));
    return false;
  });
}

bool BlueprintPos::updateRed(const rt::Ref<world::BaseObject>& object) {
  static const rt::String kRemovable("removable"), kFalse("false");
  auto* o = dynamic_cast<world::Object*>(object.get());
  if (!o || !red) return false;
  if (o->getLayer() != world::ObjectLayer::BUSH_LAYER) return false;
  // Only the exact value "false" protects an object. One without the attribute, or without any
  // definition, counts as removable.
  if (o->info && o->info->xml && o->info->xml->get(kRemovable) == kFalse) return false;
  for (int32_t i = 0, n = red->length(); i < n; ++i)
    if (red->get(i) == object) return false;
  red->push(object);
  // An object without a renderer still joins the list but gets no tint.
  if (o->renderer) o->renderer->setColorTransform(*pd::refusedTint());
  return false;
}

void BlueprintPos::restoreRed() {
  if (!red) return;
  for (int32_t i = 0, n = red->length(); i < n; ++i)
    // Only a drawn object was tinted (and only a drawn one can be restored).
    if (const rt::Ref<world::BaseObject>& o = red->get(i); o && o->renderer) o->updateTint();
}

void BlueprintPos::move(int32_t dx, int32_t dy, double speed) {
  // Locked axes are cleared first, so a push along one returns before it can touch `partial` or
  // `barrier`.
  if (rangeX == 0) dx = 0;
  if (rangeY == 0) dy = 0;
  if (dx == 0 && dy == 0) return;
  speed *= 3;
  const bool tileMode = alignTile || dy != 0;
  const bool shift = orvexfl::adv::AdvApp::shiftDown;
  if (shift) speed = tileMode ? 2 : 0.25;
  // Tile mode counts in tiles from here on. A speed of 1 becomes 3 / 16 = 0.1875 tile a call.
  if (tileMode) speed /= 16;
  int32_t whole = static_cast<int32_t>(std::floor(speed));
  // The fraction is carried between calls: at 0.1875 a call the sixth reaches 1.125, moves one
  // tile and leaves 0.125. Both parts are below 1, so a single carry is enough.
  partial += speed - whole;
  if (partial >= 1) {
    partial -= 1;
    whole += 1;
  }
  if (whole == 0) return;
  // The pause is paid off in pixels of movement. With 3 a call, 20 falls to 2 after six calls, and
  // the seventh reaches -1 and moves the one pixel left over.
  if (!tileMode && !shift && barrier > 0) {
    barrier -= whole;
    if (barrier >= 0) return;
    whole = -barrier;
    barrier = 0;
    if (whole == 0) return;
  }
  // Tall things may travel further than `rangeY`: a height of 200 gives ceil(13.5) * 16 = 224,
  // while a height of 40 gives 64 and the default 144 wins.
  const int32_t limit = std::max(rangeY, static_cast<int32_t>(std::ceil(_height / 16.0 + 1)) * 16);
  // `std::clamp` needs its lower bound not above the upper one, so `rangeX` must not be negative.
  auto clampX = [&](int32_t v) { return std::clamp(v, sx - rangeX, sx + rangeX); };
  auto clampY = [&](int32_t v) { return std::clamp(v, sy - limit, sy + limit); };
  if (tileMode) {
    updatePos(clampX(_x + whole * 16 * dx), clampY(_y + whole * 16 * dy));
    return;
  }
  const int32_t step = whole * dx;
  int32_t nx;
  // Adding or taking 1 makes a cursor resting on an edge aim at the next one. Going right, 30 plus
  // 3 stops at 32, and from 32 the limit is 48; going left from 32 it is 16.
  if (dx > 0) nx = std::min(_x + step, static_cast<int32_t>(std::ceil((_x + 1) / 16.0)) * 16);
  else nx = std::max(_x + step, static_cast<int32_t>(std::floor((_x - 1) / 16.0)) * 16);
  updatePos(clampX(nx), clampY(_y));
  // The test reads `_x` after `updatePos`, so an edge reached because `canPlace` shifted the
  // cursor starts the pause too.
  if (_x % 16 == 0) barrier = 20;
}

void BlueprintPos::destroy(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::destroy(event);
  // A call without an event does only the base class's part and leaves tints and scale alone.
  if (!event) return;
  restoreRed();
  Main::setGameScale(oldScale);
}

}  // namespace mining::item

RT_REGISTER(mining::item::BlueprintPos, "com.tamsinvoll.mining.item.BlueprintPos",
            tiles::render::StaticPlayAnimation)
void mining::item::BlueprintPos::__reflect(rt::ClassBuilder<BlueprintPos>& b) {
  using C = BlueprintPos;
  // The four defaults repeat those of the header's constructor for `red`, `rangeX`, `rangeY` and
  // `pan`, and have to change with them.
  b.ctor<rt::Ref<renderer::AreaRenderer>, rt::Ref<rt::Object>, rt::String, bool, int32_t, int32_t, int32_t, int32_t,
         double, int32_t, rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         bool, int32_t, int32_t, int32_t>(rt::opt(true), rt::opt(256), rt::opt(144), rt::opt(0))
      .field("red", &C::red)
      .field("oldScale", &C::oldScale)
      .field("canPlace", &C::canPlace)
      .field("onPlace", &C::onPlace)
      .field("onCancel", &C::onCancel)
      .property("area", &C::getArea, &C::setArea)
      .field("_x", &C::_x)
      .field("_y", &C::_y)
      .field("modal", &C::modal)
      .field("offsetX", &C::offsetX)
      .field("_width", &C::_width)
      .field("_height", &C::_height)
      .field("offsetY", &C::offsetY)
      .field("alignTile", &C::alignTile)
      .field("sx", &C::sx)
      .field("sy", &C::sy)
      .field("rangeX", &C::rangeX)
      .field("rangeY", &C::rangeY)
      .field("partial", &C::partial)
      .field("barrier", &C::barrier)
      .method("begin", &C::begin)
      .method("updatePos", &C::updatePos)
      .method("move", &C::move)
      .method("updateRed", &C::updateRed)
      .method("destroy", &C::destroy);
}
