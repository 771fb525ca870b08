#include "mining/ui/FarmWindow.hpp"

#include <cmath>
#include <utility>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/world/TickUnits.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<FarmWindow>>> FarmWindow::opened;

FarmWindow::FarmWindow(const rt::Dynamic& p, const rt::Dynamic& f, const rt::Dynamic& l) : player(p), farm(f), layer(l) {
  items = rt::make<item::CompositeFarmItems>(f.as<rt::Object>());
  items->init();
  if (opened) opened->push(rt::Ref<FarmWindow>(this));
}

int32_t FarmWindow::collect(int32_t row) {
  if (!items) return 0;
  rt::Ref<item::CompositeFarmItem> r = items->order->get(row);
  return r ? r->collect(player.as<rt::Object>(), true) : 0;
}

int32_t FarmWindow::collectAll() {
  if (!items) return 0;
  int64_t total = 0;
  for (int32_t k = 0; k < items->order->length(); ++k)
    if (rt::Ref<item::CompositeFarmItem> r = items->order->get(k)) total += r->collect(player.as<rt::Object>(), false);
  if (total == 0) {
    using orvex::common::Lang;
    static const rt::String kWarning("warning"), kGrowing("growing");
    orvexfl::adv::sound::Sound::play(kWarning);
    if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
      rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(kWarning, kGrowing), 0xFF2222);
  }
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void FarmWindow::step(double delta) {
  structure::FarmBaseInterface* face = structure::FarmBaseInterface::of(farm.as<rt::Object>());
  if (!face || closed) return;
  if (network::Client::instance || network::Server::instance) {
    face->handleTick(0);
    return;
  }
  if (!(delta > 0)) return;
  face->handleTick(world::TickUnits::take(delta, partial));
}

void FarmWindow::close() {
  if (closed) return;
  closed = true;
  if (items) items->destroy();
  items = nullptr;
  rt::Ref<FarmWindow> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::FarmWindow, "com.tamsinvoll.mining.ui.FarmWindow", platform::display::Sprite)
void mining::ui::FarmWindow::__reflect(rt::ClassBuilder<FarmWindow>& b) {
  using T = FarmWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic>(rt::opt(rt::Dynamic()))
      .field("player", &T::player)
      .field("farm", &T::farm)
      .field("layer", &T::layer)
      .field("bg", &T::bg)
      .field("items", &T::items)
      .field("partial", &T::partial)
      .field("closed", &T::closed)
      .field("onClose", &T::onClose)
      .method("collect", &T::collect)
      .method("collectAll", &T::collectAll)
      .method("step", &T::step)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
