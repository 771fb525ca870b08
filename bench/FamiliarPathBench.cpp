// A walking familiar's route search in an open area of 128 x 128 cells, all
// of them back wall it may walk on, the familiar 25 columns and 25 rows from
// its player: the backwards search from the player's tile has 50 moves to
// go, and every cell of the rectangle between the two is as good as the
// next (goal: at most 0.5 ms a search). The search runs on the familiar's
// typed heap of pool indices and its bitmap of offered cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/familiar/Ground.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "support/CaveArea.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::familiar::FamiliarType;
using mining::familiar::Ground;

constexpr int32_t kSide = 128;

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_FamiliarPathOpen128(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no session")) return;
  {
    rt::Ref<mining::world::Area> area = cave_area::blank();
    area->waterLevel = 100000;
    cave_area::fill(*area, 0, 0, kSide - 1, kSide - 1, cave_area::cellValue(*area, {nullptr, "stone"}));
    tiles::Tile::setTile(rt::String("bench_pup"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='bench_pup' width='16' height='16'/>")));
    auto ptype = rt::make<mining::PlayerInfo>(view("<player id='bench' health='20'><slot id='familiar'/></player>"));
    auto p = rt::make<mining::Player>(nullptr, ptype, rt::Dynamic(64 * 16), rt::Dynamic(64 * 16));
    session.app->player = p;
    area->addObject(p);
    FamiliarType::set(rt::String("bench_pup"), view("<familiar id='bench_pup' type='ground' sight='0'/>"));
    auto info = mining::item::ItemInfo::create(
        view("<item id='bench_charm' slot='familiar' durability='1000'><familiar id='bench_pup' tile='bench_pup'/>"
             "</item>"));
    auto it = rt::make<mining::item::Item>(info, 0, rt::String());
    rt::Ref<FamiliarType> type = FamiliarType::getType(rt::String("bench_pup"));
    rt::Ref<Ground> pup =
        type ? rt::create<Ground>(it, p, view("<familiar id='bench_pup' tile='bench_pup'/>"), type) : nullptr;
    if (!bench::require(state, static_cast<bool>(pup), "no familiar made")) {
      session.end();
      return;
    }
    // Its box's left edge on column 89, its bottom on row 89.
    auto place = [&] {
      pup->set_x(89 * 16 + 8);
      pup->set_y(89 * 16 + 8);
      pup->path = nullptr;
    };
    place();
    const bool found = pup->pathfind();
    // The route found is close to the search's depth limit of 50 (its exact length depends on where the
    // player's and the familiar's boxes put their tiles).
    bench::require(state, found && pup->path && pup->path->depth >= 45, "no route of about 50 moves");
    for (auto _ : state) {
      place();
      bool ok = pup->pathfind();
      benchmark::DoNotOptimize(ok);
    }
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_FamiliarPathOpen128)->Unit(benchmark::kMicrosecond);
