/*
 * Draws a player's values as rows that are built once, in the constructor; after that only the
 * number texts change. Each number sprite is made over a Mutable, and the update methods set that
 * Mutable through write, which also records the text in shown under the same row index. init
 * subscribes to the player and its storages and fills in the numbers, which are empty until then;
 * destroy drops the subscriptions. The player is held weakly, so each update locks it first and
 * leaves the texts alone when it is gone.
 */
#include "mining/ui/CharacterBars.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/StatusBars.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

const rt::String kCommon("common");
const rt::String kCoins("coins");
const rt::String kShowOxygen("show_oxygen");

// Makes a new Mutable per call, so that no two rows share a number; it stays blank until the first
// write.
rt::Ref<Mutable> emptyText() {
  auto m = rt::make<Mutable>();
  m->set(rt::Dynamic(rt::String("")));
  return m;
}

// The vitals' icons: the tile as an item icon, or an empty sprite when the
// tile is missing (the lookup has logged it).
rt::Ref<platform::display::DisplayObject> vitalIcon(const char* name) {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String(name));
  if (!tile) return rt::make<platform::display::Sprite>();
  return item::ItemInfo::_createIcon(rt::Dynamic(rt::Ref<rt::Object>(tile)));
}

rt::String pair(int32_t value, int32_t max) {
  return orvex::common::Utils::largeNumberFormat(value) + rt::String("/") +
         orvex::common::Utils::largeNumberFormat(max);
}

}  // namespace

CharacterBars::CharacterBars(const rt::Ref<Player>& p, int32_t width, int32_t margin)
    : player(p), _width(width), _margin(margin) {
  // The constructor body reads the player's state and storages without testing p again, so a null
  // has to stop here.
  if (!p) rt::throwNullReference();
  shown = rt::make<rt::Array<rt::String>>();
  storage = rt::make<rt::StringMap<rt::Ref<Mutable>>>();
  // The margin is taken off on both sides: width 100 with margin 4 leaves 92 for the number.
  const int32_t numberWidth = width - 2 * margin;

  int32_t lh = 0;
  auto addRow = [&](const rt::Ref<Mutable>& label, const rt::Ref<platform::display::DisplayObject>& icon,
                    const rt::Ref<Mutable>& number, int32_t row) {
    const double x = (row / 6) * (width - margin);
    auto labelSprite = rt::make<orvexfl::TextSprite>(label, rt::make<orvex::text::CharacterPlacer>(0), 0, 1.0, nullptr);
    if (row == 0) {
      // The row height is the first label's font line, rounded.
      rt::Ref<Mutable> fm = labelSprite->font ? labelSprite->font : orvex::text::FontManager::defaultFont;
      rt::Ref<orvex::text::Font> f = fm ? fm->get().as<orvex::text::Font>() : nullptr;
      // Adding 0.5 before floor rounds to the nearest whole number: 11.4 gives 11 and 11.5 gives
      // 12. Without a font the height is 0.
      lh = f ? static_cast<int32_t>(std::floor(f->lineHeight + 0.5)) : 0;
    }
    const double y = (row % 6) * lh;
    labelSprite->set_x(x + 10);
    labelSprite->set_y(y);
    addChild(labelSprite);
    icon->set_x(x);
    icon->set_y(y);
    addChild(icon);
    auto numberSprite =
        rt::make<orvexfl::TextSprite>(number, rt::make<orvex::text::CharacterPlacer>(numberWidth, 2), 0, 1.0, nullptr);
    numberSprite->set_x(x);
    numberSprite->set_y(y);
    addChild(numberSprite);
    shown->push(rt::String(""));
  };

  health = emptyText();
  stamina = emptyText();
  addRow(orvex::common::Lang::getText(kCommon, rt::String("health")), vitalIcon("health"), health, 0);
  addRow(orvex::common::Lang::getText(kCommon, rt::String("stamina")), vitalIcon("stamina"), stamina, 1);
  int32_t row = 2;

  // The flag is read only here, so setting it later adds no row. Without it oxygen stays null,
  // which init and updateOxygen test, and row 2 goes to the first storage.
  if (p->state && p->state->flags && p->state->flags->exists(kShowOxygen)) {
    oxygen = emptyText();
    addRow(rt::make<orvex::common::mutables::Concat>(
               rt::Ref<Mutable>(orvex::common::Lang::getText(kCommon, rt::String("oxygen"))), rt::String(":")),
           vitalIcon("oxygen"), oxygen, row);
    ++row;
  }

  if (p->storage) {
    for (const rt::String& name : p->storage->keys()) {
      if (name == kCoins) continue;
      rt::Ref<item::Storage> s = p->storage->get(name);
      // The maximum is judged once, at construction: a storage whose maximum rises above 0 later
      // gets no row in this block.
      if (!s || s->cached_max_value <= 0) continue;
      if (!StatusBars::barDefs || !StatusBars::barDefs->exists(name)) continue;
      if (!orvex::common::Lang::hasText(kCommon, name)) continue;
      rt::Ref<BarDef> def = StatusBars::barDefs->get(name);
      auto number = emptyText();
      storage->set(name, number);
      // Name and row are pushed together, so the same index in both vectors means the same
      // storage; updateStorage depends on that.
      storageNames_.push_back(name);
      storageRows_.push_back(row);
      // A tile name that names no tile gives an empty icon; the row stays.
      rt::Ref<platform::display::DisplayObject> icon =
          def ? MyBar::makeIcon(def->tile) : rt::Ref<platform::display::DisplayObject>(rt::make<platform::display::Sprite>());
      addRow(rt::make<orvex::common::mutables::Concat>(
                 rt::Ref<Mutable>(orvex::common::Lang::getText(kCommon, name)), rt::String(":")),
             icon, number, row);
      ++row;
    }
  }
  rows_ = row;

  if (row > 3) {
    set_scaleX(0.5);
    set_scaleY(0.5);
  }
  set_x(margin);
  set_y(margin);
  // Rows past the sixth open a new column and add no height. With lh 12 and margin 4, three rows
  // take 36 + 4 = 40, and eight rows at half size take 0.5 * 6 * 12 + 4 = 40 too.
  _height = static_cast<int32_t>(std::floor(get_scaleY() * std::min(row, 6) * lh + margin + 0.5));
}

