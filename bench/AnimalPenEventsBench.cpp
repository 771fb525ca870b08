// The crop events of a pen in a session: one frame of a pen of 20 animals
// whose maturity moves, each move heard by the animal's crop watcher while
// this game acts, built by class name as the watcher builds it, framed for
// the stream, then decoded, checked and executed as the receiving game
// handles it (goal: at most 0.05 ms of processor time a frame, the counter
// "ms_per_frame").
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchCrop.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::network::Server;

rt::Ref<orvexfl::XmlPath> view(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

void BM_AnimalPenCropEventsFrame(benchmark::State& state) {
  constexpr int32_t kAnimals = 20;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  // A game with a local player, as the session's receipt asks.
  auto app = rt::as<mining::Main>(mining::Main::__staticClass().createEmpty());
  orvexfl::Application::instance = app;
  app->player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  Server::registerAll();
  mining::structure::Structure::resetIds();

  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(view("<item id='egg' cost='1'/>")));
  mining::item::ItemInfo::add(
      rt::make<mining::item::ItemInfo>(view("<item id='calf' type='none' durability='60000'/>")));
  mining::item::CropInfo::loadCrop(view("<animal id='calf'><farmable item='egg' time='1'/></animal>"), true);
  auto coop = rt::make<mining::structure::StructureInfo>(view(
      "<structure id='barn' type='pen' width='320' height='32' animals='" + std::to_string(kAnimals) + "'/>"));
  mining::structure::StructureInfo::set(coop->id, coop);
  auto pen = rt::cast<mining::structure::Pen>(coop->create(0, 0));
  pen->__loadId(7);
  rt::Ref<mining::item::ItemInfo> calf = mining::item::ItemInfo::_get(rt::String("calf"));

  const auto users =
      rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{rt::String("ann"), rt::String("bob")});
  // The session's send: each event framed for the stream at once.
  std::vector<std::vector<uint8_t>> messages;
  auto send = rt::fn([&](rt::Ref<mining::network::event::NetworkEvent> e) {
    messages.emplace_back();
    Server::frame(e, users, 0, messages.back());
  });
  std::vector<rt::Ref<mining::item::Animal>> animals;
  std::vector<rt::Ref<mining::network::WatchCrop>> watchers;
  for (int32_t i = 0; i < kAnimals; ++i) {
    rt::Ref<mining::item::Animal> a = pen->getAnimal(i);
    // Half grown: its maturity moves both ways without reaching an end.
    a->setItem(rt::make<mining::item::Item>(calf, 30000, rt::String()));
    animals.push_back(a);
    watchers.push_back(rt::make<mining::network::WatchCrop>(pen, a, i, send));
  }
  bench::require(state, animals.back() && animals.back()->percent == 30000, "the pen has no animals");
  auto up = rt::make<orvexfl::events::IntEvent>(mining::item::CropSlot::UPDATE_PERCENT, 3);
  auto down = rt::make<orvexfl::events::IntEvent>(mining::item::CropSlot::UPDATE_PERCENT, -3);

  double seconds = 0;
  int64_t frames = 0, handled = 0;
  for (auto _ : state) {
    const double t0 = bench::threadSeconds();
    messages.clear();
    {
      // This game's own growth: each animal's watcher sends its change.
      orvexfl::transition::ActionKeyScope acting(true);
      const rt::Ref<rt::Event> change = (frames & 1) ? rt::Ref<rt::Event>(down) : rt::Ref<rt::Event>(up);
      for (const auto& a : animals) a->dispatchEvent(change);
    }
    // The receiving game takes each message.
    for (const auto& m : messages)
      if (Server::handleEvent(m.data(), m.size(), nullptr, users, -1)) ++handled;
    seconds += bench::threadSeconds() - t0;
    ++frames;
  }
  bench::require(state, handled == frames * kAnimals, "not every crop event was sent and executed");
  const int32_t expected = 30000 + ((frames & 1) ? 3 : 0);
  bool settled = true;
  for (const auto& a : animals) settled = settled && a->percent == expected;
  bench::require(state, settled, "an animal's maturity did not follow its events");
  state.counters["ms_per_frame"] = frames > 0 ? seconds * 1e3 / static_cast<double>(frames) : 0;
  for (const auto& w : watchers) w->stop();
  watchers.clear();
  animals.clear();
  pen = nullptr;
  orvexfl::Application::instance = nullptr;
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_AnimalPenCropEventsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
