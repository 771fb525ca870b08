#pragma once
// Shared pieces of the inventory tests: a running game (breakage notices are
// tooltips, which need the application), item definitions from inline XML,
// the trace captured, and a log of the "item_added" events an inventory
// dispatches, one line each: "id count delta value name rename".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace inventory_test {

class InventoryFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    model_test::traces().clear();
    previous = rt::Trace::setFunction(&model_test::captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous);
    MainFixture::TearDown();
  }

  static rt::Ref<mining::item::ItemInfo> def(const std::string& xml) {
    rt::Ref<orvexfl::XmlPath> v = model_test::view(xml);
    mining::item::ItemInfo::loadItem(v);
    return mining::item::ItemInfo::_get(v->get(rt::String("id")));
  }
  static size_t traced(const std::string& text) {
    size_t n = 0;
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  static std::string str(const rt::String& s) { return s.isNull() ? "-" : s.std(); }

  // Records every "item_added" of the inventory into `events`.
  void watch(const rt::Ref<mining::item::BaseInventory>& inv) {
    inv->addEventListener(mining::item::ItemEvent::ITEM_ADDED, rt::fn([this](rt::Ref<rt::Event> e) {
      auto ie = rt::cast<mining::item::ItemEvent>(e);
      events.push_back(str(ie->item ? ie->item->id : rt::String()) + " " + std::to_string(ie->count) + " " +
                       std::to_string(ie->delta) + " " + std::to_string(ie->value) + " " + str(ie->name) + " " +
                       str(ie->rename));
    }));
  }

  rt::TraceFn previous = nullptr;
  std::vector<std::string> events;
};

}  // namespace inventory_test
