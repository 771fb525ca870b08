/*
 * Lets a player redistribute skill levels in a scrolling list with a points line, OK and cancel
 * buttons and a details pane. The rows start from the player's levels and hold the chosen ones,
 * while the player's own skills stay as they are until `close` writes the rows back; `_cancel`
 * leaves without writing. A change to a row passes through `SkillOption::setValue`, which checks
 * it against `remaining` and then calls `updatePoints` to work out the remainder and refresh the
 * pane. Clicks come in through `onSelect` and arrow keys through `tap`, both acting on the current
 * selection of `clickables`.
 */
#include "mining/ui/SkillWindow.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Info.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Skill.hpp"
#include "mining/Skills.hpp"
#include "mining/Stat.hpp"
#include "mining/State.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "lerp/YKeyframe.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

namespace {

// Places the cancel button 4 from the right edge: in a window 200 wide its x is 200 - 4 - 40 =
// 156.
constexpr double kButtonWidth = 40;
constexpr double kDetailsWidth = 100;
constexpr int32_t kLabelWidth = 120;

// How many rows fit into a height of 90: a row height of 12 gives floor(7.5) = 7. Rows taller than
// 90 still give 1, and the negated test also turns away a NaN height before the division.
int32_t skillWindowVisibleRows() {
  const double h = OptionRenderer::rowHeight();
  if (!(h > 0)) return 1;
  return std::max(1, static_cast<int32_t>(std::floor(90 / h)));
}

// A Mutable is passed through as the same object and anything else is wrapped as fixed text. Null
// stays null, which makes the constructor leave the title out.
rt::Ref<Mutable> textOf(const rt::Dynamic& title) {
  if (auto m = title.as<Mutable>()) return m;
  if (title.isNull()) return nullptr;
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(title.toString()));
}

// The type's maximum for a skill id (0 when the type has none).
int32_t maxLevel(const rt::Ref<Player>& p, const rt::String& id) {
  if (!p || !p->info || !p->info->skills) return 0;
  const int32_t* m = p->info->skills->find(id);
  return m ? *m : 0;
}

// A null or empty id gives null without a lookup; `onHover` relies on this while nothing is
// selected.
rt::Ref<Skill> skillOf(const rt::String& id) {
  if (id.isNull() || id.std().empty()) return nullptr;
  return Skill::get(id);
}

}  // namespace

// Callers treat the result as the whole price of standing at a level, not the price of the last
// step, so a change costs the difference of two calls. A null skill costs 0.
int32_t SkillWindow::cost(const rt::Ref<Skill>& skill, int32_t level) {
  return skill ? skill->getCost(level) : 0;
}

