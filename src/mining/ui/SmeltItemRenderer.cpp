/*
 * Builds the rows of a recipe list and of a list of running jobs. The plain renderer makes
 * ListButtons, while Progress makes SmeltItemButtons, which reuse the ListButton look through a
 * one-run row built for the job and add a bar. Icon, name and amount are set once in the
 * constructors; afterwards only the bar moves, driven by the job's percent event while the row is
 * on the stage. Clicks and hovers are passed to the list's handler.
 */
#include "mining/ui/SmeltItemRenderer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/SmeltList.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Event.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using Mutable = orvex::common::mutables::Mutable;
using platform::display::DisplayObject;

const rt::String kIncomplete("incomplete");

// floor(v + 0.5): halves go up.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// The default font's line height (0 while no font is set).
double defaultLineHeight() {
  // Read at each call, so a row built after the default font changes is laid out with the new one.
  rt::Ref<Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? f->lineHeight : 0;
}

rt::Ref<DisplayObject> textSprite(const rt::Ref<Mutable>& text, double width, int32_t align, double scale) {
  return rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(width, align), 0x000000, scale,
                                       nullptr);
}

// A null item gives a null icon, so callers test the icon alone.
rt::Ref<DisplayObject> iconOf(const rt::Ref<item::ItemInfo>& info) { return info ? info->createIcon() : nullptr; }

rt::Ref<item::ItemInfo> createdItem(const rt::Ref<item::Recipe>& recipe) {
  return recipe && recipe->creates ? recipe->creates->item : nullptr;
}

}  // namespace

// ---- the ordinary rows ----

SmeltItemRenderer::SmeltItemRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

// An item that is no RecipeCount, null included, arrives as a null row, and the button then
// becomes the collect-all row.
rt::Ref<DisplayObject> SmeltItemRenderer::create(const rt::Dynamic& item, double x, double y) {
  return rt::make<_SmeltItemRenderer::ListButton>(handler_.lock(), item.as<item::RecipeCount>(), x, y);
}

// Empty because a row is never refilled from here: its content is fixed when it is built, and
// running rows listen to their job themselves.
void SmeltItemRenderer::update(const rt::Ref<DisplayObject>&, const rt::Dynamic&) {}
double SmeltItemRenderer::getWidth() { return WIDTH; }
double SmeltItemRenderer::getHeight(const rt::Dynamic&) { return HEIGHT; }

// Stacks icons from front to back and shifts the whole to the left by its depth. With the
// "incomplete" icon and two requirements, the icons stand at 0, 4 and 8 and the stack at x -12;
// without that icon the requirements stand at 0 and 4 and the stack at -8. Callers read the depth
// back from x.
rt::Ref<DisplayObject> SmeltItemRenderer::incompleteIcon(const rt::Ref<item::Recipe>& recipe) {
  if (!recipe) return nullptr;
  // The "incomplete" item; an id that names no item is reported by the
  // registry and the stack is built without it.
  rt::Ref<item::ItemInfo> incomplete;
  if (recipe->xml && recipe->xml->exists(kIncomplete)) incomplete = item::ItemInfo::get(recipe->xml->get(kIncomplete));
  const bool noRequirements = !recipe->requires_ || recipe->requires_->length() == 0;
  if (noRequirements) {
    // With nothing to stack, the "incomplete" icon stands alone, or the created item's if there is
    // none. The x of -4 is what a stack of one icon would get.
    rt::Ref<DisplayObject> icon = iconOf(incomplete ? incomplete : createdItem(recipe));
    if (icon) icon->set_x(-4);
    return icon;
  }
  auto stack = rt::make<platform::display::Sprite>();
  double offset = 0;
  if (rt::Ref<DisplayObject> front = iconOf(incomplete)) {
    front->set_x(0);
    // Index 0 is the bottom of the display order, so each later icon inserted there lands behind
    // this one.
    stack->addChildAt(front, 0);
    offset = 4;
  }
  // Each requirement behind those before it, 4 pixels further right.
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    rt::Ref<DisplayObject> icon = r ? r->createIcon().as<DisplayObject>() : nullptr;
    if (icon) {
      icon->set_x(offset);
      stack->addChildAt(icon, 0);
    }
    // Advances for a requirement without an icon too, which leaves a gap but keeps the depth equal
    // to the number of entries.
    offset += 4;
  }
  stack->set_x(-offset);
  return stack;
}

// ---- the progress row ----

