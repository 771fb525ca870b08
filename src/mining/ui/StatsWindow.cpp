/*
 * Lists a player's stats as a scrolling grid of live buttons with a description pane beside it.
 * StatsWindow asks the player's info for the stat ids and adds each as an item; StatRenderer turns
 * an id into a StatButton, which carries the same weak player and handler references. A button
 * subscribes to the player's stats while it is on the stage and writes changes into an observable
 * value that its label is built on. Hover travels back through the handler to the window, which
 * fills and re-centres the pane.
 */
#include "mining/ui/StatsWindow.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/StatIterator.hpp"
#include "mining/Stats.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

// Rounds the default font's line height to a whole number, for example 11.6 to 12, and gives 0
// while no default font is set. Row height and the number of visible rows both come from it, so
// they agree.
double lineUnit() {
  rt::Ref<Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

// Prefers the application's button factory when it is a ButtonFactory, and otherwise falls back to
// the LabelFactory skin. The cast also covers a null factory.
rt::Ref<rt::Object> statsWindowBackground(double w, double h, bool hover) {
  if (auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get()))
    return hover ? f->createHover(w, h) : f->createBG(w, h);
  return hover ? LabelFactory::skin().createHover(w, h) : LabelFactory::skin().createBG(w, h);
}

// The grid's renderer, made before the window exists; the window names
// itself its handler once built.
rt::Ref<rt::Object> pendingRenderer(const rt::Ref<Player>& player) {
  return rt::make<_StatsWindow::StatRenderer>(player, nullptr);
}

// Counts the whole lines that fit in 90: a line of 12 gives floor(7.5) = 7 rows. A line taller
// than 90 would give 0 and is raised to 1, and a line height of 0 also gives 1 without a division.
int32_t viewportRows() {
  const double lh = lineUnit();
  return lh > 0 ? std::max(1, static_cast<int32_t>(std::floor(90 / lh))) : 1;
}

}  // namespace

namespace _StatsWindow {

// ---- StatButton ------------------------------------------------------------

StatButton::StatButton(const rt::Ref<Player>& p, const rt::Ref<rt::Object>& h, const rt::String& s, double x, double y,
                       double width, double height)
    : controls::Button(x, y, statsWindowBackground(width, height, false), statsWindowBackground(width, height, true)),
      player(p),
      handler(h),
      stat(s) {
  // Has to exist before addItem: getName ties the label to this object the first time it is called
  // and keeps the result, so a value made later would not reach the label. It holds an empty text
  // until the first update.
  value = rt::make<Mutable>();
  value->set(rt::Dynamic(rt::String("")));
  // The children present so far belong to the button itself; whatever addItem appends starts at
  // this index.
  const int32_t first = get_numChildren();
  ItemRenderer::addItem(rt::Ref<platform::display::DisplayObjectContainer>(this), rt::Dynamic(rt::Ref<rt::Object>(this)));
  // The stat's icon is a tile, taller than the row (a text line, the height
  // of the skinned buttons): it is drawn at half size, centred in its
  // tile-wide place before the name, so that it stays within its row.
  if (first < get_numChildren()) {
    rt::Ref<platform::display::DisplayObject> icon = getChildAt(first);
    // The first child added is a text when there is no icon, and text must not be shrunk.
    if (icon && !rt::as<orvexfl::TextSprite>(icon) && icon->get_height() > height) {
      icon->set_scaleX(0.5);
      icon->set_scaleY(0.5);
      // At half size, half a tile of the width is free, so a quarter goes on each side.
      icon->set_x(icon->get_x() + std::floor(tiles::Tile::SIZE * 0.25));
      // The height is read after scaling. With a row of 12 and an icon of 32, now 16, the offset
      // is floor(-4 * 0.5) = -2, so the icon overhangs evenly above and below.
      icon->set_y(icon->get_y() + std::floor((height - icon->get_height()) * 0.5));
    }
  }
  added_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::ADDED_TO_STAGE,
                            rt::self(this, &StatButton::init));
  removed_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), rt::Event::REMOVED_FROM_STAGE,
                              rt::self(this, &StatButton::destroy));
}