SkillWindow::SkillWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player,
                         const rt::Dynamic& title)
    : controls::scroll::ScrollWindow(container, Main::window_factory, rt::make<OptionRenderer>(nullptr),
                                     skillWindowVisibleRows(), 1, 0.1, 0.9, true, true, true, false),
      player_(rt::as<Player>(player)) {
  // The rows report to this window; the renderer holds it weakly.
  list->renderer = rt::make<OptionRenderer>(rt::Ref<rt::Object>(this));
  const double width = getWidth();
  option_ct = 0;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  if (rt::Ref<Mutable> t = textOf(title)) InventoryWindow::addLabel(self, t, width, 0, kLabelWidth);
  options = rt::make<rt::StringMap<rt::Ref<_SkillWindow::SkillOption>>>();

  rt::Ref<Player> p = get_player();
  if (p && p->info && p->info->skills_ordered) {
    std::vector<rt::String> ids;
    // The ids are copied first, so the loop that looks up skills and builds rows does not walk the
    // player type's own array.
    for (const rt::String& id : p->info->skills_ordered->items()) ids.push_back(id);
    for (const rt::String& id : ids) {
      rt::Ref<Skill> skill = skillOf(id);
      if (!skill) continue;
      // A skill whose XML names a flag gets a row only if the player's state has that flag; a
      // player without a state or flags does not see it.
      if (skill->xml) {
        rt::Dynamic flag = skill->xml->get(rt::String("flag"));
        if (!flag.isNull()) {
          auto state = rt::as<State>(p->state);
          const bool has = state && state->flags && state->flags->exists(flag.toString());
          if (!has) continue;
        }
      }
      // A repeated id would add a second row while `options` keeps one entry per id. Skipping it
      // keeps `option_ct` equal to the number of rows, which `tap` uses to find the last one.
      if (options->exists(id)) continue;
      auto row = rt::make<_SkillWindow::SkillOption>(p, id, rt::Ref<SkillWindow>(this));
      options->set(id, row);
      ++option_ct;
      addItem(rt::Dynamic(row));
    }
  }

  // Made empty here and filled by `updatePoints`, which `init` calls; the text line is built on
  // this same object, so it must not be replaced later.
  points = rt::make<Mutable>();
  auto line = rt::make<orvex::common::mutables::Concat2>(Lang::getText(rt::String("skill"), rt::String("points")),
                                                          points, rt::String(": "));
  const double textY = list->viewportHeight + 4 + 2;
  orvexfl::Window::addTextTo(self, line, 0, textY, 0x000000, 1, width);
  clickables->allowLoop = false;
  const double by = textY + Prompt::lineHeight() + 2;
  okay_button = Prompt::addButton(*this, 4, by, "common", "ok", rt::self(this, &SkillWindow::close));
  cancel = Prompt::addButton(*this, width - 4 - kButtonWidth, by, "common", "cancel",
                             rt::self(this, &SkillWindow::_cancel));
  details = rt::make<Details>(static_cast<int32_t>(kDetailsWidth));
  details->set_x(width - 30 - 4);
  addChild(details);

  // The base sized the frame by the list alone: frame the points line and
  // the buttons as well, and stand where that taller frame belongs.
  if (bg) {
    // The old background is held until the end of this block. Its picture is taken to be child 0,
    // and the new one goes in at the same index so that it stays behind the other children.
    const rt::Ref<rt::Object> oldBg = bg;
    bg = makeDrawable(Main::window_factory);
    if (get_numChildren() > 0) removeChildAt(0);
    if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(bg, 0, 0)) addChildAt(shown, 0);
    double ch = 0;
    if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) ch = c->getHeight();
    // In a container 300 high a window 200 high comes to rest at floor(100 * 0.9 + 0.5) = 90. It
    // starts at the container's bottom edge, and `closePosY` must be read after `set_y` to record
    // that place.
    const double target = std::floor((ch - getHeight()) * 0.9 + 0.5);
    set_y(ch);
    closePosY = get_y();
    lerp(rt::make<lerps::YKeyframe>(target), 10, rt::self(this, &SkillWindow::onOpened));
  }

  clickables->moveSelection(1, 0, true);
  clickables->moveSelection(1, 0, true);
}

// Adds the points line and the button row to the base height. A virtual call made from the base
// constructor reaches the base's version instead, so the frame has to be made again in this
// class's constructor.
double SkillWindow::getHeight() {
  return controls::scroll::ScrollWindow::getHeight() + 4 + Prompt::buttonHeight() + Prompt::lineHeight();
}

void SkillWindow::init(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::init(event);
  // Dropping any earlier subscription first keeps a repeated `init` from leaving two, which would
  // step a level twice per key.
  tap_.clear();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &SkillWindow::tap), false, orvexfl::WindowCount::window_ct + 1);
  updatePoints();
}

void SkillWindow::destroy(const rt::Ref<rt::Event>& event) {
  controls::scroll::ScrollWindow::destroy(event);
  tap_.clear();
}

