/*
 * Keeps `count` cloud icons moving across the stage and refills the row. The constructor reads the
 * tiles and the count; being added to the stage runs init, which subscribes enter_frame and lays
 * out the clouds, and being removed runs destroy. The static `last` links the layers: the
 * constructor derives its place in the tile sequence from it, and init copies its cloud positions
 * before making this layer the last.
 */
#include "mining/renderer/Clouds.hpp"

#include <cmath>

#include "mining/item/ItemInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Event.hpp"
#include "runtime/Math.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

rt::Ref<Clouds> Clouds::last;
double (*Clouds::random)() = &rt::Math::random;

Clouds::Clouds(const rt::Ref<rt::Xml>& xml) {
  frames = 10;
  set_alpha(0.95);
  tiles = rt::make<rt::Array<rt::Ref<::tiles::Tile>>>();
  if (xml) {
    for (const pugi::xml_node& c : xml->node().children("tile")) {
      rt::Ref<::tiles::Tile> t = ::tiles::Tile::get(xml->wrap(c)->get(rt::String("id")));
      if (t) tiles->push(t);
    }
    if (xml->exists(rt::String("count"))) count = rt::parseInt(xml->get(rt::String("count")).view()).value_or(0);
  }
  // Every cloud is a sprite stepped each frame: an absurd count would stall
  // the game, so it is capped.
  if (count > MAX_COUNT) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: Clouds count ") + rt::String(std::to_string(count)) +
                         rt::String(" capped to ") + rt::String(std::to_string(MAX_COUNT))));
    count = MAX_COUNT;
  }
  const int32_t n = tiles->length();
  kind = 0;
  if (last && n > 0) {
    const int64_t k = static_cast<int64_t>(last->kind) - count;
    // A floored modulo, as k may be negative: with last->kind 1, count 3 and 4 tiles, k is -2 and
    // kind becomes 2. init then adds tiles 2, 3 and 0, which leaves kind at 1, where the last
    // layer stood.
    kind = static_cast<int32_t>(k - n * static_cast<int64_t>(std::floor(static_cast<double>(k) / n)));
  }
  onAdded_ = rt::self(this, &Clouds::init);
  onRemoved_ = rt::self(this, &Clouds::destroy);
  onFrame_ = rt::self(this, &Clouds::enter_frame);
  addEventListener(rt::Event::ADDED_TO_STAGE, onAdded_);
  addEventListener(rt::Event::REMOVED_FROM_STAGE, onRemoved_);
}

Clouds::~Clouds() {
  if (listening_ && onFrame_) listening_->removeEventListener(rt::Event::ENTER_FRAME, onFrame_);
}

void Clouds::init(const rt::Dynamic&) {
  // Drops an earlier subscription first, so being added again does not leave two frame listeners.
  destroy(rt::Dynamic());
  listening_ = get_stage();
  if (listening_) listening_->addEventListener(rt::Event::ENTER_FRAME, onFrame_);
  removeChildren();
  // This may be the same layer shown again; its children are already gone, so the clouds are then
  // spread evenly.
  const rt::Ref<Clouds> previous = last;
  for (int32_t i = 0; i < count; i++) {
    rt::Ref<platform::display::DisplayObject> cloud = addCloud();
    if (!cloud) break;
    if (previous && previous->get_numChildren() > i) {
      rt::Ref<platform::display::DisplayObject> old = previous->getChildAt(i);
      cloud->set_x(old->get_x());
      cloud->set_y(old->get_y());
    } else {
      // Even spacing: 3 clouds start at x 0, 102 and 204.
      cloud->set_x(std::floor(256 * i / (count - 0.5)));
    }
  }
  last = rt::Ref<Clouds>(this);
}

void Clouds::destroy(const rt::Dynamic&) {
  if (listening_) listening_->removeEventListener(rt::Event::ENTER_FRAME, onFrame_);
  listening_ = nullptr;
}

void Clouds::enter_frame(const rt::Dynamic&) {
  // Clouds removed in an earlier frame are replaced here; a null from addCloud ends the loop,
  // which could not finish otherwise.
  while (get_numChildren() < count)
    if (!addCloud()) break;
  frames -= orvexfl::OrvexFL::frameTime;
  if (frames > 0) return;
  frames = 10;
  for (int32_t i = 0; i < count; i++) {
    // Goes from the last child to the first, so a removal does not shift those still to be
    // visited.
    const int32_t index = count - 1 - i;
    if (index >= get_numChildren()) continue;
    if (!handleCloud(getChildAt(index))) removeChildAt(index);
  }
}

rt::Ref<platform::display::DisplayObject> Clouds::addCloud() {
  // Without a tile there is nothing to show: no cloud.
  const int32_t n = tiles ? tiles->length() : 0;
  if (n == 0) {
    kind = 0;
    return nullptr;
  }
  if (kind < 0 || kind >= n) kind = 0;
  rt::Ref<platform::display::DisplayObject> cloud = item::ItemInfo::_createIcon(rt::Dynamic(tiles->get(kind)));
  kind++;
  if (kind >= n) kind = 0;
  cloud->set_x(256);
  cloud->set_y(std::floor(random() * 40 + 0.5));
  addChild(cloud);
  return cloud;
}

bool Clouds::handleCloud(const rt::Ref<platform::display::DisplayObject>& cloud) {
  if (!cloud) return false;
  cloud->set_x(cloud->get_x() - 1);
  // At x -52 a cloud stays; at -53 the sum is 0 and it is removed.
  return cloud->get_x() + 53 > 0;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::Clouds, "com.tamsinvoll.mining.renderer.Clouds", platform::display::Sprite)
void mining::renderer::Clouds::__reflect(rt::ClassBuilder<Clouds>& b) {
  using C = Clouds;
  b.ctor<rt::Ref<rt::Xml>>()
      .field("count", &C::count)
      .field("frames", &C::frames)
      .field("kind", &C::kind)
      .field("tiles", &C::tiles)
      .staticField("last", &C::last)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("enter_frame", &C::enter_frame)
      .method("addCloud", &C::addCloud)
      .method("handleCloud", &C::handleCloud);
}