Progress::Progress(const rt::Ref<rt::Object>& handler, bool c) : SmeltItemRenderer(handler), craft(c) {}

rt::Ref<DisplayObject> Progress::create(const rt::Dynamic& item, double x, double y) {
  return rt::make<SmeltItemButton>(get_handler(), item.as<item::SmeltItem>(), x, y, craft);
}

double Progress::getHeight(const rt::Dynamic&) { return HEIGHT; }

// ---- the row buttons ----

namespace _SmeltItemRenderer {

ListButton::ListButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::RecipeCount>& row, double x, double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(SmeltItemRenderer::WIDTH, SmeltItemRenderer::HEIGHT),
                       LabelFactory::skin().createHover(SmeltItemRenderer::WIDTH, SmeltItemRenderer::HEIGHT)),
      handler_(handler) {
  // `item` stays null on this path, so hovering or clicking the row hands the handler a null,
  // which is how it can tell this row from the others.
  if (!row) {
    // The collect-all row: its text alone, centred.
    label = textSprite(orvex::common::Lang::getText(rt::String("common"), rt::String("collect_complete")),
                       SmeltItemRenderer::WIDTH, 1, 1);
    addChild(label);
    return;
  }
  const rt::Ref<item::Recipe>& recipe = row->recipe;
  // A complete row shows what the recipe makes, any other row what it still shows as needed.
  if (row->complete) {
    icon = iconOf(createdItem(recipe));
    if (icon) icon->set_x(8);
  } else {
    icon = SmeltItemRenderer::incompleteIcon(recipe);
    if (icon) {
      // Relies on the negative x set by incompleteIcon: the deeper the stack, the further left it
      // starts, at half the rate. An x of -4 becomes 6, and -12 becomes 2.
      icon->set_x((icon->get_x() + 12) * 0.5 + 2);
      icon->set_y(0);
    }
  }
  if (icon) addChild(icon);
  item = row;
  if (recipe) {
    name = textSprite(recipe->getName().as<orvex::common::mutables::Mutable>(), 0, 0, 0.5);
    name->set_x(tiles::Tile::SIZE + 16);
    // The inner rounding makes the line height whole before a quarter of it is taken: 18 gives
    // 4.5, so y is 5. With no default font y is 0.
    name->set_y(roundHalfUp(roundHalfUp(defaultLineHeight()) * 0.25));
    addChild(name);
  }
  // A recipe without a product counts one item per run. The product is formed in 64 bits: 3 per
  // run over 4 runs shows 12.
  const int64_t perRun = recipe && recipe->creates ? recipe->creates->count : 1;
  const int64_t n = perRun * row->count;
  // A single item needs no number; a zero is still written out.
  if (n != 1) {
    // The formatter gets a 32-bit value, so a larger total is capped instead of wrapping:
    // 3000000000 is passed as 2147483647.
    const int32_t shown = static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
    amount = textSprite(rt::make<orvex::common::mutables::Static>(
                            rt::Dynamic(orvex::common::Utils::largeNumberFormat(shown))),
                        90, 2, 1);
    addChild(amount);
  }
}

void ListButton::onHover(bool over) {
  // The base class runs first so that the button's own hover state stays right.
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(item));
}

bool ListButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(item));
  return true;
}

}  // namespace _SmeltItemRenderer

// `!craft` becomes the row's complete flag: a smelting job shows the created item, a crafting job
// the stack from incompleteIcon. The count of 1 makes the amount that of a single run. The row
// object exists even for a null entry, so such a button never turns into the collect-all row.
SmeltItemButton::SmeltItemButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::SmeltItem>& entry, double x,
                                 double y, bool craft)
    : ListButton(handler, rt::make<item::RecipeCount>(entry ? entry->recipe : nullptr, 1, !craft), x, y),
      smelt_item(entry) {
  const double p = fractionDone(entry);
  progress = rt::make<controls::ProgressBar>(static_cast<int32_t>(SmeltItemRenderer::WIDTH), 2, Main::PROGRESS_COL, p,
                                             false);
  // A finished job shows no bar. The exact comparison holds because fractionDone clamps, and no
  // fuel left gives exactly 1.
  if (p == 1) progress->set_visible(false);
  progress->set_y(11);
  addChild(progress);
  // The row listens to its own stage events, so the job's event is subscribed to only between
  // being added and being removed. These two subscriptions stay in place, which lets a row be
  // taken off and added again.
  added_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::ADDED_TO_STAGE,
                            rt::self(this, &SmeltItemButton::init));
  removed_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::REMOVED_FROM_STAGE,
                              rt::self(this, &SmeltItemButton::destroy));
}

