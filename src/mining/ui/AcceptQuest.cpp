/*
 * Builds the quest offer window and carries out the player's answer. The constructor lays out the
 * details pane and then chooses the buttons by whether an accept callback was given. Reject and ok
 * go straight to the window's close, while accept first adds the quest and calls the callback, and
 * then closes as well.
 */
#include "mining/ui/AcceptQuest.hpp"

#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

using orvex::common::Lang;

AcceptQuest::AcceptQuest(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player,
                         const rt::Ref<npc::Quest>& quest, const rt::Ref<rt::Function>& onAccept,
                         const rt::Ref<rt::Function>& onClose, const rt::String& title)
    : controls::ClickableWindow(parent, Prompt::frame(WIDTH, TextButton::getHeight() + HEIGHT_ABOVE_BUTTONS)),
      quest(quest),
      onAccept(onAccept),
      title(title.isNull() ? rt::String("new") : title),
      player_(rt::as<Player>(player)) {
  this->onClose = onClose;
  details = rt::make<QuestInfo>(player);
  details->set_x(4);
  details->set_y(4);
  // Reads the member and not the parameter of the same name, which may be null; the member has
  // already been defaulted to "new".
  details->setQuest(quest, DETAILS_WIDTH, Lang::getText(rt::String("quests"), this->title), TITLE_COLOUR);
  addChild(details);
  const rt::Ref<rt::Function> close = rt::self(this, &orvexfl::Window::close);
  if (!onAccept) {
    okButton = addButton(70, "ok", close, -1);
  } else {
    // The two buttons cover 4 to 54 and 60 to 110, leaving a gap of 6 and an equal margin of 4 on
    // both sides of the 114 wide window.
    acceptButton = addButton(4, "accept", rt::self(this, &AcceptQuest::accept), 50);
    rejectButton = addButton(60, "reject", close, 50);
  }
}

rt::Ref<TextButton> AcceptQuest::addButton(double x, const char* key, const rt::Ref<rt::Function>& action,
                                           double width) {
  auto button =
      rt::make<TextButton>(x, BUTTON_Y, Lang::getText(rt::String("common"), rt::String(key)), action, width);
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  return button;
}

void AcceptQuest::accept() {
  // The callback may drop the last outside reference to the window, and close() still has to run
  // on it.
  rt::Ref<AcceptQuest> keep(this);
  // A second press (the window still sliding) must not take the quest again.
  if (!accepted_) {
    // Set before any call out, so an accept() made from inside addQuest or the callback finds it
    // and does not take the quest twice.
    accepted_ = true;
    rt::Ref<Player> p = get_player();
    // A player who is gone gets no quest, but the callback still runs and the window still closes.
    if (p && p->state && quest) p->state->addQuest(quest);
    if (rt::Ref<rt::Function> f = onAccept) f->call(rt::Args());
  }
  close();
}

rt::Ref<Player> AcceptQuest::get_player() const { return player_.lock(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::AcceptQuest, "com.tamsinvoll.mining.ui.AcceptQuest", controls::ClickableWindow)
void mining::ui::AcceptQuest::__reflect(rt::ClassBuilder<AcceptQuest>& b) {
  using A = AcceptQuest;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<npc::Quest>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::String>(rt::opt(rt::String("new")))
      .property("player", &A::get_player, nullptr)
      .field("quest", &A::quest)
      .field("onAccept", &A::onAccept)
      .field("title", &A::title)
      .field("details", &A::details)
      .field("acceptButton", &A::acceptButton)
      .field("rejectButton", &A::rejectButton)
      .field("okButton", &A::okButton)
      .method("accept", &A::accept)
      .property("accepted", &A::get_accepted, nullptr);
}
