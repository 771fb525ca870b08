#pragma once
// Farms, crops and their rows in a running game with a local player: crop
// and item definitions made from XML text, a scripted source for the ripe
// picks, crops planted in the area "field", and `TestPen`, a slot-holding
// upgrade of farms standing in for the animal pen (its slots are plain
// growth slots of the crops it is given; it attaches to the farms its
// definition's "attachFarm" names and ticks with the area).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/IFarmUpgrade.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/network/Client.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Function.hpp"

namespace farmtest {

class TestPen : public mining::structure::FarmBase, public mining::structure::IFarmUpgrade {
 public:
  RT_CLASS(TestPen)
  TestPen() = default;
  TestPen(rt::Ref<mining::structure::StructureInfo> info, int32_t x, int32_t y) { construct(std::move(info), x, y); }
  explicit TestPen(rt::EmptyTag) : FarmBase(rt::EmptyTag{}) {}

  // Slots it owns, one per crop given.
  std::vector<rt::Ref<mining::item::CropSlot>> own;
  int32_t ticks = 0;
  void grow(const rt::Ref<mining::item::CropInfo>& crop) {
    auto slot = rt::make<mining::item::CropSlot>(rt::Ref<Structure>(this));
    slot->changeCrop(crop);
    own.push_back(slot);
    addSlot(slot);
  }
  void handleTick(int32_t n) override {
    ++ticks;
    FarmBase::handleTick(n);
  }
  void addFarm(const rt::Ref<mining::structure::Farm>& farm) override {
    if (farm && farm->infoId() == attr("attachFarm")) farm->addUpgrade(rt::Ref<Structure>(this));
  }
  rt::Ref<rt::StringMap<bool>> farms() {
    auto m = rt::make<rt::StringMap<bool>>();
    if (!attr("attachFarm").isNull()) m->set(attr("attachFarm"), true);
    return m;
  }
  void addedToArea(const rt::Ref<rt::Object>& a, bool built) override {
    FarmBase::addedToArea(a, built);
    mining::structure::Farm::flagFarms(a, farms());
  }
  void removedFromArea(const rt::Ref<rt::Object>& a) override {
    FarmBase::removedFromArea(a);
    mining::structure::Farm::flagFarms(a, farms());
  }
};

class FarmFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    model_test::traces().clear();
    previous_ = rt::Trace::setFunction(&model_test::captureTrace);
    mining::structure::Structure::resetIds();
    // Noon: every product grows.
    app->game_time = 12;
    mining::item::CropSlot::clock = rt::fn([]() { return 12.0; });
    me = local();
    auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    members->push(rt::make<mining::item::Inventory>());
    me->storehouseInventory = rt::make<mining::item::CompoundInventory>(members);
    // One scripted source for the ripe picks and the harvest counts.
    mining::structure::FarmBase::random = random.function();
    mining::item::FarmInfo::random = mining::structure::FarmBase::random;
    for (const char* text : {"<item id='wheat' cost='2'/>", "<item id='berry' cost='3'/>",
                             "<item id='egg' cost='4'/>", "<item id='straw' cost='1'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    // Wheat: one product (1 unit = 200 ticks); berries: two products; a
    // crop whose product has no item definition.
    crop("<crop id='wheat' attachFarm='barn' width='32' height='32'>"
         "<farmable item='wheat' time='1' min='1' max='3'/></crop>");
    crop("<crop id='berries' width='32' height='32'><attachFarm id='barn'/><attachFarm id='shed'/>"
         "<farmable item='berry' time='2' min='2' max='2'/><farmable item='straw' time='1'/></crop>");
    crop("<crop id='ghost' attachFarm='barn'><farmable item='mist' time='1'/></crop>");
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    me = nullptr;
    rt::Trace::setFunction(previous_);
    LocalPlayerFixture::TearDown();
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // Registers a crop made from XML text. The game's own data, loaded at the
  // start, has crops of some of these ids (and their seeds): a second
  // definition of an id wins the crop registry but leaves the first one
  // building the structure, so the one made here is put in as the builder
  // too, and records read by structure id make the fixture's crop.
  static void crop(const std::string& xml) {
    rt::Ref<orvexfl::XmlPath> view = model_test::view(xml);
    mining::item::CropInfo::loadCrop(view, false);
    const rt::String id = view->get(rt::String("id"));
    rt::Ref<mining::item::CropInfo> made = mining::item::CropInfo::_get(id);
    if (mining::structure::StructureInfo::_get(id).get() != static_cast<rt::Object*>(made.get()))
      mining::structure::StructureInfo::set(id, made);
  }
  static rt::Ref<mining::item::CropInfo> cropInfo(const char* id) { return mining::item::CropInfo::_get(rt::String(id)); }
  static rt::Ref<mining::item::ItemInfo> item(const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); }

  // A crop of the definition at x, not in an area.
  static rt::Ref<mining::structure::Crop> crop(const char* id, int32_t x) {
    return rt::cast<mining::structure::Crop>(cropInfo(id)->createCrop(x, 0));
  }
  // The same planted in the field.
  rt::Ref<mining::structure::Crop> plant(const char* id, int32_t x) {
    rt::Ref<mining::structure::Crop> c = crop(id, x);
    field->addStructure(c, nullptr);
    return c;
  }
  static rt::Ref<mining::structure::Farm> farm(const std::string& attrs = "", const char* id = "barn") {
    auto info = objects_test::structureInfo(std::string("<structure id='") + id +
                                            "' type='farm' width='32' height='48' " + attrs + "/>");
    return rt::cast<mining::structure::Farm>(info->create(0, 0));
  }
  rt::Ref<mining::structure::Farm> placeFarm(const std::string& attrs = "", int32_t x = 0) {
    rt::Ref<mining::structure::Farm> f = farm(attrs);
    f->xPos = x;
    field->addStructure(f, nullptr);
    return f;
  }
  rt::Ref<TestPen> pen(const std::string& attrs = "attachFarm='barn'", int32_t x = 800) {
    auto info = objects_test::structureInfo("<structure id='test_pen' width='32' height='32' " + attrs + "/>");
    return rt::create<TestPen>(info, x, 0);
  }
  void tick(double units) { field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }
  // Grows every product of the slot to ripe.
  static void ripen(const rt::Ref<mining::item::CropSlot>& slot) {
    for (int32_t k = 0; k < slot->items->length(); ++k) slot->items->get(k)->growth = 0;
  }

  structuretest::ScriptedRandom random;
  rt::Ref<mining::Player> me;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace farmtest
