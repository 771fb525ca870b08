#include "mining/ui/ChangeEquipment.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ChangeEquipment>>> ChangeEquipment::opened;

ChangeEquipment::ChangeEquipment(const rt::Dynamic& player, const rt::Dynamic& layer, const rt::Dynamic& title,
                                 const rt::Dynamic& craftTitle, const rt::Dynamic& recipes, const rt::Dynamic& xml)
    : player(player), layer(layer), title(title), craftTitle(craftTitle), recipes(recipes), xml(xml) {
  if (opened) opened->push(rt::Ref<ChangeEquipment>(this));
}

void ChangeEquipment::close() {
  rt::Ref<ChangeEquipment> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ChangeEquipment, "com.tamsinvoll.mining.ui.ChangeEquipment", platform::display::Sprite)
void mining::ui::ChangeEquipment::__reflect(rt::ClassBuilder<ChangeEquipment>& b) {
  using T = ChangeEquipment;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("player", &T::player)
      .field("layer", &T::layer)
      .field("title", &T::title)
      .field("craftTitle", &T::craftTitle)
      .field("recipes", &T::recipes)
      .field("xml", &T::xml)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