// `keep` holds the window while closing may drop other references to it. `done_` lets the levels
// be written once at most, and since `_cancel` sets it too, a `close` after a cancel writes
// nothing.
void SkillWindow::close() {
  rt::Ref<SkillWindow> keep(this);
  if (!std::exchange(done_, true)) {
    rt::Ref<Player> p = get_player();
    if (p && p->skills) {
      // The levels are copied out before the first write, so whatever `set` triggers cannot
      // disturb the walk over `options`. The script event runs after the last write and so finds
      // the full new set.
      std::vector<std::pair<rt::String, int32_t>> levels;
      for (const auto& e : *options) levels.emplace_back(e.key, e.value ? e.value->value : 0);
      for (const auto& [id, level] : levels) p->skills->set(id, level);
      Main::runEvent(rt::String("adjustSkills"), p, p->info ? p->info->xml : nullptr, rt::Dynamic(p), nullptr,
                     nullptr, nullptr);
    }
  }
  orvexfl::Window::close();
}

// Calls the base `close` by its qualified name, so the override above, which writes the levels, is
// not entered.
void SkillWindow::_cancel() {
  rt::Ref<SkillWindow> keep(this);
  done_ = true;
  orvexfl::Window::close();
}

int32_t SkillWindow::totalPoints() {
  rt::Ref<Player> p = get_player();
  return p ? p->getMaxSkillPoints() : 0;
}

int32_t SkillWindow::usedPoints() {
  rt::Ref<Player> p = get_player();
  // Every skill the player holds counts, listed here or not; the listed
  // ones at the level chosen in this window.
  int64_t used = (p && p->skills) ? p->skills->points : 0;
  // Swaps the starting cost of each listed skill for its chosen cost. With 10 points used and one
  // skill raised from a level costing 3 to one costing 6, the result is 10 + 6 - 3 = 13. This
  // holds as long as `start` matches what the player's total already contains, so the player's
  // skills must not change while the window is open.
  for (const auto& e : *options) {
    if (!e.value) continue;
    rt::Ref<Skill> skill = e.value->skill();
    if (!skill) continue;
    used += static_cast<int64_t>(cost(skill, e.value->value)) - cost(skill, e.value->start);
  }
  // The sum is kept in 64 bits and clamped, so large costs cannot wrap round into a small total.
  return static_cast<int32_t>(std::clamp<int64_t>(used, INT32_MIN, INT32_MAX));
}

// `remaining` does not go below 0: with 12 points used of 10 the line reads "0/10". The closing
// `onHover` builds a new Info for the selected skill, since the shown one was made with the level
// before the change.
void SkillWindow::updatePoints() {
  const int32_t total = totalPoints();
  remaining = std::max(0, total - usedPoints());
  points->set(rt::Dynamic(rt::String(std::to_string(remaining) + "/" + std::to_string(total))));
  details->setInfo(rt::Dynamic(), nullptr);
  onHover(rt::Dynamic(selected));
}

// The data is read as a skill id through its string form. The pane shows the level chosen in the
// window, not the one the player still has; null or an unknown id clears it.
void SkillWindow::onHover(const rt::Dynamic& data) {
  const rt::String id = data.isNull() ? rt::String() : data.toString();
  rt::Dynamic info;
  if (rt::Ref<Skill> skill = skillOf(id)) {
    const rt::Ref<_SkillWindow::SkillOption>* row = options->find(id);
    const int32_t level = row && *row ? (*row)->value : 0;
    info = rt::Dynamic(rt::make<Info>(skill, level, maxLevel(get_player(), id)));
  }
  details->setInfo(info, nullptr);
  // Placed after `setInfo`, because the pane's height can depend on its content; its lower edge
  // ends up about 2 above the window's.
  details->set_y(std::floor(getHeight() - details->_height) - 2);
  selected = id;
}

bool SkillWindow::isEnabled(const rt::Dynamic&) { return true; }

