// The local player's frame in a busy scene, rendering off: 10,000 hub frames
// of a scripted session in a 64 x 64 area (walking back and forth, a fall
// from a ledge, mining a 3 x 3 block), with 12 worn items drawn as item
// layers, 200 stacks in the inventory, 3 remote players whose positions
// arrive every 5 frames and a swing and a shot every 50 frames. Goals: a
// mean of at most 50 us a frame and a 99th percentile of at most 250 us
// (counters "mean_us" and "p99_us").
//
// A second benchmark walks the same player alone in the same scene, turns
// included, while the remote players keep moving: no heap allocation while
// walking ("walk_allocations", counted by the global allocator below, and
// "walk_objects", the live-object census where it runs). Swings, mining and
// the popups they show make display objects and are not walking.
//
// A third times `Player.getActionObject` with 100 objects around the player
// (goal: at most 10 us a call, counter "us_per_call"; its heap allocations
// in "allocations_per_call").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"


namespace {

constexpr int32_t KEY_LEFT = 37, KEY_RIGHT = 39, KEY_DOWN = 40;

class Post : public mining::world::Object {
 public:
  RT_CLASS(Post)
  Post() = default;
  int32_t layer = 0;
  int32_t getLayer() override { return layer; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>&) override { return look; }
  rt::Dynamic look{rt::String("Look")};
};

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

using Session = bench::GameSession;

void key(bool down, int32_t code) {
  platform::Lib::stage()->dispatchEvent(rt::make<platform::events::KeyboardEvent>(
      down ? platform::events::KeyboardEvent::KEY_DOWN : platform::events::KeyboardEvent::KEY_UP, true, false, 0,
      code));
}

// The 64 x 64 area: ground from row 40 down, a ledge of 6 cells at row 30
// over the walk's left end, and a 3 x 3 block of soft rock to the right.
rt::Ref<mining::world::Area> scene() {
  for (const char* id : {"rock", "ground"})
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  mining::world::Area::setDig(view("<dig id='rock' cost='1'/>"));
  mining::world::Area::setDig(view("<dig id='ground' cost='1000'/>"));
  auto area = rt::make<mining::world::Area>(rt::String());
  // Cell values: the front palette index + 1 in the low byte.
  const int32_t ground = area->addTileIndex(rt::String("ground")) + 1;
  const int32_t rock = area->addTileIndex(rt::String("rock")) + 1;
  for (int32_t r = 0; r < 64; ++r)
    for (int32_t c = 0; c < 64; ++c) {
      if (r >= 40 || (r == 30 && c >= 4 && c < 10)) area->tiles::TileMap::setTile(c, r, -1, ground);
      if (r >= 37 && r < 40 && c >= 40 && c < 43) area->tiles::TileMap::setTile(c, r, -1, rock);
    }
  return area;
}

// The busy scene: the local player with 12 worn items, a pickaxe, a sword
// (and a bow to switch to) and 200 stacks, its sprite on the stage, and 3
// remote players beside it.
struct Busy {
  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::Player> p;
  rt::Ref<mining::renderer::PlayerRenderer> sprite;
  std::vector<rt::Ref<mining::Player>> remotes;
  rt::Ref<mining::item::Item> swordItem, bowItem;