// Clears the old subscription first, so that it does not linger when the player is gone by the
// time the button returns to the stage. The closing update catches up with changes made while the
// button was not listening.
void StatButton::init(const rt::Ref<rt::Event>&) {
  destroy();
  rt::Ref<Player> p = player.lock();
  if (p && p->stats) stats_ = rt::Subscription(p->stats, Stat::UPDATED, rt::self(this, &StatButton::update));
  update();
}

void StatButton::destroy(const rt::Ref<rt::Event>&) { stats_.clear(); }

// A player, stats table or stat that is missing reads as 0.
void StatButton::update(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  int32_t v = 0;
  if (p && p->stats && p->stats->stats && p->stats->stats->exists(stat)) {
    if (const Stat* s = p->stats->stats->get(stat).get()) v = s->get();
  }
  // Every stat change reaches every row: only a changed value is written.
  if (hasShown_ && v == shown_) return;
  hasShown_ = true;
  shown_ = v;
  value->set(rt::Dynamic(rt::String(std::to_string(v))));
}

// Built once and then reused. The text is joined from two observables, the translated name and the
// value, so update only has to set the value for the label to follow.
rt::Dynamic StatButton::getName() {
  if (!name_)
    name_ = rt::make<orvex::common::mutables::Concat2>(
        rt::Ref<Mutable>(orvex::common::Lang::getText(rt::String("stats"), stat)), value, rt::String(": "));
  return rt::Dynamic(name_);
}

// An undefined tile is passed to makeIcon as a null value. The tint scales the three colour
// channels and leaves alpha alone: a channel level of 100 becomes about 143 in red, 127 in green
// and 63 in blue.
rt::Dynamic StatButton::createIcon() {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("stat.") + stat);
  rt::Ref<platform::display::DisplayObject> icon =
      tiles::Tile::makeIcon(tile ? rt::Dynamic(rt::Ref<rt::Object>(tile)) : rt::Dynamic());
  rt::Ref<platform::geom::ColorTransform> ct = icon->getColorTransform();
  ct->redMultiplier = TINT_R;
  ct->greenMultiplier = TINT_G;
  ct->blueMultiplier = TINT_B;
  icon->setColorTransform(*ct);
  return rt::Dynamic(icon);
}

// Reads the translated description at the moment of the call, so the text added to the target is a
// snapshot, unlike the label from getName.
double StatButton::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                           double y) {
  rt::Ref<orvex::common::MutableString> text =
      orvex::common::Lang::getText(rt::String("stat.descriptions"), stat);
  return item::ItemInfo::addFormattedText(target, width, x, y, text->get().toString());
}

// The click counts as handled even when the handler no longer exists.
bool StatButton::onClick() {
  if (rt::Ref<rt::Object> h = handler.lock()) controls::ItemHandler::selectOf(h, rt::Dynamic(rt::Ref<rt::Object>(this)));
  return true;
}

// Leaving the button reports a null item, which is how the window learns that no stat is under the
// pointer.
void StatButton::onHover(bool hovered) {
  controls::Button::onHover(hovered);
  if (rt::Ref<rt::Object> h = handler.lock())
    controls::ItemHandler::hoverOf(h, hovered ? rt::Dynamic(rt::Ref<rt::Object>(this)) : rt::Dynamic());
}

// ---- StatRenderer ----------------------------------------------------------

StatRenderer::StatRenderer(const rt::Ref<Player>& p, const rt::Ref<rt::Object>& h) : player(p), handler(h) {}

// The data is the stat id. The handler is read at this moment and passed to the button, so it must
// be set on the renderer before a row is made.
rt::Ref<platform::display::DisplayObject> StatRenderer::create(const rt::Dynamic& data, double x, double y) {
  return rt::make<StatButton>(player.lock(), handler.lock(), data.toString(), x, y, 60, getHeight());
}

// The data is ignored: all rows are equally high, which lets create call this without an argument.
double StatRenderer::getHeight(const rt::Dynamic&) { return lineUnit(); }

}  // namespace _StatsWindow

// ---- StatsWindow -----------------------------------------------------------

