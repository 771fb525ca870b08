/*
 * Ties a watcher to its area and carries its events out. Construction notes the palette size and
 * subscribes at once; from then on the subscription list itself is the running state, which
 * `start` and `stop` test before they act. Finished events leave through `send`, and those known
 * only by class name through `sendNamed`, which may put them in `unbuilt` instead.
 */
#include "mining/network/WatchArea.hpp"

#include "mining/network/Server.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::network {

bool WatchArea::developerMode = false;

WatchArea::WatchArea(rt::Ref<world::Area> a, rt::Ref<rt::Function> send, Structures s, Objects o)
    : area(std::move(a)), sendEvent(std::move(send)), structures(std::move(s)), objects(std::move(o)) {
  // Taken before `start`, so the names already in the palette count as announced and the first
  // batch carries only later ones.
  if (area) indices = area->tile_index_count;
  start();
}

void WatchArea::start() {
  // Without the `running` test a second call would add a second set of listeners, and each change
  // would be handled twice.
  if (running() || !area) return;
  subs_.emplace_back(platform::Lib::stage(), rt::Event::ENTER_FRAME, rt::self(this, &WatchArea::enter_frame));
  subs_.emplace_back(area, rt::Atom(world::Area::SET_TILE), rt::self(this, &WatchArea::set_tile));
  subs_.emplace_back(area, rt::Atom(world::Area::UPDATE_NAME), rt::self(this, &WatchArea::update_name));
  subs_.emplace_back(area, rt::Atom(world::Area::ADD_STRUCTURE), rt::self(this, &WatchArea::add_structure));
  subs_.emplace_back(area, rt::Atom("flush_queue"), rt::self(this, &WatchArea::flush_queue));
  // The layer is looked up only here: an area that gets its object layer later is not watched for
  // new objects until a stop and a new start.
  if (area->objects)
    subs_.emplace_back(area->objects, rt::Atom(world::ObjectLayer::ADD_OBJECT), rt::self(this, &WatchArea::add_object));
  if (Server::instance) assignIds();
  subs_.emplace_back(area, rt::Atom(world::Area::FIRE_PROJECTILE), rt::self(this, &WatchArea::fire_projectile));
}

void WatchArea::stop() {
  if (!running()) return;
  // The cells this game changed since the last frame still go out: the
  // watcher is stopped when the area is dropped or the session's player
  // watcher is replaced, and the others would keep the old cells for good.
  if (!tile_list->items().empty()) flushQueue();
  // Dropping the subscriptions also makes `running` false, so `start` can subscribe again. The
  // flush has to come first, while the watcher still counts as running.
  subs_.clear();
}

void WatchArea::send(const rt::Ref<event::NetworkEvent>& event) {
  if (event && sendEvent) (*sendEvent)(rt::Dynamic(event));
}

void WatchArea::sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values) {
  UnbuiltEvent::sendOrKeep(sendEvent, unbuilt, kind, values);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchArea, "com.tamsinvoll.mining.network.WatchArea", rt::Object)
void mining::network::WatchArea::__reflect(rt::ClassBuilder<WatchArea>& b) {
  using W = WatchArea;
  // A watcher made by name gets no `structures` or `objects` queue, since this constructor takes
  // only the area and the send function.
  b.ctor<rt::Ref<mining::world::Area>, rt::Ref<rt::Function>>()
      .field("area", &W::area)
      .field("sendEvent", &W::sendEvent)
      .field("indices", &W::indices)
      .field("structures", &W::structures)
      .field("objects", &W::objects)
      .field("new_structures", &W::new_structures)
      .field("keyframe", &W::keyframe)
      .field("tile_list", &W::tile_list)
      .field("unbuilt", &W::unbuilt)
      .staticField("developerMode", &W::developerMode)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .method("flushQueue", &W::flushQueue)
      .method("addStructure", &W::addStructure)
      .method("sendKeyframes", &W::sendKeyframes)
      .method("set_tile", &W::set_tile)
      .method("flush_queue", &W::flush_queue)
      .method("enter_frame", &W::enter_frame)
      .method("add_structure", &W::add_structure)
      .method("add_object", &W::add_object)
      .method("fire_projectile", &W::fire_projectile)
      .method("update_name", &W::update_name);
}