void SkillWindow::stepSelected(bool next) {
  if (option_ct == 0) return;
  AdjustOption* a = clickables ? AdjustOption::of(clickables->selected) : nullptr;
  if (!a) return;
  // `a` is a plain pointer into the selected object, so this reference keeps that object alive
  // while the step runs its callbacks.
  rt::Ref<rt::Object> hold = clickables->selected;
  if (next)
    a->nextValue();
  else
    a->prevValue();
}

// The row handed in is ignored: the selected row steps up, or down while shift is held.
void SkillWindow::onSelect(const rt::Dynamic&) { stepSelected(!orvexfl::adv::AdvApp::shiftDown); }

// Column 1 of `clickables` is treated as the skill rows and any other column as the buttons. Left
// and right are stopped here whatever is selected; up and down are stopped only at the edges
// handled below, and other moves between rows pass on to later listeners.
void SkillWindow::tap(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || !clickables) return;
  rt::Ref<SkillWindow> keep(this);
  // A null key becomes an empty string, which matches no arrow and leaves the event alone.
  const std::string key = ce->key.isNull() ? std::string() : ce->key.std();
  const int32_t col = clickables->sel_x;
  const int32_t row = clickables->sel_y;
  if (key != "left" && key != "right") {
    if (key != "up" && key != "down") return;
    if (option_ct == 0) {
      // No skill rows: the buttons are all there is to move between.
      event->stopImmediatePropagation();
      return;
    }
    // With 5 rows, down on row 4 goes to the first entry of column 0. Up on row 0 is stopped
    // without moving, as is down on a button.
    if (key == "down" && col == 1 && row == option_ct - 1) {
      rt::Ref<controls::ClickableList> first = clickables->clickables->get(0);
      if (first && first->length() > 0) clickables->setSelected(first->get(0), 0, 0);
      event->stopImmediatePropagation();
    } else if (key == "up" && col == 1 && row == 0) {
      event->stopImmediatePropagation();
    } else if (key == "up" && col != 1) {
      rt::Ref<controls::ClickableList> rows = clickables->clickables->get(1);
      // The length check comes first, so a column with fewer entries than `option_ct` is not read
      // past its end; the key is stopped even then.
      if (rows && rows->length() >= option_ct) clickables->setSelected(rows->get(option_ct - 1), 1, option_ct - 1);
      event->stopImmediatePropagation();
    } else if (key == "down" && col != 1) {
      event->stopImmediatePropagation();
    }
    return;
  }
  if (AdjustOption* a = AdjustOption::of(clickables->selected)) {
    rt::Ref<rt::Object> hold = clickables->selected;
    const bool changed = key == "left" ? a->prevValue() : a->nextValue();
    if (changed) orvexfl::adv::sound::Sound::play(rt::String("move"));
  } else if (clickables->selected && clickables->selected == rt::Ref<rt::Object>(okay_button)) {
    clickables->setSelected(cancel, col, row);
  } else if (clickables->selected && clickables->selected == rt::Ref<rt::Object>(cancel)) {
    clickables->setSelected(okay_button, col, row);
  }
  event->stopImmediatePropagation();
}

