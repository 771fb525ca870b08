/*
 * Shows the player's quests in a scrolled list beside a details pane and keeps the list in step
 * with the player's state. The constructor builds the list, the pane, the buttons and a wider
 * frame; init subscribes to the state and the controller, and destroy drops those subscriptions.
 * Rows call back through ItemHandler: isEnabled while a row is made, onHover to fill the pane,
 * onSelect to point the locator. State events run update_quests, which remakes the rows through
 * addQuests.
 */
#include "mining/ui/QuestLog.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/Controller.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/QuestItemRenderer.hpp"
#include "mining/ui/TwoPanelFrame.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

using orvex::common::Lang;

// At a row height of 9, 100 / 9 + 0.5 is 11.6, so 11 rows show. Without a font the height is 0,
// and the early return avoids the division.
int32_t QuestLog::visibleRows() {
  const double h = QuestItemRenderer::rowHeight();
  if (!(h > 0)) return 1;
  return std::max(1, static_cast<int32_t>(std::floor(LIST_HEIGHT / h + 0.5)));
}

// The renderer starts with a null handler because this window is not yet built while its base's
// arguments are evaluated; the body sets it. That has to happen before addQuests, since a
// QuestButton asks the handler for its enabled state in its constructor and would otherwise come
// out dimmed.
QuestLog::QuestLog(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container)
    : controls::scroll::ScrollWindow(container, Main::window_factory, rt::make<QuestItemRenderer>(nullptr),
                                     visibleRows(), 1, 0.5, 0.5, true, true, true, false),
      player_(rt::as<Player>(player)),
      container_(container) {
  // The rows report to this window; the renderer and they hold it weakly.
  if (auto* r = dynamic_cast<QuestItemRenderer*>(list->renderer.get())) r->set_handler(rt::Ref<rt::Object>(this));
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);

  InventoryWindow::addLabel(self, Lang::getText(rt::String("common"), rt::String("quests")), getWidth());

  details = rt::make<QuestInfo>(player);
  details->set_x(listWidth() + 4);
  details->set_y(4);
  addChild(details);

  const double wrap =
      controls::scroll::Scrollbar::uiWidth() + list->cols * controls::ListItemRenderer::widthOf(list->renderer) - 3;
  none = rt::make<orvexfl::TextSprite>(Lang::getText(rt::String("quests"), rt::String("none")),
                                       rt::make<orvex::text::WrapCharacterPlacer>(wrap), 0, 1.0, nullptr);
  none->set_x(list->get_x());
  none->set_y(list->get_y());
  addChild(none);

  // Needs the "none" text to exist already, because addQuests shows or hides it.
  addQuests();

  achievements = rt::make<TextButton>(getWidth(), getHeight() + 2,
                                      Lang::getText(rt::String("options"), rt::String("achievements")),
                                      rt::self(this, &QuestLog::showAchievements), BUTTON_WIDTH);
  addChild(achievements);
  clickables->clickables->addClickable(achievements, self, 1);
  // Its right edge on the window's right edge.
  achievements->moveBy(-BUTTON_WIDTH, 0);

  // Must follow the base constructor, whose background it replaces at child index 0. The new one
  // goes back to index 0, so it stays beneath the children added above.
  refit();
  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<QuestLog>(this)), getWidth(), 0);
  addChild(close);
  clickables->clickables->addClickable(close, self, 1);
}

// The qualified call reaches the base's width. An unqualified getWidth would pick the override
// below, which calls this method, and recurse without end.
double QuestLog::listWidth() { return ScrollWindow::getWidth(); }

// A list 100 wide gives 100 - 1 + 106 + 8 = 213. DETAILS_WIDTH + 8 equals the PANEL_WIDTH used for
// the frame, so the two constants have to change together.
double QuestLog::getWidth() { return listWidth() - 1 + DETAILS_WIDTH + 8; }

// Virtual calls made while the base is being constructed do not reach this override, so refit
// calls it again from the finished object.
rt::Ref<rt::Object> QuestLog::makeDrawable(const rt::Ref<rt::Object>& factory) {
  return TwoPanelFrame::make(factory, listWidth(), PANEL_WIDTH, getHeight());
}

void QuestLog::refit() {
  // The base framed and placed the list alone; the window is wider.
  rt::Ref<rt::Object> drawable = makeDrawable(Main::window_factory);
  // With no drawable the base's frame and position are left as they are.
  if (!drawable) return;
  bg = drawable;
  if (get_numChildren() > 0) removeChildAt(0);
  if (rt::Ref<platform::display::DisplayObject> shown = orvexfl::Drawable::createOf(drawable, 0, 0))
    addChildAt(shown, 0);
  double cw = 0, ch = 0;
  // A container that is gone, or is not an orvexfl Container, counts as 0 by 0, which centres the
  // window on the origin.
  if (auto* c = dynamic_cast<orvexfl::Container*>(container_.lock().get())) {
    cw = c->getWidth();
    ch = c->getHeight();
  }
  // In a container 320 wide a frame of 213 goes to floor(53.5 + 0.5) = 54.
  set_x(std::floor((cw - orvexfl::Drawable::widthOf(drawable)) * 0.5 + 0.5));
  const double targetY = std::floor((ch - orvexfl::Drawable::heightOf(drawable)) * 0.5 + 0.5);
  // Only x is set at once; y moves to its target through the keyframe, with onOpened passed along
  // as the callback.
  lerp(rt::make<lerps::YKeyframe>(targetY), 10, rt::self(this, &orvexfl::Window::onOpened));
}

