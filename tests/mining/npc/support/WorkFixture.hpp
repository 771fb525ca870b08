#pragma once
// The job tests' world for the working jobs (gatherer, builder, hunter,
// miner): items and loot tables from XML text, a storehouse standing in an
// area, a row of ground wide enough for long searches, scripted uniform
// draws, and the walk of an idle step completed at once (the NPC put on the
// tile the step sent it to), so a test reads what each idle step started.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"

namespace work_test {

using mining::item::ItemInfo;

// Uniform draws handed out in order (0 once the script is used up).
struct Draws {
  std::deque<double> left;
  rt::Ref<rt::Function> fn() {
    return rt::fn([this]() -> double {
      if (left.empty()) return 0.0;
      const double v = left.front();
      left.pop_front();
      return v;
    });
  }
};

class WorkFixture : public job_test::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    for (const char* text : {"<item id='berry'/>", "<item id='nut'/>", "<item id='hide' weight='10'/>",
                             "<item id='copper'/>", "<item id='gem'/>"})
      ItemInfo::add(rt::make<ItemInfo>(model_test::view(text)));
  }

  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static int32_t count(const rt::Ref<mining::item::BaseInventory>& inv, const char* id) {
    return inv ? inv->getItemCount(item(id)) : 0;
  }

  // Flat ground: `width` columns of open air on rows 0..3 over ground on
  // row 4 (so NPCs stand on row 3), from column 0.
  static rt::Ref<job_test::Area> ground(int32_t width, const std::string& id = "yard") {
    std::vector<std::string> rows(4, std::string(width, ' '));
    rows.push_back(std::string(width, '#'));
    job_test::AsciiArea picture;
    picture.rows = std::move(rows);
    return picture.named(id).build();
  }

  // A storehouse of one tile whose left edge stands at tile (tx, ty).
  static rt::Ref<mining::structure::Storehouse> storehouse(const rt::Ref<job_test::Area>& area, int32_t tx,
                                                           int32_t ty) {
    auto info = objects_test::structureInfo(
        "<structure id='depot' type='storehouse' width='16' height='16' main='true'/>");
    auto s = rt::cast<mining::structure::Storehouse>(info->create(tx * 16, ty * 16));
    area->addStructure(s, nullptr);
    return s;
  }

  // The NPC moved to where the last "force_move_to" or "move_to" sent it, as
  // the end of the walk would; false when nothing was sent since `seen`.
  static bool arrive(const rt::Ref<job_test::NPC>& n, const job_test::Recorder& moves, size_t& seen) {
    if (moves.size() <= seen) return false;
    seen = moves.size();
    auto e = rt::as<orvexfl::events::ObjectEvent>(moves.events.back());
    auto p = e ? e->data.as<orvex::common::Node>() : nullptr;
    if (!p) return false;
    n->setPosition(p->x * 16, p->y * 16);
    return true;
  }

  // One life of a job in an area of its own: shown, `steps` idle steps and
  // frames (what `work` adds, with the NPC and its sprite), an away tick, and
  // then everything dropped at once, the area with it.
  void jobLife(const std::string& attrs, const std::string& idle, int steps = 4,
               const std::function<void(const rt::Ref<job_test::NPC>&, const rt::Ref<job_test::NPCRenderer>&)>&
                   work = {}) {
    auto a = ground(40, "census");
    storehouse(a, 30, 3);
    shown(a);
    auto n = place(define(attrs, idle), a, 5, 3);
    auto r = sprite(n);
    rt::Ref<job_test::DefaultNPCIdle> job = jobOf(n);
    ASSERT_TRUE(job);
    job->init(r);
    if (work) work(n, r);
    for (int i = 0; i < steps; ++i) {
      job->handleIdle(r);
      job->advanceFrame(r, 1);
      r->lerps::LerpSpriteBase::advanceFrame(1);
    }
    a->renderer = nullptr;
    tick(a, 1);
  }
  // That a job's lives leave nothing alive: a frame of the hub lets jobs
  // whose area is gone leave it before each count.
  void expectNoJobLeft(const std::function<void()>& life) {
    testsupport::expectNoLiveGrowth(life, 2, 3, [] {
      orvexfl::OrvexFL::enter_frame(nullptr);
      orvexfl::DeveloperConsole::clear();
    });
  }

  // Night, then death, as every working job lives them while shown: asleep
  // (no sleeping place) its step starts nothing and the NPC vanishes ("show"
  // 0); by day it wakes ("show" 1) and the step after works; dying it loses
  // its load, stays hidden and idle for 30 + 300 frames and comes back.
  void expectSleepAndRespawn(const rt::Ref<job_test::NPC>& n, const rt::Ref<job_test::NPCRenderer>& r) {
    rt::Ref<job_test::DefaultNPCIdle> job = jobOf(n);
    ASSERT_TRUE(job);
    job_test::Recorder shows(n, {"show"});
    job_test::Recorder moves(n, {"force_move_to", "move_to"});
    auto frames = [&r](int count) {
      for (int f = 0; f < count; ++f) r->lerps::LerpSpriteBase::advanceFrame(1);
    };
    auto shown = [&shows] {
      std::string s;
      for (const auto& e : shows.events)
        if (auto i = rt::as<orvexfl::events::IntEvent>(e)) s += std::to_string(i->value);
      return s;
    };
    app->game_time = 22;
    EXPECT_TRUE(job->handleIdle(r));
    frames(40);
    EXPECT_EQ(r->get_alpha(), 0);
    EXPECT_TRUE(job->handleIdle(r));
    EXPECT_EQ(moves.size(), 0u);
    app->game_time = 12;
    EXPECT_TRUE(job->handleIdle(r));
    frames(40);
    EXPECT_EQ(r->get_alpha(), 1);
    EXPECT_EQ(shown(), "01");
    n->inventory->addItems(item("hide"), 1);
    job->onDeath(r);
    frames(40);
    EXPECT_FALSE(n->inventory->hasItem());
    EXPECT_TRUE(job->handleIdle(r));
    EXPECT_EQ(moves.size(), 0u);
    frames(330);
    EXPECT_EQ(r->get_alpha(), 1);
    EXPECT_EQ(shown(), "0101");
  }

  // One tick of the NPC's area while nobody is there.
  static void tick(const rt::Ref<job_test::Area>& area, double delta) {
    area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), delta));
  }
};

}  // namespace work_test
