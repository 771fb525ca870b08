#pragma once
// The dressed local player of EquipFixture for the character panel, bars
// and statistics tests: the stats and item texts, the bars' art (with the
// panel bar's frame "bar_fuel"), icon tiles
// "sword", "gem" and "stone" (cells of hud_tiles.png), a status-bar
// definition for "power", and helpers that put a sprite on the stage, read
// a text sprite's text and its colour.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"

namespace paneltest {

class PanelFixture : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    for (const char* f : {"items.xml", "panel.xml"}) loadTexts(f);
    bartest::loadBarArt();
    const std::string ui = std::string(CRAGMERE_SOURCE_DIR) + "/data/ui/";
    bartest::loadSheet(ui, "bar_fuel.png", 62, 5);
    bartest::loadTiles(ui + "bar_fuel.xml");
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + "hud_tiles.png"),
                               rt::Xml::parseElement(rt::String("<tilesheet width='16' height='16'/>")),
                               rt::String(folder));
    int x = 14;
    for (const char* id : {"sword", "gem", "stone"}) {
      tiles::Tile::setTile(rt::String(id), rt::String(folder),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id +
                                                            "' sheet='hud_tiles.png' x='" + std::to_string(x++) +
                                                            "' y='0'/>")));
    }
    if (!mining::ui::StatusBars::barDefs)
      mining::ui::StatusBars::barDefs = rt::make<rt::StringMap<rt::Ref<mining::ui::BarDef>>>();
    mining::ui::StatusBars::barDefs->set(rt::String("power"),
                                         rt::make<mining::ui::BarDef>(rt::String("power"), 0xFFCC00));
  }
  void TearDown() override {
    mining::ui::StatusBars::reset();
    EquipFixture::TearDown();
  }

  // The default font's line height, rounded.
  static int32_t lh() {
    auto m = orvex::text::FontManager::defaultFont;
    auto f = m ? m->get().as<orvex::text::Font>() : nullptr;
    return f ? static_cast<int32_t>(std::floor(f->lineHeight + 0.5)) : 0;
  }
  void show(const rt::Ref<platform::display::DisplayObject>& d) { app->addChild(d); }
  void hide(const rt::Ref<platform::display::DisplayObject>& d) { app->removeChild(d); }

  static std::string text(const rt::Ref<orvex::common::mutables::Mutable>& m) { return m ? m->get().toString().std() : "null"; }
  static std::string text(const rt::Ref<orvexfl::TextSprite>& s) { return s ? text(s->text) : "null"; }
  // "black", "green" (dark green), "red" (dark red) or the multipliers.
  static std::string colour(const rt::Ref<orvexfl::TextSprite>& s) {
    auto ct = s->getColorTransform();
    if (ct->blueMultiplier != 0) return "blue " + std::to_string(ct->blueMultiplier);
    if (ct->redMultiplier == 0 && ct->greenMultiplier == 0) return "black";
    if (ct->redMultiplier == 0 && std::abs(ct->greenMultiplier - 0.3) < 1e-9) return "green";
    if (std::abs(ct->redMultiplier - 0.3) < 1e-9 && ct->greenMultiplier == 0) return "red";
    return std::to_string(ct->redMultiplier) + "," + std::to_string(ct->greenMultiplier);
  }
  // Sets the current value of the player's stat (through its base).
  void stat(const char* id, int32_t v) {
    rt::Ref<mining::Stat> s = player->stats->get(rt::String(id));
    s->add(v - s->get());
  }
};

}  // namespace paneltest
