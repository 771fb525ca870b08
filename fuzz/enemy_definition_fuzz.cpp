// libFuzzer target: any bytes as the text of an "enemy" definition. Reading
// it must give a definition or throw a value, never crash; a definition read
// makes its enemy (or none, for a kind that makes no world object), answers
// capture lookups for a few powers and elements, and hands out its loot.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_enemy_definition_fuzz fuzz/corpus/enemy_definition -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Element.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<orvexfl::IXml> view(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 12)) return -1;
  rt::ClassInfo::resetAllStatics();
  for (const char* xml : {R"(<item id="pelt"/>)", R"(<item id="fang"/>)"}) mining::item::ItemInfo::loadItem(view(xml));
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  mining::world::Element::loadElement(fire);
  try {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Ref<rt::Xml> element = rt::Xml::parseElement(rt::String(text));
    if (!element) return 0;
    auto def = rt::make<mining::enemy::EnemyInfo>(
        rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(element, rt::String(""))));
    rt::Ref<mining::world::Object> made = def->create(rt::Dynamic(32), rt::Dynamic(48));
    if (auto enemy = rt::as<mining::enemy::Enemy>(made)) {
      (void)enemy->isHostile();
      (void)enemy->isBlocking(def);
      (void)enemy->modifyAttack(1 << 30, rt::Dynamic());
    }
    for (double power : {0.0, 0.5, 3.0, -7.0, 1e9})
      for (const auto& element : {rt::Ref<mining::world::Element>(), fire}) (void)def->getCapture(power, element);
    rt::Ref<mining::enemy::LootIterator> loot = def->getLoot(fire);
    for (int i = 0; i < 64 && loot->hasNext(); ++i) (void)loot->next();
  } catch (const rt::Throw&) {
  }
  // The enemy made names itself in its script variables ("this"), a cycle
  // the game's frame loop collects; the fuzzer collects after each input
  // instead, so the leak check sees only what nothing can free.
  rt::collectCycles();
  return 0;
}