SmeltItemButton::~SmeltItemButton() = default;

// Replaces the base click, which would pass on the row built in the constructor; the handler gets
// the job itself. A handler that is no SmeltItemHandler is skipped, yet the click still counts as
// handled.
bool SmeltItemButton::onClick() {
  if (rt::Ref<rt::Object> h = get_handler())
    if (SmeltItemHandler* handler = SmeltItemHandler::of(h)) handler->onSelectProgress(smelt_item);
  return true;
}

void SmeltItemButton::init(const rt::Ref<rt::Event>& event) {
  // Never registered twice: a row added again drops its earlier listener.
  destroy(event);
  if (smelt_item)
    percent_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(smelt_item), item::SmeltItem::UPDATE_PERCENT,
                                rt::self(this, &SmeltItemButton::update));
}

// Serves both as the removal listener and as the reset at the start of init; clearing when nothing
// is subscribed does no harm.
void SmeltItemButton::destroy(const rt::Ref<rt::Event>&) { percent_.clear(); }

void SmeltItemButton::update(const rt::Ref<rt::Event>&) {
  if (!progress) return;
  const double p = fractionDone(smelt_item);
  if (p == 1) {
    progress->set_visible(false);
    return;
  }
  progress->setProgress(p, 0, nullptr);
}

// Fuel counts down, so the share done is what has been used up. With speed 20 and cost 5 the total
// is 100, and 25 fuel left gives 0.75.
double SmeltItemButton::fractionDone(const rt::Ref<item::SmeltItem>& entry) {
  if (!entry) return 0;
  // Widened before multiplying, so two large 32-bit factors cannot overflow.
  const int64_t total = static_cast<int64_t>(entry->fuel_speed) * entry->fuel_cost;
  // Without a positive total there is no fraction to show: an empty bar.
  if (total <= 0) return 0;
  const double p = 1 - static_cast<double>(entry->fuel) / static_cast<double>(total);
  // More fuel than the total would give a negative share and fuel below zero one above 1; both are
  // brought back to the ends of the bar.
  return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltItemRenderer, "com.tamsinvoll.mining.ui.SmeltItemRenderer", rt::Object)
void mining::ui::SmeltItemRenderer::__reflect(rt::ClassBuilder<mining::ui::SmeltItemRenderer>& b) {
  using T = mining::ui::SmeltItemRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &T::get_handler, &T::set_handler);
  // Adds the members common to list renderers, so only the constructor, the handler and the static
  // icon builder are named here.
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("incompleteIcon", &T::incompleteIcon);
}

RT_REGISTER(mining::ui::Progress, "com.tamsinvoll.mining.ui.Progress", mining::ui::SmeltItemRenderer)
void mining::ui::Progress::__reflect(rt::ClassBuilder<mining::ui::Progress>& b) {
  using T = mining::ui::Progress;
  // Only what differs from the parent renderer is registered; the rest comes through the base
  // class named above.
  b.ctor<rt::Ref<rt::Object>, bool>().field("craft", &T::craft).method("create", &T::create).method("getHeight",
                                                                                                  &T::getHeight);
}

RT_REGISTER(mining::ui::_SmeltItemRenderer::ListButton, "com.tamsinvoll.mining.ui._SmeltItemRenderer.ListButton",
            controls::Button)
void mining::ui::_SmeltItemRenderer::ListButton::__reflect(
    rt::ClassBuilder<mining::ui::_SmeltItemRenderer::ListButton>& b) {
  using T = mining::ui::_SmeltItemRenderer::ListButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::item::RecipeCount>, double, double>()
      .field("item", &T::item)
      .method("onHover", &T::onHover)
      .method("onClick", &T::onClick);
}

RT_REGISTER(mining::ui::SmeltItemButton, "com.tamsinvoll.mining.ui.SmeltItemButton",
            mining::ui::_SmeltItemRenderer::ListButton)
void mining::ui::SmeltItemButton::__reflect(rt::ClassBuilder<mining::ui::SmeltItemButton>& b) {
  using T = mining::ui::SmeltItemButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::item::SmeltItem>, double, double, bool>()
      .field("progress", &T::progress)
      .field("smelt_item", &T::smelt_item)
      .method("onClick", &T::onClick)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("update", &T::update);
}
