// Reloading the data: the registries emptied, resources and mod files found.
#include "mining/Main.hpp"

#include "mining/effects/Scene.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Iteration.hpp"
#include "mining/main/Internal.hpp"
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
#include "mining/Player.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Options.hpp"
#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/ByName.hpp"
#include "mining/ui/Settings.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace mining {

using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

rt::Ref<rt::Array<rt::Ref<rt::Function>>> Main::optionReaders;

void Main::applyOptionStatics(const rt::Ref<rt::Object>& data) {
  // Every option key of the record applies; a missing one puts its static back to its default.
  ui::Settings::readOptions(data, true);
  if (rt::Ref<rt::Array<rt::Ref<rt::Function>>> readers = optionReaders) {
    const Dynamic record(data);
    for (int32_t i = 0; i < readers->length(); ++i)
      if (rt::Ref<rt::Function> f = readers->get(i)) f->call(rt::Args(&record, 1));
  }
}

void Main::reload() {
  // 1: a session shares the definitions with its peers; no reload under it.
  if (network::Server::instance || network::Client::instance) return;
  // 2.
  AdvApp::reload();
  // 3: the running game comes back in the same place with the new definitions.
  rt::Ref<Player> p = rt::as<Player>(player);
  rt::Ref<world::Area> area;
  if (p) area = rt::as<world::Area>(p->vehicle ? p->vehicle->get_area() : p->get_area());
  if (p && area) {
    rt::Ref<rt::DynStringMap> remote = remotePlayers;
    if (p->areas) p->areas->destroy(p);
    exitGame();
    rt::Ref<rt::io::Bytes> bytes = makeSave(Dynamic(p), remote, area);
    loadData(bytes, Dynamic(), Dynamic(), Dynamic());
    return;
  }
  // 4.
  AdvApp::closeWindows(nullptr);
}

void Main::resetAll() {
  // 1.
  if (AdvApp::settings) AdvApp::settings->clear();
  if (AdvApp::_saves) AdvApp::_saves->clear();
  AdvApp::saves = rt::make<rt::DynStringMap>();
  // 2: every setting from the empty store. The option statics and the
  // difficulty go back to their start values too, as on a first start.
  rt::Ref<rt::Object> record = AdvApp::settings ? rt::Ref<rt::Object>(AdvApp::settings->data) : nullptr;
  ui::Options::updateSettings();
  applyOptionStatics(record);
  DifficultyMode::current = nullptr;
  if (controls::Controller::instance && controls::Controller::instance->handler)
    controls::Controller::instance->handler->updateSettings();
  if (orvexfl::achievement::Achievements::instance) orvexfl::achievement::Achievements::instance->updateSettings();
  orvexfl::adv::sound::SoundManager::updateSettings();
  // 3.
  network::CloudSaves::logout();
  // 4.
  ModHandler::reloadData();
  if (DifficultyMode::current == nullptr) DifficultyMode::current = DifficultyMode::DEFAULT;
  if (rt::Ref<Main> m = current()) m->reload();
}

void Main::resetEntries() {
  // 1-3: achievements, credits, object definitions (with the built-in blueprint).
  if (auto keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance)) keeper->reset();
  ui::Credits::reset();
  world::ObjectInfo::reset();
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
  // The reset puts the built-in default mode back itself.
  DifficultyMode::reset();
  // 6.
  world::SolarSystem::reset();
  ui::MyFormattedText::reset();
  network::ChatWindow::replace = rt::make<rt::StringMap<String>>();
  // Only ever set by a load: without this a default or a colour that a mod
  // gave would outlive the mod being switched off.
  effects::Fishing::setDefault(Dynamic());
  ui::StatusBars::fuelColor = 0;
}

String Main::getResource(const String& folder, const String& path, bool check) {
  return AdvApp::getResource(folder, path, check);
}

Dynamic Main::getModFile(const Dynamic& entries) {
  if (entries.isNull()) return Dynamic();
  // The entries may be a script's list of records, walked as a script walks it.
  for (Dynamic it = rt::Reflect::iterator(entries); Iteration::hasNext(it);) {
    const Dynamic e = Iteration::next(it);
    if (!e.isNull() && rt::ByName::scriptField(e, rt::Atom("fileName")).toStringOrNull() == String("mod.xml")) return e;
  }
  return Dynamic();
}

}  // namespace mining