// Appends rows and removes none. Called on a filled list it would repeat every quest, which is why
// update_quests goes through rebuildRows.
void QuestLog::addQuests() {
  rt::Ref<Player> p = get_player();
  rt::Ref<State> state = p ? p->state : nullptr;
  std::vector<rt::Dynamic> quests;
  if (state && state->quests)
    for (const rt::Ref<npc::Quest>& q : state->quests->items()) quests.push_back(rt::Dynamic(q));
  if (state && state->completeQuests)
    for (int32_t i = 0, n = state->completeQuests->length(); i < n; ++i)
      quests.push_back(state->completeQuests->at(i));
  if (quests.empty()) {
    none->set_visible(true);
    return;
  }
  none->set_visible(false);
  for (const rt::Dynamic& q : quests) addItem(q);
}

void QuestLog::update_quests(const rt::Ref<rt::Event>&) {
  rebuildRows([this] { addQuests(); });
}

// Only a true entry in the quest map disables a row; a missing player, state or map leaves it
// enabled. The answer affects the label's alpha, not whether clicks arrive.
bool QuestLog::isEnabled(const rt::Dynamic& item) {
  rt::Ref<npc::Quest> quest = item.as<npc::Quest>();
  rt::Ref<Player> p = get_player();
  if (!quest || !p || !p->state || !p->state->questMap) return true;
  const bool* done = p->state->questMap->find(quest->id);
  return !(done && *done);
}

void QuestLog::onHover(const rt::Dynamic& item) {
  rt::Ref<npc::Quest> quest = item.as<npc::Quest>();
  // The empty Dynamic sent when the pointer leaves a row converts to a null quest and stops here;
  // passing it on would clear the pane.
  if (quest && details) details->setQuest(quest, DETAILS_WIDTH);
}

void QuestLog::onSelect(const rt::Dynamic& item) {
  rt::Ref<npc::Quest> quest = item.as<npc::Quest>();
  // A quest nobody gave has no one to point at.
  if (!quest || !details || quest->giver.isNull() || quest->giver.length() == 0) return;
  // Uses the pane's player, which came from the same constructor argument as the log's own.
  NPCLocator::locate(details->get_player(), quest->giver, true);
}

// Receives taps of every control, so the key is compared before closing. An event of another type
// gives a null e and is ignored.
void QuestLog::release(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<controls::CEvent>(event);
  if (e && e->key == rt::String("quest")) close();
}

// The achievements window gets a function instead of the state itself. The function holds the
// state weakly, so it does not keep it alive, and answers false for any id once the state is gone.
void QuestLog::showAchievements() {
  rt::Ref<Player> p = get_player();
  rt::WeakRef<State> state(p ? p->state : nullptr);
  rt::Ref<rt::Function> has = rt::fn([state](rt::String id) {
    rt::Ref<State> s = state.lock();
    return s && s->getAchievement(id);
  });
  rt::Ref<orvexfl::ContainerSprite> top =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  if (!top) return;
  auto window = rt::make<AchievementWindow>(rt::Ref<rt::Object>(top), has);
  top->addDisplay(window, 2);
}

void QuestLog::init(const rt::Ref<rt::Event>& event) {
  ScrollWindow::init(event);
  // Cleared before subscribing, so that a second init does not keep subscriptions to an earlier
  // controller or state.
  tap_.clear();
  added_.clear();
  completed_.clear();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &QuestLog::release), false, orvexfl::WindowCount::window_ct + 1);
  // The subscriptions belong to the state found here; a state assigned to the player later is not
  // heard until init runs again.
  if (rt::Ref<Player> p = get_player(); p && p->state) {
    added_ = rt::Subscription(p->state, rt::Atom(State::ADD_QUEST), rt::self(this, &QuestLog::update_quests));
    completed_ =
        rt::Subscription(p->state, rt::Atom(State::COMPLETE_QUEST), rt::self(this, &QuestLog::update_quests));
  }
}

void QuestLog::destroy(const rt::Ref<rt::Event>& event) {
  ScrollWindow::destroy(event);
  tap_.clear();
  added_.clear();
  completed_.clear();
}

rt::Ref<Player> QuestLog::get_player() const { return player_.lock(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestLog, "com.tamsinvoll.mining.ui.QuestLog", controls::scroll::ScrollWindow)
void mining::ui::QuestLog::__reflect(rt::ClassBuilder<QuestLog>& b) {
  using W = QuestLog;
  // The player has a null setter here and so is read-only through reflection.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &W::details)
      .property("player", &W::get_player, nullptr)
      .field("none", &W::none)
      .field("achievements", &W::achievements)
      .method("addQuests", &W::addQuests)
      .method("update_quests", &W::update_quests)
      .method("isEnabled", &W::isEnabled)
      .method("onHover", &W::onHover)
      .method("onSelect", &W::onSelect)
      .method("release", &W::release)
      .method("showAchievements", &W::showAchievements)
      .method("makeDrawable", &W::makeDrawable)
      .method("getWidth", &W::getWidth)
      .method("init", &W::init)
      .method("destroy", &W::destroy);
}
