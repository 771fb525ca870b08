// Reloading the data: the registries emptied, resources and mod files found.
#include "mining/Main.hpp"

#include "mining/effects/Scene.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Iteration.hpp"
#include "mining/MainInternal.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/Skill.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace mining {

using orvexfl::adv::AdvApp;
using rt::Dynamic;
using rt::String;

// Empties the registries one after another and puts back the built-in content some of them need.
// Achievements are reset only when the current instance is a MyAchievements.
void Main::resetEntries() {
  // 1-3: achievements, credits, object definitions (with the built-in blueprint).
  if (auto keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance)) keeper->reset();
  ui::Credits::reset();
  world::ObjectInfo::reset();
  // Loaded after the reset above, so that the reset cannot take the built-in blueprint away again.
  world::ObjectInfo::loadInfo(rt::make<world::BlueprintInfo>());
  // 4.
  ColorInfo::reset();
  OffsetInfo::reset();
  npc::Quest::reset();
  item::CropInfo::reset();
  item::Recipe::reset();
  structure::StructureInfo::reset();
  renderer::Parallax::reset();
  world::Element::reset();
  ui::StatusBars::reset();
  Skill::reset();
  world::Generate::reset();
  // 5.
  world::Area::reset();
  item::ItemInfo::reset();
  item::ItemCategory::reset();
  familiar::FamiliarType::reset();
  effects::Scene::reset();
  world::Planet::reset();
  DifficultyMode::reset();
  // Follows its own reset at once, so the registry is not left as the reset leaves it; the null
  // argument means no data record is passed in.
  DifficultyMode::load(nullptr);
  // 6.
  world::SolarSystem::reset();
  // A fresh map is assigned instead of clearing the old one, so code still holding the old map
  // sees no change and replace is not null afterwards.
  network::ChatWindow::replace = rt::make<rt::StringMap<String>>();
}

String Main::getResource(const String& folder, const String& path, bool check) {
  return AdvApp::getResource(folder, path, check);
}

// Returns the first record whose fileName is exactly "mod.xml". In a list of "a.png", "mod.xml",
// "mod.xml" that is the second record; "sub/mod.xml" would not match. A null list, or one without
// a match, gives a null Dynamic.
Dynamic Main::getModFile(const Dynamic& entries) {
  if (entries.isNull()) return Dynamic();
  // The entries may be a script's list of records, walked as a script walks it.
  for (Dynamic it = rt::Reflect::iterator(entries); Iteration::hasNext(it);) {
    // Taken once per turn and kept in a local, because each call to next moves the iterator on.
    const Dynamic e = Iteration::next(it);
    // Null records are stepped over, and a record without a fileName compares unequal, so neither
    // ends the search.
    if (!e.isNull() && rt::ByName::scriptField(e, rt::Atom("fileName")).toStringOrNull() == String("mod.xml")) return e;
  }
  return Dynamic();
}

}  // namespace mining
