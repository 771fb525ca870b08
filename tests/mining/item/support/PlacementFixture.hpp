#pragma once
// A running game for the placement tests: the local player standing in an
// area drawn as rows of characters (AsciiArea: '#' front and back, '.' back
// only, 'F' front only, '~' water, 'g' grass, 'n' a "no_place" back wall,
// 'e' an "empty" front tile, 'X' closed to the player),
// structure definitions made from XML text, placement elements as views,
// and every warning text the rules show kept in order (`warned`).

#include <gtest/gtest.h>

#include "mining/Main.hpp"

#include <string>

#include "mining/item/Action.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace placementtest {

using Point = orvex::display::IPoint2D;

class PlacementFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::Main::installSkins();  // the windows' buttons take their looks from the skins
    player = local();
    mining::item::Action::warnings = rt::make<rt::DynArray>();
    mining::world::Area::setDig(view(R"(<dig id="grass" grass="true"/>)"));
  }
  void TearDown() override {
    mining::item::Action::warnings = nullptr;
    mining::world::BlueprintObject::builds = nullptr;
    if (area) area->renderer = nullptr;
    area = nullptr;
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<orvexfl::IXml> view(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/"));
  }

  // The legend of the placement pictures.
  static ascii_area::AsciiArea picture(std::vector<std::string> rows) {
    ascii_area::AsciiArea a;
    a.rows = std::move(rows);
    a.with('g', {"grass", nullptr});
    a.with('n', {nullptr, "no_place"});
    a.with('e', {"empty", nullptr});
    return a;
  }
  // Builds the area and stands the player in it at (0, 0). The area entered
  // before lets go of the view a test gave it, as TearDown does for the last.
  rt::Ref<mining::world::Area> enter(const ascii_area::AsciiArea& a) {
    if (area) area->renderer = nullptr;
    area = a.build();
    player->setPosition(0, 0);
    area->addObject(player);
    return area;
  }

  // A structure definition, registered under its id.
  static rt::Ref<mining::structure::StructureInfo> structure(const std::string& text) {
    auto info = rt::make<mining::structure::StructureInfo>(view(text));
    mining::structure::StructureInfo::set(info->id, info);
    return info;
  }
  // A building of the definition with its top-left tile at (tx, ty), in the area.
  rt::Ref<mining::structure::Structure> stand(const rt::Ref<mining::structure::StructureInfo>& info, int32_t tx,
                                              int32_t ty) {
    auto s = info->create(tx * 16, ty * 16 + info->height - 16);  // it stands on its bottom row
    area->__addStructure(s, false);
    return s;
  }
  // A standing blueprint of `info` whose base row is pixel (x, y).
  rt::Ref<mining::world::BlueprintObject> blueprint(const rt::Ref<mining::structure::StructureInfo>& info, int32_t x,
                                                   int32_t y) {
    auto b = rt::make<mining::world::BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), x, y);
    b->structure = info;
    b->_width = info->width;
    b->_height = info->height;
    b->health = 1;
    area->addObject(b);
    return b;
  }
  // An orbit area (definition element "orbit") with a planet whose orbit is
  // `height` rows high (none: no planet).
  rt::Ref<mining::world::Area> enterOrbit(const ascii_area::AsciiArea& a, int32_t height) {
    areatest::AreaFixture::defineArea("<orbit id=\"" + a.id + "\"/>");
    enter(a);
    if (height >= 0) {
      auto planet = rt::make<mining::world::Planet>(rt::EmptyTag{});
      planet->orbit = rt::make<mining::world::Orbit>(rt::EmptyTag{});
      planet->orbit->height = height;
      area->planet = planet;
    }
    return area;
  }

  static rt::Ref<rt::Object> text(const char* id) {
    return orvex::common::Lang::getText(rt::String("warning"), rt::String(id));
  }
  // The warnings shown, as the ids of section "warning" they are (or "?").
  static std::vector<std::string> warned() {
    std::vector<std::string> out;
    auto w = mining::item::Action::warnings;
    for (int32_t i = 0; w && i < w->length(); ++i) {
      std::string id = "?";
      for (const char* k : {"no_place", "structure_water", "plant_grass", "structure_underwater",
                            "structure_surface", "structure_tile", "structure_overlap", "plant_structure",
                            "place_rooms"})
        if (w->get(i).object() == text(k).get()) id = k;
      out.push_back(id);
    }
    return out;
  }
  static std::string where(const rt::Ref<Point>& p) {
    return p ? std::to_string(p->x) + "," + std::to_string(p->y) : "null";
  }

  rt::Ref<mining::Player> player;
  rt::Ref<mining::world::Area> area;
};

}  // namespace placementtest