  explicit Busy(Session& session) : area(scene()) {
    std::string slots;
    for (int32_t i = 0; i < 12; ++i) slots += "<slot id='wear" + std::to_string(i) + "'/>";
    auto type = rt::make<mining::PlayerInfo>(view("<player id='bench' health='1000' stamina='100000' speed='3'>" +
                                                  slots + "<slot id='pickaxe'/><slot id='weapon'/></player>"));
    p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(20 * 16), rt::Dynamic(39 * 16));
    session.app->player = p;
    p->health = 1000;
    p->stamina = 100000;
    p->paused->set(rt::Dynamic(false));
    for (int32_t i = 0; i < 12; ++i) {
      auto def = rt::make<mining::item::Equipment>(
          view("<item id='wear" + std::to_string(i) + "' slot='wear" + std::to_string(i) + "'/>"));
      p->equipment->forceEquip(rt::String("wear" + std::to_string(i)), rt::Dynamic(p),
                               rt::make<mining::item::Item>(def, 0, rt::String()));
    }
    auto pick = rt::make<mining::item::Equipment>(
        view("<item id='bench_pick' type='tool' slot='pickaxe' mine='5' durability='60000'/>"));
    p->equipment->forceEquip(rt::String("pickaxe"), rt::Dynamic(p),
                             rt::make<mining::item::Item>(pick, 0, rt::String()));
    auto sword = rt::make<mining::item::Equipment>(
        view("<item id='bench_sword' slot='weapon' attack='3' durability='60000'><hit delay='2'/></item>"));
    swordItem = rt::make<mining::item::Item>(sword, 0, rt::String());
    auto bow = rt::make<mining::item::Equipment>(
        view("<item id='bench_bow' slot='weapon' attack='2' range='80' durability='60000'>"
             "<projectile speed='4' delay='1'/></item>"));
    bowItem = rt::make<mining::item::Item>(bow, 0, rt::String());
    p->equipment->forceEquip(rt::String("weapon"), rt::Dynamic(p), swordItem);
    for (int32_t i = 0; i < 200; ++i) {
      mining::item::ItemInfo::loadItem(view("<item id='stack" + std::to_string(i) + "'/>"));
      p->inventory->addItems(mining::item::ItemInfo::_get(rt::String("stack" + std::to_string(i))), 1 + i % 7);
    }
    sprite = rt::make<mining::renderer::PlayerRenderer>(p);
    p->renderer = sprite;
    platform::Lib::current()->addChild(sprite);
    area->addObject(p);

    for (int32_t i = 0; i < 3; ++i) {
      auto r = rt::make<mining::Player>(nullptr, type, rt::Dynamic((24 + i * 4) * 16), rt::Dynamic(39 * 16));
      r->health = 1000;
      r->renderer = rt::make<mining::renderer::RemotePlayerRenderer>(r);
      platform::Lib::current()->addChild(r->renderer);
      area->addObject(r);
      remotes.push_back(r);
    }
  }

  // Every 5th frame a new position arrives for each remote player.
  void feedRemotes(int32_t f) {
    if (f % 5 != 0) return;
    for (size_t i = 0; i < remotes.size(); ++i) {
      const rt::Ref<mining::Player>& r = remotes[i];
      {
        rt::Mutex::Lock hold(*r->mutex);
        r->__x = (24 + static_cast<int32_t>(i) * 4) * 16 + (f / 5) % 32;
        r->__y = 39 * 16;
        r->__flags = (f / 160) % 2;
      }
      mining::network::Server::displayPos(r, 5);
    }
  }

  // One hub frame of the local sprite and the remote ones.
  void frame() {
    platform::Lib::advanceTime(16);
    sprite->enter_frame(1.0);
    for (const rt::Ref<mining::Player>& r : remotes) rt::as<lerps::LerpSpriteFL>(r->renderer)->enter_frame(1.0);
  }

  ~Busy() {
    for (int32_t code : {KEY_LEFT, KEY_RIGHT, KEY_DOWN}) key(false, code);
    for (const rt::Ref<mining::Player>& r : remotes) {
      area->removeObject(r);
      if (r->renderer && r->renderer->get_parent()) r->renderer->get_parent()->removeChild(r->renderer);
    }
    area->removeObject(p);
    if (sprite->get_parent()) sprite->get_parent()->removeChild(sprite);
  }
};

void BM_PlayerFrames(benchmark::State& state) {
  Session session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    Busy busy(session);
    // The script of one session: walk right to the block and mine through it,
    // walk back left, go up onto the ledge's end and walk off it (the fall),
    // over and over.
    auto press = [&](int32_t frame) {
      const int32_t phase = frame % 1000;
      if (phase == 0) key(true, KEY_RIGHT);
      if (phase == 400) {
        key(false, KEY_RIGHT);
        key(true, KEY_DOWN);
      }
      if (phase == 450) {
        key(false, KEY_DOWN);
        key(true, KEY_LEFT);
      }
      if (phase == 999) key(false, KEY_LEFT);
    };

    std::vector<double> times;
    times.reserve(10000);
    const int32_t startX = busy.p->xPos;
    int32_t minX = startX, maxX = startX;
    for (auto _ : state) {
      times.clear();
      for (int32_t f = 0; f < 10000; ++f) {
        press(f);
        busy.feedRemotes(f);
        if (f % 50 == 25) {
          busy.p->equipment->forceEquip(rt::String("weapon"), rt::Dynamic(busy.p),
                                        (f / 50) % 2 ? busy.bowItem : busy.swordItem);
          busy.p->useWeapon(busy.p->equipment->getItem(rt::String("weapon")));
        }
        const auto t0 = std::chrono::steady_clock::now();
        busy.frame();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        minX = std::min(minX, busy.p->xPos);
        maxX = std::max(maxX, busy.p->xPos);
      }
    }
    // The session walked the player both ways, several cells each.
    bench::require(state, times.size() == 10000 && maxX > startX + 5 * 16 && minX < maxX - 10 * 16,
                   "the player did not walk");
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : sorted) sum += t;
    state.counters["mean_us"] = sorted.empty() ? 0 : sum / static_cast<double>(sorted.size());
    state.counters["p99_us"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  }
  session.end();
}

