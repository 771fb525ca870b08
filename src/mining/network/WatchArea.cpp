#include "mining/network/WatchArea.hpp"

#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TileEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

void WatchArea::start() {
  if (running() || !area) return;
  auto listener = rt::self(this, &WatchArea::onChange);
  for (const char* type : {world::Area::SET_TILE, world::Area::ADD_STRUCTURE, world::Area::REM_STRUCTURE,
                           world::Area::ADD_PROJECTILE, world::Area::REM_PROJECTILE, world::Area::FIRE_PROJECTILE})
    subs_.emplace_back(area, rt::Atom(type), listener);
  subs_.emplace_back(area, rt::Atom("flush_queue"), rt::self(this, &WatchArea::onFlushQueue));
  announcedTiles = area->tile_index_count;
  if (area->objects)
    for (const char* type : {world::ObjectLayer::ADD_OBJECT, world::ObjectLayer::REM_OBJECT})
      subs_.emplace_back(area->objects, rt::Atom(type), listener);
  startKeyframes();
}

void WatchArea::stop() {
  if (running()) stopKeyframes();
  subs_.clear();
}

void WatchArea::onChange(const rt::Ref<rt::Event>& e) {
  if (!e) return;
  (orvexfl::TouchAdapter::__is_action_key ? sent : kept)->push(e->type.str());
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  if (auto t = rt::as<world::TileEvent>(e); t && e->type == rt::Atom(world::Area::SET_TILE))
    queueTile(t->x, t->y, t->layer, t->tile);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchArea, "com.tamsinvoll.mining.network.WatchArea", rt::Object)
void mining::network::WatchArea::__reflect(rt::ClassBuilder<WatchArea>& b) {
  using W = WatchArea;
  b.ctor<rt::Ref<mining::world::Area>>()
      .field("area", &W::area)
      .field("sent", &W::sent)
      .field("kept", &W::kept)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .field("keyframeTimer", &W::keyframeTimer)
      .field("sentKeyframes", &W::sentKeyframes)
      .method("enter_frame", &W::enter_frame)
      .method("sendKeyframes", &W::sendKeyframes)
      .field("tileQueue", &W::tileQueue)
      .field("announcedTiles", &W::announcedTiles)
      .field("sentBatches", &W::sentBatches)
      .method("flushQueue", &W::flushQueue);
}