// The range test guards shown only; the Mutable is set in either case and must not be null.
void CharacterBars::write(int32_t row, const rt::Ref<Mutable>& m, const rt::String& text) {
  if (row >= 0 && row < shown->length()) shown->set(row, text);
  m->set(rt::Dynamic(text));
}

void CharacterBars::init(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // Each subscription is followed by an update, so that changes made while nobody listened show at
  // once.
  health_ = rt::Subscription(p, world::Object::CHANGE_HEALTH, rt::self(this, &CharacterBars::updateHealth));
  updateHealth();
  stamina_ = rt::Subscription(p, Player::CHANGE_STAMINA, rt::self(this, &CharacterBars::updateStamina));
  updateStamina();
  if (oxygen) {
    oxygen_ = rt::Subscription(p, Player::CHANGE_OXYGEN, rt::self(this, &CharacterBars::updateOxygen));
    updateOxygen();
  }
  // The list is filled by appending, so without this a second init would leave the old
  // subscriptions beside the new ones.
  storages_.clear();
  for (const rt::String& name : storageNames_) {
    rt::Ref<item::Storage> s = p->getStorage(name);
    // A storage the player no longer has gets no subscription; its row keeps its last text.
    if (s) storages_.emplace_back(s, mining::Stat::UPDATED, rt::self(this, &CharacterBars::updateStorage));
  }
  updateStorage();
}

void CharacterBars::destroy(const rt::Ref<rt::Event>&) {
  health_.clear();
  stamina_.clear();
  oxygen_.clear();
  storages_.clear();
}

void CharacterBars::updateHealth(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (p) write(0, health, pair(p->health, p->getMaxHealth()));
}

void CharacterBars::updateStamina(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (p) write(1, stamina, pair(p->stamina, p->getMaxStamina()));
}

void CharacterBars::updateOxygen(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (p && oxygen) write(2, oxygen, pair(p->oxygen, p->getMaxOxygen()));
}

// Serves every storage's event and ignores which one fired: all storage rows are rewritten, each
// storage being looked up by name again.
void CharacterBars::updateStorage(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  for (size_t i = 0; i < storageNames_.size(); ++i) {
    rt::Ref<item::Storage> s = p->getStorage(storageNames_[i]);
    if (!s) continue;
    write(storageRows_[i], storage->get(storageNames_[i]), pair(s->cached_value, s->cached_max_value));
  }
}

void CharacterBars::update(const rt::Ref<rt::Event>&) {
  updateHealth();
  updateStamina();
  updateOxygen();
  updateStorage();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CharacterBars, "com.tamsinvoll.mining.ui.CharacterBars", orvexfl::InitSprite)
void mining::ui::CharacterBars::__reflect(rt::ClassBuilder<CharacterBars>& b) {
  using T = CharacterBars;
  // The player is exposed through get_player because the field itself is a weak reference. The
  // update methods take an optional null event, matching their C++ defaults, so they can be called
  // by name without one.
  b.ctor<rt::Ref<Player>, int32_t, int32_t>()
      .field("health", &T::health)
      .field("stamina", &T::stamina)
      .field("oxygen", &T::oxygen)
      .field("storage", &T::storage)
      .property("player", &T::get_player, nullptr)
      .field("_height", &T::_height)
      .field("_width", &T::_width)
      .field("_margin", &T::_margin)
      .field("shown", &T::shown)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("updateHealth", &T::updateHealth, rt::opt(nullptr))
      .method("updateStamina", &T::updateStamina, rt::opt(nullptr))
      .method("updateOxygen", &T::updateOxygen, rt::opt(nullptr))
      .method("updateStorage", &T::updateStorage, rt::opt(nullptr))
      .method("update", &T::update, rt::opt(nullptr));
}
