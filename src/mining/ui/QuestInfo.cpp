/*
 * Draws the details of one quest as text and icon children of the pane, rebuilt from nothing at
 * each setQuest call. The quest supplies the texts, giver, coin cost and requirements; the weakly
 * held player supplies completion, coins and storehouse counts. A running y is carried down from
 * the status header through the coin line into addRequirements. That method is static and works on
 * whatever parent it is given, so other callers can list costs with it and go on from the y it
 * returns.
 */
#include "mining/ui/QuestInfo.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Convert.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::Utils;
using orvex::common::mutables::Mutable;
using platform::display::DisplayObjectContainer;

namespace {

// Hidden, none held, and not an item the player has seen.
bool concealed(npc::Requirement& r, const rt::Ref<rt::Object>& player, int32_t held) {
  // Any non-zero count reveals the requirement, so the seen test below matters only when the count
  // is 0.
  if (!r.hidden || held != 0) return false;
  // Hidden requirements of other types have no seen test and stay concealed until some are held.
  // The same goes for an item when the object passed is not a Player.
  if (r.type == std::string_view("item"))
    if (auto p = rt::as<mining::Player>(player); p && p->hasSeenItem(r.id)) return false;
  return true;
}

rt::Ref<Mutable> constant(const rt::String& text) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(text));
}

rt::Ref<orvexfl::TextSprite> textAt(const rt::Ref<DisplayObjectContainer>& parent, const rt::Ref<Mutable>& text,
                                    double width, int32_t align, int32_t colour, double x, double y,
                                    double scale = 1) {
  auto t = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(width, align), colour, scale,
                                         nullptr);
  t->set_x(x);
  t->set_y(y);
  parent->addChild(t);
  return t;
}

// The line height of the font an observable holds (the default font when
// it holds none; 0 without any).
double lineHeightOf(const rt::Ref<Mutable>& font) {
  // An observable holding something other than a font counts as holding none, and the default font
  // is tried next.
  rt::Ref<orvex::text::Font> f = font ? font->get().as<orvex::text::Font>() : nullptr;
  if (!f && orvex::text::FontManager::defaultFont)
    f = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>();
  return f ? f->lineHeight : 0;
}

// Gives "rock" for "rock 2 0" and the whole text when it has no space. A leading space gives an
// empty string, which setQuest treats as no tile.
rt::String firstWord(const rt::String& s) {
  if (s.isNull()) return s;
  const std::string& text = s.std();
  const size_t space = text.find(' ');
  return space == std::string::npos ? s : rt::String(text.substr(0, space));
}

}  // namespace

QuestInfo::QuestInfo(const rt::Ref<rt::Object>& player) : player_(rt::as<Player>(player)) {}

// Gives null once the player is gone, so callers must test the result.
rt::Ref<Player> QuestInfo::get_player() const { return player_.lock(); }

void QuestInfo::set_player(const rt::Ref<Player>& p) { player_ = p; }

