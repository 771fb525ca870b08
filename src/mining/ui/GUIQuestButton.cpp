/*
 * Counts unread quests and shows the number as a badge on the button. Quest events reach
 * add_quest, which passes the raised count to setQuests; that chooses the fade, and update writes
 * the number or hides the badge. The badge's visible flag doubles as the state setQuests decides
 * by.
 */
#include "mining/ui/GUIQuestButton.hpp"

#include <string>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui::_GUI {

QuestButton::QuestButton(const rt::Ref<rt::Object>& who, const rt::String& tile, const rt::Ref<rt::Function>& onClick,
                         const rt::String& key, double pos)
    : PlayerButton(tile, onClick, key, pos, 0.5), player(rt::as<Player>(who)) {
  indicator = rt::make<lerps::LerpSprite>();
  rt::Ref<platform::display::Graphics> g = indicator->get_graphics();
  g->beginFill(0x770000, 1);
  g->drawRect(0, 0, 10, 10);
  g->endFill();
  // The text sprite is built on this mutable, so update changes the number by setting it and
  // leaves the sprite alone.
  mutable_ = rt::make<orvex::common::mutables::Mutable>();
  mutable_->set(rt::Dynamic(rt::String("")));
  indicator->addChild(
      rt::make<orvexfl::TextSprite>(mutable_, rt::make<orvex::text::CharacterPlacer>(10, 1), 0xFFFFFF, 1, nullptr));
  indicator->set_x(22);
  indicator->set_y(22);
  // Hidden at alpha 0 is the state from which setQuests starts a fade-in.
  indicator->set_visible(false);
  indicator->set_alpha(0);
  addChild(indicator);
}

void QuestButton::add_quest(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  if (oe && !oe->data.isNull()) setQuests(unread_quests + 1);
}

void QuestButton::setQuests(int32_t n) {
  if (n == unread_quests) return;
  unread_quests = n;
  if (indicator->get_visible()) {
    // update reads unread_quests when the fade ends, so a count changed meanwhile is the one
    // shown. Going from 1 to 0, the badge fades out and update then hides it. The weak reference
    // keeps a pending fade from holding the button alive.
    rt::WeakRef<QuestButton> me(this);
    indicator->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 20, rt::fn([me]() {
                      if (rt::Ref<QuestButton> b = me.lock()) b->update();
                    }));
  } else if (n > 0) {
    // Going from 0 to 1, the badge is made visible while still clear, so update can fade it in.
    indicator->set_visible(true);
    indicator->set_alpha(0);
    update();
  }
}

void QuestButton::update() {
  if (unread_quests < 1) {
    indicator->set_visible(false);
    return;
  }
  mutable_->set(rt::Dynamic(rt::String(std::to_string(unread_quests))));
  indicator->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 20);
}

void QuestButton::init(const rt::Ref<rt::Event>& event) {
  PlayerButton::init(event);
  // Without a live player that has a state, no subscription is made and add_quest hears nothing.
  if (rt::Ref<Player> p = player.lock(); p && p->state)
    quests_ = rt::Subscription(p->state, rt::Atom(State::ADD_QUEST), rt::self(this, &QuestButton::add_quest));
}

void QuestButton::destroy(const rt::Ref<rt::Event>& event) {
  PlayerButton::destroy(event);
  quests_.clear();
}

rt::Ref<Player> QuestButton::getPlayer() const { return player.lock(); }

}  // namespace mining::ui::_GUI

RT_REGISTER(mining::ui::_GUI::QuestButton, "com.tamsinvoll.mining.ui._GUI.QuestButton", mining::ui::PlayerButton)
void mining::ui::_GUI::QuestButton::__reflect(rt::ClassBuilder<QuestButton>& b) {
  using C = QuestButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, rt::String, double>()
      .property("player", &C::getPlayer, nullptr)
      .field("unread_quests", &C::unread_quests)
      .field("indicator", &C::indicator)
      .field("mutable", &C::mutable_)
      .method("add_quest", &C::add_quest)
      .method("setQuests", &C::setQuests)
      .method("update", &C::update)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}
