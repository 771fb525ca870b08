#pragma once
// A fixture for the structure, slot and crop watchers: a send operation that
// serialises and keeps what it is given, structures made from definition
// text, and the list of what a watcher sent, the built events by code and the
// events not built yet by kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace nettest {

class WatcherFixture : public model_test::ModelFixture {
 public:
  void SetUp() override {
    ModelFixture::SetUp();
    mining::structure::Structure::resetIds();
    area = rt::make<mining::world::Area>(rt::String(), -1);
    for (const char* text : {"<item id='ore'/>", "<item id='bar'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    send = rt::fn([this](rt::Ref<mining::network::event::NetworkEvent> e) {
      auto out = rt::make<rt::io::BytesOutput>();
      e->write(out, {});
      sent.push_back(e);
    });
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    area = nullptr;
    ModelFixture::TearDown();
  }
  template <class T = mining::structure::Structure>
  static rt::Ref<T> make(const std::string& xml, int32_t x = 0, int32_t y = 0) {
    return rt::cast<T>(objects_test::structureInfo(xml)->create(x, y));
  }
  static rt::Ref<mining::item::ItemInfo> item(const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); }
  // The built events' codes, then the kinds kept in `unbuilt`.
  std::vector<std::string> kinds(const rt::Ref<rt::Array<rt::Ref<mining::network::UnbuiltEvent>>>& unbuilt) const {
    std::vector<std::string> out;
    for (const auto& e : sent) out.push_back(std::to_string(e->getCode()));
    for (const auto& u : unbuilt->items()) out.push_back(u->kind.std());
    return out;
  }
  // The text form of the values of unbuilt event i, after the structure.
  static std::vector<std::string> values(const rt::Ref<rt::Array<rt::Ref<mining::network::UnbuiltEvent>>>& unbuilt,
                                         int32_t i, int32_t skip = 1) {
    std::vector<std::string> out;
    const auto& v = unbuilt->get(i)->values->items();
    for (size_t k = static_cast<size_t>(skip); k < v.size(); ++k) out.push_back(v[k].toString().std());
    return out;
  }

  rt::Ref<mining::world::Area> area;
  rt::Ref<rt::Function> send;
  std::vector<rt::Ref<mining::network::event::NetworkEvent>> sent;
};

}  // namespace nettest