namespace _SkillWindow {

// The base gets 0 for both numbers, and the real ones are filled in below. `start` keeps the level
// the player came with, as the baseline for `usedPoints`.
SkillOption::SkillOption(const rt::Ref<rt::Object>& player, const rt::String& id, const rt::Ref<SkillWindow>& wnd)
    : IntValue(id, 0, 0), wnd_(wnd) {
  auto p = rt::as<Player>(player);
  start = (p && p->skills) ? p->skills->get(id) : 0;
  max = maxLevel(p, id);
  value = start;
}

rt::Ref<Skill> SkillOption::skill() const { return skillOf(id); }

int32_t SkillOption::getValue() { return value; }

// Lowering a level needs no points and goes straight through. A raise that costs too much shows a
// warning and falls back to the highest affordable level below it; if that is not above the
// current one, nothing changes.
void SkillOption::setValue(int32_t v) {
  if (v == value) return;
  rt::Ref<SkillWindow> wnd = get_wnd();
  rt::Ref<Skill> s = skill();
  if (s && v > value) {
    // The points already in this skill count towards its new level: with 2 remaining and a current
    // cost of 3, a level costing 5 is allowed and one costing 6 is not. Without a window nothing
    // remains to spend.
    const int64_t budget = static_cast<int64_t>(wnd ? wnd->remaining : 0) + SkillWindow::cost(s, value);
    if (SkillWindow::cost(s, v) > budget) {
      rt::Ref<Main> app = Main::running();
      if (auto local = app ? rt::as<Player>(app->player) : nullptr)
        local->showWarning(rt::Dynamic(Lang::getText(rt::String("warning"), rt::String("skill_points"))));
      while (v > value && SkillWindow::cost(s, v) > budget) --v;
      if (v <= value) return;
    }
  }
  // Must be stored before `updatePoints`, which reads it back through `usedPoints`.
  value = v;
  tint();
  if (wnd) wnd->updatePoints();
}

void SkillOption::tint() {
  // There is no icon until `getIcon` has run; that call tints the new icon itself.
  if (!icon) return;
  // A maximum of 0 leaves the icon untinted.
  const double amount = max > 0 ? static_cast<double>(value) / max : 0;
  // The cast avoids integer division: level 3 of 5 gives 0.6, not 0.
  Stat::tint(icon, amount);
}

rt::Ref<platform::display::DisplayObject> SkillOption::getIcon() {
  rt::Ref<Skill> s = skill();
  if (!s) return nullptr;
  // Each call replaces the stored icon, so later level changes tint the one handed out last.
  icon = s->getTile(0);
  tint();
  return icon;
}

rt::Ref<Mutable> SkillOption::getLabel() {
  rt::Ref<Skill> s = skill();
  if (!s) return Lang::getText(rt::String("quests"), rt::String("unknown_reqs"));
  if (!s->name.isNull())
    if (rt::Ref<Mutable> m = Lang::getTextFromTitle(s->name)) return m;
  return Lang::getText(rt::String("skill"), id);
}

}  // namespace _SkillWindow

}  // namespace mining::ui

RT_REGISTER(mining::ui::SkillWindow, "com.tamsinvoll.mining.ui.SkillWindow", controls::scroll::ScrollWindow)
void mining::ui::SkillWindow::__reflect(rt::ClassBuilder<SkillWindow>& b) {
  using W = SkillWindow;
  // `player` is given no setter, so reflection can read it but not replace the player whose levels
  // the rows were built from.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Dynamic>()
      .implements(controls::ItemHandler::__staticClass())
      .property("player", &W::get_player, nullptr)
      .field("remaining", &W::remaining)
      .field("points", &W::points)
      .field("okay_button", &W::okay_button)
      .field("cancel", &W::cancel)
      .field("options", &W::options)
      .field("details", &W::details)
      .field("option_ct", &W::option_ct)
      .field("selected", &W::selected)
      .method("init", &W::init)
      .method("destroy", &W::destroy)
      .method("close", &W::close)
      .method("_cancel", &W::_cancel)
      .method("getHeight", &W::getHeight)
      .method("updatePoints", &W::updatePoints)
      .method("tap", &W::tap)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled)
      .staticMethod("cost", &W::cost);
}

RT_REGISTER(mining::ui::_SkillWindow::SkillOption, "com.tamsinvoll.mining.ui._SkillWindow.SkillOption",
            mining::ui::IntValue)
void mining::ui::_SkillWindow::SkillOption::__reflect(rt::ClassBuilder<SkillOption>& b) {
  using O = SkillOption;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<mining::ui::SkillWindow>>()
      .field("value", &O::value)
      .property("wnd", &O::get_wnd, nullptr)
      .field("icon", &O::icon)
      .method("getValue", &O::getValue)
      .method("setValue", &O::setValue)
      .method("getIcon", &O::getIcon)
      .method("getLabel", &O::getLabel);
}
