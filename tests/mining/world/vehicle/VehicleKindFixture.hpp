#pragma once
// The running game for the vehicle kinds' tests: the local player and a
// remote one, vehicle definitions made from XML text, cell maps drawn as
// ASCII rows (with 'E' a front tile named "empty" and 'e' that tile over a
// back wall), and a rider seated without the mounting steps (the kinds'
// rules only ask who rides).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "orvex/common/Lang.hpp"

namespace vehicle_kinds_test {

class VehicleKindFixture : public playertest::LocalPlayerFixture {
 protected:
  // A vehicle definition "<vehicle id='kind' ATTRS>INNER</vehicle>".
  static rt::Ref<mining::world::vehicle::VehicleInfo> definition(const std::string& attrs = "",
                                                                  const std::string& inner = "") {
    return rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='kind' " + attrs + ">" + inner + "</vehicle>")),
        rt::String("data/core/")));
  }
  template <class Kind>
  static rt::Ref<Kind> make(const std::string& attrs = "", int32_t x = 0, int32_t y = 0) {
    return rt::make<Kind>(definition(attrs), x, y);
  }

  // An area of the rows (row 0 at the top) with the water level given
  // (none: no open sea).
  static rt::Ref<mining::world::Area> cells(const std::vector<std::string>& rows, int32_t waterLevel = 1000) {
    ascii_area::AsciiArea map{rows};
    map.with('E', {"empty", nullptr}).with('e', {"empty", "stone"}).water(waterLevel);
    return map.build();
  }

  // Puts the object at (x, y) into the area.
  static void place(const rt::Ref<mining::world::Object>& v, const rt::Ref<mining::world::Area>& a,
                    int32_t x, int32_t y) {
    v->setPosition(x, y, true);
    a->addObject(v);
  }

  // Who rides: 'l' the local player, 'r' a remote player, '-' nobody.
  void seat(const rt::Ref<mining::world::vehicle::Vehicle>& v, char who) {
    if (who == 'l') v->player = localRider();
    else if (who == 'r') v->player = remoteRider();
    else v->player = nullptr;
  }
  rt::Ref<mining::Player> localRider() {
    if (!local_) local_ = local();
    return local_;
  }
  rt::Ref<mining::Player> remoteRider() {
    if (!remote_) remote_ = remote();
    return remote_;
  }

  // A scripted object of a definition "thing" with the attributes given.
  static rt::Ref<mining::world::BasicObject> thing(const std::string& attrs = "") {
    auto d = rt::make<mining::world::BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<object id='thing' " + attrs + "/>")), rt::String("data/core/")));
    return rt::as<mining::world::BasicObject>(d->create(rt::Dynamic(0), rt::Dynamic(0)));
  }

  // An item lying in the world, of the item element given.
  static rt::Ref<mining::world::ItemObject> item(const std::string& element, int32_t x = 0, int32_t y = 0) {
    auto e = rt::Xml::parseElement(rt::String(element));
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(e, rt::String("data/core/")));
    auto d = mining::world::ObjectInfo::_get(e->get(rt::String("id")));
    return d ? rt::as<mining::world::ItemObject>(d->create(rt::Dynamic(x), rt::Dynamic(y))) : nullptr;
  }

  // The object's sprite, made on first use.
  static rt::Ref<lerps::LerpSpriteBase> sprite(mining::world::BaseObject& o) { return o.getRenderer(); }

  // Gives the object a sprite shown fully transparent.
  static void hide(mining::world::BaseObject& o) {
    o.renderer = rt::make<lerps::LerpSpriteFL>();
    o.renderer->set_alpha(0);
  }

  static rt::Ref<orvex::common::mutables::Mutable> text(const char* section, const char* id) {
    return orvex::common::Lang::getText(rt::String(section), rt::String(id));
  }
  // Whether the vehicle shows a hint with that text.
  static bool shows(const rt::Ref<mining::world::vehicle::Vehicle>& v, const char* section, const char* id) {
    auto hint = rt::as<mining::ui::KeyTooltip>(v->tooltip);
    return hint && hint->message.get() == text(section, id).get();
  }

  void TearDown() override {
    local_ = nullptr;
    remote_ = nullptr;
    LocalPlayerFixture::TearDown();
  }

 private:
  rt::Ref<mining::Player> local_;
  rt::Ref<mining::Player> remote_;
};

}  // namespace vehicle_kinds_test
