// Kitchens: the open and closed animation sets and the completion sound.

#include "mining/structure/Kitchen.hpp"

#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::structure {

Kitchen::Kitchen(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Kitchen::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  Smelter::construct(std::move(i), x, y);
  playerEntered = false;
}

// The flag has to be set before updateAnim, which asks getAnimation for the id and so would still
// get the ".close" form. onOut keeps the same order.
void Kitchen::onOver(const rt::Ref<rt::Object>& player) {
  Smelter::onOver(player);
  playerEntered = true;
  updateAnim();
}

void Kitchen::onOut(const rt::Ref<rt::Object>& player) {
  Smelter::onOut(player);
  playerEntered = false;
  updateAnim();
}

// With animation="oven" and openable="true", a running kitchen with a player at it gives
// "oven.open.on"; without the openable attribute it gives "oven.on". A missing animation attribute
// counts as empty text, so the id then begins with the dot.
rt::String Kitchen::getAnimation() {
  static const rt::String kOpenable("openable"), kTrue("true");
  const rt::String base = attr("animation");
  std::string id = base.isNull() ? std::string() : base.std();
  if (attr("openable") == kTrue) id += playerEntered ? ".open" : ".close";
  id += isRunning() ? ".on" : ".off";
  return rt::String(id);
}

// The definition's own "sfx" attribute wins whenever it is present; otherwise the sound is looked
// up under the key "kitchen". The smelter's version is not called, so nothing else of it happens
// here.
void Kitchen::completeAnim() {
  static const rt::String kKitchen("kitchen");
  const rt::String sfx = attr("sfx");
  playOnce(!sfx.isNull() ? sfx
                         : orvexfl::adv::sound::Sound::resolve(nullptr, info ? rt::Dynamic(info->xml) : rt::Dynamic(),
                                                               kKitchen));
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Kitchen, "com.tamsinvoll.mining.structure.Kitchen", mining::structure::Smelter)
void mining::structure::Kitchen::__reflect(rt::ClassBuilder<mining::structure::Kitchen>& b) {
  using K = mining::structure::Kitchen;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("playerEntered", &K::playerEntered)
      .method("onOver", &K::onOver)
      .method("onOut", &K::onOut)
      .method("getAnimation", &K::getAnimation)
      .method("completeAnim", &K::completeAnim);
}
