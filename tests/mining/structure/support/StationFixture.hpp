/*
 * Gives each test five bare item definitions and a new area that doesn't loop, then lets it build
 * recipes and structures from XML strings. `make` never touches the area, so a test places the
 * structure there itself before `tick`, which passes time by dispatching an event on that area.
 */
#pragma once
// Fuel-holder and station tests: item definitions, recipes made from XML
// text (registered), station definitions, an area to place them in, its
// tick, and the stations' art from the core data (their animation ids).

#include <gtest/gtest.h>

#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/Client.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/FloatEvent.hpp"

namespace station_test {

class StationFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    mining::structure::Structure::resetIds();
    area = rt::make<mining::world::Area>(rt::String(), -1);
    for (const char* text : {"<item id='peat'/>", "<item id='resin'/>", "<item id='ore'/>", "<item id='bar'/>",
                             "<item id='grain'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    // Let go before the base teardown, so this reference doesn't keep the area alive through the
    // base's own cleanup.
    area = nullptr;
    ModelFixture::TearDown();
  }
  static void loadArt() { structuretest::loadTiles("stations.png", "stations.xml", 32, 32); }
  // The recipe is already registered when it is returned, so a caller that only needs it to exist
  // can ignore the result.
  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    auto r = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
    mining::item::Recipe::addRecipe(r);
    return r;
  }
  static rt::Ref<mining::item::ItemInfo> item(const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); }
  template <class T>
  static rt::Ref<T> make(const std::string& xml, int32_t x = 0, int32_t y = 0) {
    // The XML decides which class is created, so T must name that class or a base of it.
    return rt::cast<T>(objects_test::structureInfo(xml)->create(x, y));
  }
  void tick(double units) {
    // Sent to the area rather than to a structure; `units` travels unchanged as the event's value.
    area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units));
  }

  rt::Ref<mining::world::Area> area;
};

}  // namespace station_test