rt::Ref<rt::DynArray> StatsWindow::visibleStats(const rt::Ref<Player>& p) {
  auto out = rt::make<rt::DynArray>();
  if (!p || !p->info) return out;
  rt::Ref<StatIterator> it = p->info->getStats(p);
  while (it && it->hasNext()) out->push(rt::Dynamic(it->next()));
  return out;
}

StatsWindow::StatsWindow(const rt::Ref<rt::Object>& layer, const rt::Ref<Player>& p, const rt::Ref<rt::Object>& title)
    : controls::scroll::ScrollWindow(layer, Main::window_factory, pendingRenderer(p), viewportRows(), 2, 0.1, 0.5),
      player(p) {
  // The base class is already built at this point, and the helper above accepts a null player;
  // this check is what turns one away.
  if (!p) rt::throwNullReference();
  // Comes before the addItem loop, because each button takes its handler from the renderer when it
  // is created. Rows made earlier would have none and report neither hover nor clicks.
  if (auto r = rt::as<_StatsWindow::StatRenderer>(list ? list->renderer : nullptr)) r->handler = rt::Ref<rt::Object>(this);
  const double width = getWidth();
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), rt::as<Mutable>(title), width, 0,
                            120);
  ids = visibleStats(p);
  for (const rt::Dynamic& id : *ids) addItem(id);
  details = rt::make<Details>(100);
  // Leaves a gap of 4 between the window's right edge and the pane.
  details->set_x(width + 4);
  addChild(details);
}

void StatsWindow::onHover(const rt::Dynamic& row) {
  // The pane is made last in the constructor, so a hover that arrives before then has nothing to
  // fill.
  if (!details) return;
  details->setInfo(row);
  // Runs after setInfo because the pane's height can depend on its content. The result is rounded
  // to a whole number: a window of 120 and a pane of 75 give 22.5, so y is 23. A pane taller than
  // the window gets a negative y and sticks out on both sides.
  details->set_y(std::floor((getHeight() - details->getHeight()) * 0.5 + 0.5));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StatsWindow, "com.tamsinvoll.mining.ui.StatsWindow", controls::scroll::ScrollWindow)
void mining::ui::StatsWindow::__reflect(rt::ClassBuilder<StatsWindow>& b) {
  using W = StatsWindow;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<Player>, rt::Ref<rt::Object>>()
      .implements(controls::ItemHandler::__staticClass())
      .property("player", &W::get_player, nullptr)
      .field("details", &W::details)
      .field("ids", &W::ids)
      .method("isEnabled", &W::isEnabled)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .staticMethod("visibleStats", &W::visibleStats);
}

RT_REGISTER(mining::ui::_StatsWindow::StatRenderer, "com.tamsinvoll.mining.ui._StatsWindow.StatRenderer", rt::Object)
void mining::ui::_StatsWindow::StatRenderer::__reflect(rt::ClassBuilder<StatRenderer>& b) {
  using R = StatRenderer;
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>>()
      .implements(controls::ListItemRenderer::__staticClass())
      .method("create", &R::create)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight, rt::opt(rt::Dynamic()))
      .method("update", &R::update);
}

RT_REGISTER(mining::ui::_StatsWindow::StatButton, "com.tamsinvoll.mining.ui._StatsWindow.StatButton", controls::Button)
void mining::ui::_StatsWindow::StatButton::__reflect(rt::ClassBuilder<StatButton>& b) {
  using B = StatButton;
  // Optional arguments are declared again for init, destroy and update, because a C++ member
  // pointer does not carry the default values of its function.
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>, rt::String, double, double, double, double>()
      .implements(mining::item::InfoItem::__staticClass())
      .field("stat", &B::stat)
      .field("value", &B::value)
      .method("init", &B::init, rt::opt(nullptr))
      .method("destroy", &B::destroy, rt::opt(nullptr))
      .method("update", &B::update, rt::opt(nullptr))
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick)
      .method("getName", &B::getName)
      .method("createIcon", &B::createIcon)
      .method("getElement", &B::getElement)
      .method("addInfo", &B::addInfo);
}