// Walking alone in the same busy scene: back and forth over flat ground for
// 4,000 frames (turns included) while the remote players' positions keep
// arriving, after 100 frames that let the first walk set itself up. Counts
// the heap allocations of those frames ("walk_allocations", goal 0).
void BM_PlayerWalk(benchmark::State& state) {
  Session session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    Busy busy(session);
    int64_t walkAllocations = 0, walkObjects = 0, frames = 0;
    const int32_t startX = busy.p->xPos;
    int32_t minX = startX, maxX = startX;
    for (auto _ : state) {
      for (int32_t f = 0; f < 4100; ++f) {
        // 40 frames left, 40 frames right: about 13 cells each way, clear of
        // the remote players standing to the right.
        const int32_t phase = f % 80;
        if (phase == 0) {
          key(false, KEY_RIGHT);
          key(true, KEY_LEFT);
        }
        if (phase == 40) {
          key(false, KEY_LEFT);
          key(true, KEY_RIGHT);
        }
        busy.feedRemotes(f);
        const bool counted = f >= 100;
        const int64_t allocBefore = bench::allocationCount();
        const int64_t liveBefore = rt::Object::liveCount();
        busy.frame();
        if (counted) {
          walkAllocations += bench::allocationCount() - allocBefore;
          walkObjects += rt::Object::liveCount() - liveBefore;
          ++frames;
        }
        minX = std::min(minX, busy.p->xPos);
        maxX = std::max(maxX, busy.p->xPos);
      }
    }
    // About 13 cells each way.
    bench::require(state, frames == 4000 * static_cast<int64_t>(state.iterations()) && maxX - minX > 8 * 16,
                   "the player did not walk");
    state.counters["walk_frames"] = static_cast<double>(frames);
    state.counters["walk_allocations"] = static_cast<double>(walkAllocations);
    if (rt::Object::censusEnabled()) state.counters["walk_objects"] = static_cast<double>(walkObjects);
  }
  session.end();
}

void BM_GetActionObject(benchmark::State& state) {
  Session session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto area = rt::make<mining::world::Area>(rt::String());
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("post"), 10, view("<object id='post'/>"));
  // 100 objects in and around the player's search box, on mixed layers.
  for (int32_t i = 0; i < 100; ++i) {
    auto o = rt::make<Post>();
    o->info = info;
    o->layer = i % 4;
    o->xPos = 200 + (i % 10) * 6;
    o->yTile = 160 + (i / 10) % 3 * 4;
    area->addObject(o);
  }
  auto type = rt::make<mining::PlayerInfo>(view("<player id='bench' health='20'/>"));
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(224), rt::Dynamic(160));
  session.app->player = p;
  p->renderer = rt::make<mining::renderer::PlayerRenderer>(p);
  area->addObject(p);
  if (!bench::require(state, !p->getActionObject(true).isNull(), "no action object was found")) {
    area->removeObject(p);
    session.end();
    return;
  }
  int64_t calls = 0;
  const int64_t allocBefore = bench::allocationCount();
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; ++i) benchmark::DoNotOptimize(p->getActionObject(true));
    calls += 1000;
  }
  state.counters["allocations_per_call"] =
      static_cast<double>(bench::allocationCount() - allocBefore) / static_cast<double>(calls);
  state.counters["us_per_call"] =
      benchmark::Counter(static_cast<double>(calls) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  area->removeObject(p);
  session.end();
}

}  // namespace

RT_REGISTER(Post, "bench.playerframe.Post", mining::world::Object)
void Post::__reflect(rt::ClassBuilder<Post>&) {}

BENCHMARK(BM_PlayerFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayerWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GetActionObject)->Unit(benchmark::kMillisecond);
