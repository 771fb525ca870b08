// One frame of 4 familiars among 200 objects: the local player's familiar
// (busy: upkeep, a spawn rule's timer, its light, the network record under
// the player's lock, a search ahead) and three remote players' familiars
// (talk timers, the engine's step, the light), in an area holding 200 item
// objects around them. Each familiar also runs one search ahead per frame,
// as the movement kinds do. Goal: at most 0.05 ms a frame.
#include <benchmark/benchmark.h>

#include "GameSession.hpp"
#include "Require.hpp"

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

rt::Ref<orvexfl::IXml> familiarFrameBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// Set-up runs in a fixed order: tile and animations, area, loose items, familiar type and item,
// then the players who wear it. The inner scope matters, because the area, type and item
// references it holds are released at its closing brace, before the session ends.
void BM_FamiliarFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch data home")) return;
  {
    using mining::familiar::Familiar;
    using mining::familiar::FamiliarType;
    tiles::Tile::setTile(rt::String("bench_fam_t"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='bench_fam_t'/>")));
    for (const char* a : {"bench_fam_t.idle", "bench_fam_t.walk"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='3' length='1'/>")));
    mining::world::Generate::set(familiarFrameBenchView("<area id='bench_familiars'/>"));
    auto area = rt::make<mining::world::Area>(rt::String("bench_familiars"));
    area->init();
    // The floor is row 12, columns 0 to 63. The qualified call runs TileMap's own setTile,
    // bypassing any override in Area.
    const int32_t ground = area->addTileIndex(rt::String("ground")) + 1;
    for (int32_t c = 0; c < 64; ++c) area->tiles::TileMap::setTile(c, 12, -1, ground);
    // 200 loose things around the players.
    mining::item::ItemInfo::loadItem(familiarFrameBenchView("<item id='bench_pebble'/>"));
    auto pebble = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::_get(rt::String("bench_pebble")));
    // Items fill rows of 64 upwards from row 11, just above the floor. Item 0 lies at (0, 176),
    // and item 199 in column 7 of row 8, at (112, 128). A null result of create is skipped.
    for (int32_t i = 0; i < 200; ++i)
      if (rt::Ref<mining::world::Object> o = pebble->create(rt::Dynamic(16.0 * (i % 64)), rt::Dynamic(16.0 * (11 - i / 64))))
        area->addObject(o);
    FamiliarType::loadFamiliar(
        familiarFrameBenchView("<familiar id='bench_imp' costPerSecond='3' collect='16'>"
                               "<attack damage='3' range='1' cost='1'/><light tile='bench_fam_t'/>"
                               "<spawn item='bench_pebble' cooldown='100000' cost='1'/></familiar>"));
    mining::item::ItemInfo::loadItem(
        familiarFrameBenchView("<item id='bench_stone' slot='familiar' durability='60000'>"
                               "<familiar id='bench_imp' tile='bench_fam_t'/></item>"));
    rt::Ref<mining::item::ItemInfo> stone = mining::item::ItemInfo::_get(rt::String("bench_stone"));
    // This is the familiar element inside the item's definition, not the type's own. Each create
    // call below receives the same one.
    rt::Ref<orvexfl::IXml> child;
    {
      rt::Dynamic it = stone->xml->elementPathsNamed(rt::String("familiar"));
      child = mining::Iteration::next(it).as<orvexfl::IXml>();
    }
    rt::Ref<FamiliarType> type = FamiliarType::getType(rt::String("bench_imp"));
    auto playerType = rt::make<mining::PlayerInfo>(
        familiarFrameBenchView("<player id='bench' health='100'><slot id='familiar'/></player>"));
    std::vector<rt::Ref<mining::Player>> players;
    std::vector<rt::Ref<Familiar>> familiars;
    // Players stand on row 11 in columns 10, 22, 34 and 46, all above the floor. Only the first
    // becomes the session's player, and it does so before it joins the area or gets a familiar;
    // the other three play the remote ones.
    for (int32_t i = 0; i < 4; ++i) {
      auto p = rt::make<mining::Player>(nullptr, playerType, rt::Dynamic((10 + 12 * i) * 16), rt::Dynamic(11 * 16));
      if (i == 0) session.app->player = p;
      p->paused->set(rt::Dynamic(false));
      area->addObject(p);
      auto item = rt::make<mining::item::Item>(stone, 0, rt::String());
      p->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(p), item);
      // A familiar that could not be made leaves both lists untouched, so they stay equal in
      // length and the count of four below notices it.
      rt::Ref<Familiar> f = type->create(item, p, child);
      if (!f) continue;
      platform::Lib::current()->addChild(f);
      f->setAnimation(rt::String(i == 0 ? "bench_fam_t.walk" : "bench_fam_t.idle"));
      f->loop = true;
      players.push_back(p);
      familiars.push_back(f);
    }
    // A failed check skips only the frames. The clean-up after it still runs, unlike the early
    // return at the top.
    if (bench::require(state, familiars.size() == 4, "a familiar could not be placed")) {
      auto frame = [&] {
        for (const auto& f : familiars) {
          f->enter_frame(1);
          benchmark::DoNotOptimize(f->getClosest(64));
        }
      };
      // A hundred frames run untimed, so that first-time work stays out of the figure.
      for (int i = 0; i < 100; ++i) frame();
      for (auto _ : state) frame();
    }
    // Familiars leave the display list before their references go, since a parent would otherwise
    // still hold them. One without a parent is passed over.
    for (const auto& f : familiars)
      if (f->get_parent()) f->get_parent()->removeChild(f);
    familiars.clear();
    players.clear();
  }
  session.end();
}

// Results print in microseconds, so the goal of 0.05 ms reads as 50.
BENCHMARK(BM_FamiliarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
