// One frame step of 300 fighters of the attack engine, each with two
// attacks resting on timers and a timer of its own; with "scripted" > 0
// that many also run a small onFrame script with their variables; with
// "idle_chain" 1 their idle plays once and restarts itself at its end (as a
// fighter's idle does), else it loops. Goal: at most 1.5 ms a frame with
// half of them scripted, and no allocation at all without scripts (counter
// "allocations_per_frame").
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <vector>

#include "ember/Parser.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace attackenginebench {

// A fighter whose animation names are made once.
class Fighter : public mining::enemy::AttackRenderer {
 public:
  RT_CLASS(Fighter)
  Fighter() = default;
  rt::Ref<mining::world::Object> self;
  rt::String getAnim(const rt::String& state) override {
    static const rt::String idle("b.idle"), walk("b.walk"), hit("b.hit"), other("b.attack");
    if (state.view() == "idle") return idle;
    if (state.view() == "walk") return walk;
    if (state.view() == "hit") return hit;
    return other;
  }
  bool isOwner() override { return true; }
  rt::Ref<mining::world::Object> getAttacker() override { return self; }
  rt::Ref<mining::world::Object> getAttackTarget(const rt::Ref<mining::enemy::Attack>&) override { return nullptr; }
};

}  // namespace attackenginebench

RT_REGISTER(attackenginebench::Fighter, "attackenginebench.Fighter", mining::enemy::AttackRenderer)
void attackenginebench::Fighter::__reflect(rt::ClassBuilder<Fighter>&) {}

namespace {

using attackenginebench::Fighter;

void BM_AttackEngineFrameOf300Fighters(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  platform::Lib::reset();
  platform::Lib::useManualTime(0);
  rt::ClassInfo::resetAllStatics();
  const int scripted = static_cast<int>(state.range(0));
  const bool chained = state.range(1) != 0;
  tiles::Tile::setTile(rt::String("bench_fighter"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_fighter'/>")));
  for (const char* name : {"b.idle", "b.walk", "b.hit", "b.attack"})
    tiles::TileAnimation::setAnimation(rt::String(name),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='2'/>")));
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  auto& parser = orvexfl::events::EventHandler::parser;
  if (!parser) parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> script = parser->parseString(rt::String("steps = steps + frames"), rt::String("bench"));
  auto defs = rt::Xml::parseElement(
      rt::String("<e><attack damage='2' range='1' cooldown='40'/>"
                 "<attack type='projectile' range='6' cooldown='90'/></e>"));
  std::vector<rt::Ref<Fighter>> fighters;
  for (int i = 0; i < 300; ++i) {
    auto f = rt::create<Fighter>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("bench_fighter"))), nullptr,
                                 mining::enemy::Attack::readAll(defs), 30, rt::String());
    f->self = rt::make<mining::world::Object>();
    f->self->set_area(area);
    f->loop = true;
    if (chained) f->playIdle();
    // Timers that keep running: the attacks' rest and a timer of the fighter's own.
    f->cooldowns->set(0, 1e12);
    f->cooldowns->set(1, 1e12);
    f->cooldowns->set(-1, 1e12);
    if (i < scripted) {
      f->onFrame = rt::Dynamic(script);
      f->vars = orvexfl::events::EventHandler::createVariables();
      f->vars->set(rt::String("steps"), rt::Dynamic(0.0));
    }
    fighters.push_back(f);
  }
  auto frame = [&fighters] {
    for (const auto& f : fighters) f->advanceFrame(1);
  };
  // Long enough for a chained idle to end and restart.
  for (int i = 0; i < 10; ++i) frame();
  if (chained)
    for (int i = 0; i < 40; ++i) frame();
  bench::require(state, fighters.front()->getCooldown(-1) < 1e12, "the timers did not run");
  if (chained) bench::require(state, fighters.front()->idlePlays > 1, "the idle did not restart itself");
  if (scripted > 0)
    bench::require(state, fighters.front()->vars->get(rt::String("steps")).toFloat() == 10,
                   "the onFrame script did not run");
  const int64_t before = bench::allocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const double perFrame =
      frames ? static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames) : 0;
  state.counters["allocations_per_frame"] = perFrame;
  if (scripted == 0) bench::require(state, perFrame == 0, "the frame step allocated without scripts");
  fighters.clear();
  platform::Lib::reset();
  rt::Trace::setFunction(previous);
}

BENCHMARK(BM_AttackEngineFrameOf300Fighters)
    ->Args({0, 0})
    ->Args({150, 0})
    ->Args({0, 1})
    ->ArgNames({"scripted", "idle_chain"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
