// The game's data kinds: the loader's action map entry of every element
// name the data may hold.
#include "mining/Main.hpp"

#include "mining/ColorInfo.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/main/Internal.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skill.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/CompoundStructure.hpp"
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
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/TreeInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;
using main_detail::trace;
using main_detail::fn;
using main_detail::intValue;

namespace {

using Loader = std::function<void(const rt::Ref<rt::Xml>&, const String&)>;

// The lookup of a kind's "extends" base: the kind's own registry.
template <class R>
rt::Ref<rt::Function> getterOf(R (*lookup)(const String&)) {
  return fn([lookup](rt::Args a) { return Dynamic(lookup(rt::arg(a, 0).toStringOrNull())); }, 1);
}

rt::Ref<orvexfl::IXml> view(const rt::Ref<rt::Xml>& x, const String& path, const rt::Ref<rt::Function>& getter,
                            bool append = false) {
  return ModHandler::makeXML(x, path, Dynamic(getter), append ? Dynamic(true) : Dynamic());
}

rt::Ref<orvexfl::IXml> view2(const rt::Ref<rt::Xml>& x, const String& path, const rt::Ref<rt::Function>& getter) {
  return ModHandler::makeXML2(x, path, Dynamic(getter));
}

String idOf(const rt::Ref<orvexfl::IXml>& v) { return v->get(String("id")); }

// Logs a definition that could not be read: its kind, its id and the error.
void skipped(const char* kind, const rt::Ref<rt::Xml>& x) {
  const String id = x->get(String("id"));
  RT_TRACE(Dynamic(String(std::string("Skipped ") + kind + " " + (id.isNull() ? std::string("null") : id.std()) +
                          ": " + rt::currentExceptionValue().toString().std())));
}

// Kinds 1 to 7: a definition of the kind's class built from the merged view
// and registered by the object registry's own rule.
template <class Info>
Loader objectShape() {
  return [](const rt::Ref<rt::Xml>& x, const String& path) {
    world::ObjectInfo::loadInfo(rt::make<Info>(view(x, path, getterOf(&world::ObjectInfo::get))));
  };
}

void loadItemObject(const rt::Ref<rt::Xml>& x, const String&) {
  if (!world::ObjectInfo::info) return;
  if (auto entry = rt::as<world::ItemObjectInfo>(world::ObjectInfo::info->get(x->get(String("id")))))
    entry->loadAdditionalElement(x);
}

void loadCredits(const rt::Ref<rt::Xml>& x, const String&) {
  rt::Ref<rt::Xml> first = x->firstChild();
  if (!first) return;
  String text = orvex::common::Lang::escape(first->get_nodeValue());
  if (text.isNull() || text.length() == 0) return;
  int32_t time = 0;
  if (!intValue(x->get(String("time")), time)) time = 0;
  ui::Credits::addSegment(text, time, x->exists(String("title")) ? x->get(String("title")) : String());
}

void loadChat(const rt::Ref<rt::Xml>& x, const String&) {
  const String key = x->get(String("replace"));
  const String value = x->get(String("with"));
  if (!network::ChatWindow::replace) network::ChatWindow::replace = rt::make<rt::StringMap<String>>();
  if (network::ChatWindow::replace->exists(key)) trace("Overwrite Chat: " + key.std());
  network::ChatWindow::replace->set(key, value);
}

// "crop" and "animal": a definition from the merged view, its "extends"
// base looked up among the crops and animals.
Loader cropKind(bool isAnimal) {
  return [isAnimal](const rt::Ref<rt::Xml>& x, const String& path) {
    try {
      item::CropInfo::loadCrop(view(x, path, getterOf(&item::CropInfo::get)), isAnimal);
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      skipped(isAnimal ? "animal" : "crop", x);
    }
  };
}

// An NPC definition that cannot be read is logged with its id and skipped;
// the loading goes on.
Loader npcKind() {
  return [](const rt::Ref<rt::Xml>& x, const String& path) {
    try {
      world::ObjectInfo::loadInfo(rt::make<npc::NPCInfo>(view(x, path, getterOf(&world::ObjectInfo::get))));
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      skipped("npc", x);
    }
  };
}

struct Kind {
  const char* name;
  Loader load;
};

std::vector<Kind> kinds() {
  using namespace world;
  return {
      {"player", objectShape<PlayerInfo>()},
      {"enemy", objectShape<enemy::EnemyInfo>()},
      {"vehicle", objectShape<vehicle::VehicleInfo>()},
      {"tree", objectShape<TreeInfo>()},
      {"bush", objectShape<BushInfo>()},
      {"npc", npcKind()},
      {"object", objectShape<BasicObjectInfo>()},
      {"itemObject", loadItemObject},
      {"defaultFishing", [](const rt::Ref<rt::Xml>& x, const String&) { effects::Fishing::setDefault(Dynamic(x)); }},
      // A quest's "extends" names the quest whose texts it borrows (the
      // quest follows it itself), so quests are read as the element with its
      // data folder.
      {"quest",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         npc::Quest::loadQuest(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(x, path)));
       }},
      // A crop or animal that cannot be read is logged with its id and
      // skipped; the loading goes on.
      {"animal", cropKind(true)},
      {"crop", cropKind(false)},
      // A recipe may extend an earlier one: its view layers over the base
      // recipe's element.
      {"recipe",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         item::Recipe::addRecipe(rt::make<item::Recipe>(view(x, path, getterOf(&item::Recipe::get))));
       }},
      {"structure",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         const String id = x->get(String("id"));
         auto info = rt::make<structure::StructureInfo>(
             view(x, path, getterOf(&structure::StructureInfo::getStructure)));
         info->id = id;
         structure::StructureInfo::set(id, info);
       }},
      {"compound",
       [](const rt::Ref<rt::Xml>& x, const String&) {
         const String id = x->get(String("id"));
         structure::StructureInfo::set(id, rt::make<structure::CompoundStructure>(rt::Dynamic(x)));
       }},
      {"element",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         Element::loadElement(Element::fromXML(view(x, path, getterOf(&Element::get), true)));
       }},
      {"planet",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<Planet>(view(x, path, getterOf(&Planet::get)));
         Planet::set(p);
       }},
      {"system",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         auto p = rt::make<SolarSystem>(view(x, path, getterOf(&SolarSystem::get)));
         SolarSystem::set(p);
       }},
      {"skill", [](const rt::Ref<rt::Xml>& x, const String& path) { Skill::load(x, path, Dynamic()); }},
      {"difficultyMode", [](const rt::Ref<rt::Xml>& x, const String&) { DifficultyMode::load(x); }},
      {"bar", [](const rt::Ref<rt::Xml>& x, const String&) { ui::StatusBars::loadElement(x); }},
      // A broken area definition is logged with its id and skipped; the
      // loading goes on. (The new-game entries are the data loader's own
      // kind, `ModHandler.entries`; `Generate.loadPlayer` reads one.)
      {"area",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         try {
           rt::Ref<orvexfl::IXml> v = view2(x, path, getterOf(&Generate::get));
           if (idOf(v).isNull() || idOf(v).empty()) rt::throwString("no \"id\"");
           Generate::set(v);
         } catch (const rt::LimitExceeded&) {
           throw;
         } catch (...) {
           skipped("area", x);
         }
       }},
      {"dig",
       [](const rt::Ref<rt::Xml>& x, const String& path) { Area::setDig(view2(x, path, getterOf(&Area::_getDig))); }},
      {"ore",
       [](const rt::Ref<rt::Xml>& x, const String& path) { Area::setOre(view2(x, path, getterOf(&Area::getOre))); }},
      {"itemtype", [](const rt::Ref<rt::Xml>& x, const String&) { item::ItemCategory::load(x); }},
      {"item",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         // A broken definition is reported with its id and skipped; the rest
         // of the data goes on loading.
         try {
           item::ItemInfo::loadItem(view(x, path, getterOf(&item::ItemInfo::get)));
         } catch (const rt::Throw& t) {
           RT_TRACE(Dynamic(String("Failed to load item: ") + x->get(String("id")) + "\nError: " +
                            t.value().toString()));
         }
       }},
      {"familiar",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         familiar::FamiliarType::loadFamiliar(view2(x, path, getterOf(&familiar::FamiliarType::get)));
       }},
      {"scene", [](const rt::Ref<rt::Xml>& x, const String& path) { effects::Scene::loadScene(x, path); }},
      {"parallax",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         renderer::Parallax::loadParallax(view2(x, path, getterOf(&renderer::Parallax::get)));
       }},
      {"hitEffect",
       [](const rt::Ref<rt::Xml>& x, const String& path) {
         ObjectInfo::loadHitEffect(view2(x, path, getterOf(&ObjectInfo::getHitEffectById)));
       }},
      {"colors", [](const rt::Ref<rt::Xml>& x, const String&) { ColorInfo::load(x); }},
      {"offsets", [](const rt::Ref<rt::Xml>& x, const String&) { OffsetInfo::load(x); }},
      {"achievement", nullptr},
      {"credits", loadCredits},
      {"chat", loadChat},
  };
}

}  // namespace

