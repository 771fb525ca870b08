#include "mining/ui/SolarSystemNav.hpp"

#include <utility>

#include "mining/world/Planet.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::WeakRef<SolarSystemNav> SolarSystemNav::open_;

SolarSystemNav::SolarSystemNav(const rt::Ref<rt::Object>& container, const rt::Ref<world::SolarSystem>& system,
                               const rt::Ref<rt::Function>& selectPlanet, const rt::Ref<rt::Function>& acceptPlanet)
    : container(container), system(system), selectPlanet(selectPlanet), acceptPlanet(acceptPlanet) {
  open_ = rt::WeakRef<SolarSystemNav>(rt::Ref<SolarSystemNav>(this));
}

void SolarSystemNav::pick(const rt::Ref<world::PlanetData>& entry) {
  if (!entry) return;
  if (!acceptPlanet) {
    select(entry);
    return;
  }
  rt::Ref<SolarSystemNav> self(this);
  auto later = rt::fn([self, entry]() { self->select(entry); });
  if (acceptPlanet->call(rt::Args({rt::Dynamic(entry), rt::Dynamic(later)})).toBool()) select(entry);
}

void SolarSystemNav::select(const rt::Ref<world::PlanetData>& entry) {
  rt::Ref<SolarSystemNav> keep(this);
  if (selectPlanet && entry) {
    rt::Ref<rt::Function> answer = selectPlanet;
    const rt::Dynamic planet(entry->planet), xml(entry->xml);
    onClose = rt::fn([answer, planet, xml]() { answer->call(rt::Args({planet, xml})); });
  }
  close();
}

void SolarSystemNav::close() {
  rt::Ref<SolarSystemNav> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (open_.lock() == keep) open_ = rt::WeakRef<SolarSystemNav>();
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

bool SolarSystemNav::isOpen() {
  rt::Ref<SolarSystemNav> nav = open_.lock();
  return nav && nav->get_parent();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SolarSystemNav, "com.tamsinvoll.mining.ui.SolarSystemNav", platform::display::Sprite)
void mining::ui::SolarSystemNav::__reflect(rt::ClassBuilder<SolarSystemNav>& b) {
  using C = SolarSystemNav;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<world::SolarSystem>, rt::Ref<rt::Function>, rt::Ref<rt::Function>>()
      .field("container", &C::container)
      .field("system", &C::system)
      .field("selectPlanet", &C::selectPlanet)
      .field("acceptPlanet", &C::acceptPlanet)
      .field("onClose", &C::onClose)
      .method("pick", &C::pick)
      .method("select", &C::select)
      .method("close", &C::close)
      .staticMethod("isOpen", &C::isOpen);
}