void QuestInfo::setQuest(const rt::Ref<npc::Quest>& quest, double width, const rt::Ref<Mutable>& title,
                         int32_t titleColour) {
  const rt::Ref<DisplayObjectContainer> self(this);
  // Clearing comes before the null test, so passing a null quest empties the pane.
  orvexfl::OrvexFL::removeAllChildren(self);
  if (!quest) return;
  // Locked once, which keeps the player alive for the whole drawing. With no player the quest
  // counts as not completed, the coins held as 0, and the requirements are listed without held
  // amounts.
  rt::Ref<Player> player = get_player();

  textAt(self, title ? title : quest->getText(rt::String("name"), rt::String("quests")), width, 1, titleColour, 0,
         0);

  // The giver's label, only for an NPC definition.
  rt::String label("");
  double descY = DESCRIPTION_Y;
  if (!quest->giver.isNull()) {
    rt::Ref<world::ObjectInfo> giver = world::ObjectInfo::get(quest->giver);
    if (rt::as<npc::NPCInfo>(giver)) {
      label = giver->getDisplay() + rt::String(" ");
      // A giver that names no tile (a generated look) has no icon to make room for.
      const rt::String tileId = firstWord(giver->getDisplayTile());
      if (!tileId.isNull() && tileId.length() > 0) {
        rt::Ref<tiles::Tile> icon = tiles::Tile::get(tileId);
        const double h = icon ? icon->getTileHeight(0, 0) : 0;
        // A tile 16 high gives 12 - (16 - 11) = 7. A tile name that finds no tile leaves h at 0
        // and gives 12 + 11 = 23.
        descY = DESCRIPTION_Y - (h - 11);
      }
    }
  }
  rt::Ref<Mutable> desc = quest->getText(rt::String("desc"), rt::String("quest.description"));
  auto block = rt::make<MyFormattedText>(std::max(0.0, width - WRAP_MARGIN), true);
  block->default_color = DESCRIPTION_COLOUR;
  block->setText(label + (desc ? desc->get().toString() : rt::String("")));
  block->set_y(descY);
  addChild(block);

  // A fixed line below the heading, whatever the description's length.
  double y = std::ceil(4 * lineHeightOf(block->default_font)) + 10;

  bool complete = false;
  if (player && player->state && player->state->questMap) {
    // An id missing from the map and an id mapped to false both count as not completed.
    const bool* done = player->state->questMap->find(quest->id);
    complete = done && *done;
  }
  textAt(self, Lang::getText(rt::String("quests"), rt::String(complete ? "complete" : "requires")), width, 1,
         STATUS_COLOUR, 0, y + 2);
  // With a line height of 9 the base is ceil(36) + 10 = 46, so the header stands at 48 and the
  // costs start at 56.
  y += 10;
  if (complete) return;

  if (quest->coins > 0) {
    // The icon may be null; the word and the amount are drawn all the same.
    if (rt::Ref<platform::display::DisplayObject> coin =
            item::ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String("coins"))))) {
      coin->set_x(0);
      coin->set_y(y);
      addChild(coin);
    }
    textAt(self, Lang::getText(rt::String("common"), rt::String("coins")), 0, 0, 0, tiles::Tile::SIZE + 1, y, 0.5);
    const int32_t held = player ? player->getCoins() : 0;
    // The colour is chosen from the raw numbers, not the shortened texts, so two amounts that
    // format alike can still show red.
    auto amount = textAt(self, constant(Utils::largeNumberFormat(held) + rt::String("/") +
                                        Utils::largeNumberFormat(quest->coins)),
                         width, 2, held < quest->coins ? SHORT_COLOUR : 0, 0, y);
    // Moves down by the amount's own line height, rounded half up: 8.5 becomes 9.
    y += std::floor(lineHeightOf(amount->font) + 0.5);
  }

  // Without a player the inventory is null, which switches addRequirements to plain needed amounts
  // with nothing concealed.
  addRequirements(self, player, player ? rt::Ref<item::BaseInventory>(player->storehouseInventory) : nullptr,
                  quest->requires_, 0, y, width);
}

double QuestInfo::addRequirements(const rt::Ref<DisplayObjectContainer>& sprite, const rt::Ref<rt::Object>& player,
                                  const rt::Ref<item::BaseInventory>& inventory,
                                  const rt::Ref<rt::ArrayBase>& requirements, double x, double y, double width,
                                  double multiplier) {
  if (!sprite || !requirements) return y;
  for (int32_t i = 0; i < requirements->length(); ++i) {
    rt::Ref<npc::Requirement> r = requirements->getDyn(i).as<npc::Requirement>();
    if (!r) continue;
    // Rounds half up: a count of 3 at 0.5 is 1.5 and needs 2, while a count of 1 at 0.4 gives
    // floor(0.9) = 0 and is left out.
    const double scaled = std::floor(static_cast<double>(r->count) * multiplier + 0.5);
    // Written as a negation so that a NaN multiplier also drops the line.
    if (!(scaled >= 1)) continue;
    const int32_t needed = rt::floatToInt(scaled);
    // Stays -1 when there is no inventory, which below means that no held part is shown and the
    // amount stays black.
    int32_t have = -1;
    if (!inventory) {
      ItemRenderer::addItem(sprite, rt::Dynamic(r), x, y);
    } else {
      have = r->getCount(player, inventory);
      if (concealed(*r, player, have))
        textAt(sprite, Lang::getText(rt::String("quests"), rt::String("unknown_reqs")), 0, 0, 0, x, y);
      else
        ItemRenderer::addItem(sprite, rt::Dynamic(r), x, y, 0, 2);
    }
    if (r->count > 0) {
      const rt::String shown =
          have == -1 ? rt::String(std::to_string(needed))
                     : Utils::largeNumberFormat(have) + rt::String("/") + rt::String(std::to_string(needed));
      textAt(sprite, constant(shown), width, 2, have >= 0 && have < r->count ? SHORT_COLOUR : 0, x, y);
    }
    // Reached only for a requirement that was drawn, so skipped entries leave no gap in the list.
    y += ItemRenderer::lineHeight();
  }
  return y;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestInfo, "com.tamsinvoll.mining.ui.QuestInfo", platform::display::Sprite)
void mining::ui::QuestInfo::__reflect(rt::ClassBuilder<QuestInfo>& b) {
  using Q = QuestInfo;
  // The optional values repeat the header's defaults. Change both together, or reflected calls and
  // C++ calls will draw differently.
  b.ctor<rt::Ref<rt::Object>>()
      .property("player", &Q::get_player, &Q::set_player)
      .method("setQuest", &Q::setQuest, rt::opt(rt::Ref<orvex::common::mutables::Mutable>()), rt::opt(0))
      .staticMethod("addRequirements", &Q::addRequirements, rt::opt(1.0));
}