const std::vector<const char*>& Main::dataKinds() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> v;
    for (const Kind& k : kinds()) v.push_back(k.name);
    return v;
  }();
  return names;
}

void Main::addActionEntries(const rt::Ref<rt::DynStringMap>& map) {
  if (!map) rt::throwString(rt::kNullObjectReference);
  // Scripts reach the generation statics as the variable "Generate".
  if (!orvexfl::adv::ModHandler::vars) orvexfl::adv::ModHandler::vars = rt::make<rt::DynStringMap>();
  orvexfl::adv::ModHandler::vars->set(String("Generate"), Dynamic(world::Generate::__staticClass().value()));
  for (Kind& k : kinds()) {
    Loader load = k.load;
    if (!load) {
      // "achievement": the keeper made at start-up, bound now.
      rt::Ref<MyAchievements> keeper = rt::as<MyAchievements>(orvexfl::achievement::Achievements::instance);
      load = [keeper](const rt::Ref<rt::Xml>& x, const String& path) {
        if (!keeper) rt::throwString("Cannot read \"achievement\": the game's achievements are not made yet");
        keeper->add(x, path);
      };
    }
    map->set(String(k.name), Dynamic(fn([load](rt::Args a) {
               rt::Ref<rt::Xml> x = rt::arg(a, 0).as<rt::Xml>();
               if (!x) rt::throwString(rt::kNullObjectReference);
               load(x, rt::arg(a, 1).toStringOrNull());
               return Dynamic();
             }, 2)));
  }
}

}  // namespace mining
