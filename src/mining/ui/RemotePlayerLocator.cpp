/*
 * Keeps a column of tags for the other players, each with a small figure, a name and a passing
 * chat message. connectPlayer appends a tag to the shared `players` array and disconnectPlayer
 * takes it out and closes the gap, so a tag's index matches its place in the column. While a tag
 * is live, init's subscriptions bring it messages and touches; a press and release by the same
 * touch opens the chat to that user. showRemotePlayers decides whether tags are on the display,
 * while the array keeps them either way.
 */
#include "mining/ui/RemotePlayerLocator.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/ui/GUI.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

// One scratch point shared by all tags for hit tests, made on first use; its value means nothing
// between calls.
rt::Ref<platform::geom::Point> RemotePlayerLocator::point;
// Null until the first player connects and again after boot or reset.
rt::Ref<rt::Array<rt::Ref<RemotePlayerLocator>>> RemotePlayerLocator::players;
bool RemotePlayerLocator::showRemotePlayers = true;

namespace {

const rt::Atom MESSAGE{"message"};

// The space one tag takes in the column, in HUD pixels.
double rowHeight() { return (tiles::Tile::SIZE + 18) * 0.5; }

// Fades a sprite out over `frames` and then takes it off its parent; the
// callback holds the sprite weakly, so a sprite dropped meanwhile just goes.
void fadeAway(const rt::Ref<lerps::LerpSpriteBase>& s, int32_t frames) {
  rt::WeakRef<lerps::LerpSpriteBase> weak(s);
  // The sprite stays on its parent during the fade; only the callback removes it.
  s->lerp(rt::make<lerps::AlphaKeyframe>(0), frames, rt::fn([weak]() {
            if (rt::Ref<lerps::LerpSpriteBase> o = weak.lock()) orvexfl::OrvexFL::remove(o);
          }));
}

}  // namespace

RemotePlayerLocator::RemotePlayerLocator(const rt::Ref<Player>& from, const rt::Ref<Player>& to,
                                         const rt::String& user, bool fadeIn)
    : ObjectLocator(from, to) {
  // -1 means that no touch is held on this tag.
  touch = -1;
  const double size = tiles::Tile::SIZE;
  // The figure: the player at 15 frames a second with its health bar.
  rt::Ref<renderer::PlayerRendererBase> figure =
      to ? rt::make<renderer::PlayerRendererBase>(to, 15) : rt::make<renderer::PlayerRendererBase>();
  // Without a target the figure stays empty and gets no health bar.
  if (to) figure->addChild(rt::make<renderer::ObjectHealthBar>(rt::Ref<world::Object>(to), 0x990000));
  figure->set_x(size);
  figure->set_y(size * 0.5);
  figure->set_alpha(0.75);
  addChild(figure);
  if (fadeIn) {
    set_alpha(0);
    // The figure's own alpha of 0.75 multiplies with this one, so it ends at 0.75 while the label
    // becomes fully opaque.
    lerp(rt::make<lerps::AlphaKeyframe>(1), FADE);
  }
  this->user = user;
  auto label = rt::make<platform::display::Sprite>();
  orvexfl::ui::FormattedTooltip::draw(label, user, false, TEXT_COLOR, BOX, 0);
  label->set_x(242);
  label->set_y(size + 2);
  addChild(label);
  set_x(0);
  // Added to the y already there, not set outright; connectPlayer later adds the row's offset in
  // the same way.
  set_y(get_y() + size);
  // The whole tag is drawn at half size, so positions inside it count half on the parent: the
  // label's x of 242 appears at 121.
  set_scaleY(0.5);
  set_scaleX(0.5);
}

void RemotePlayerLocator::init(const rt::Ref<rt::Event>& event) {
  // Names LerpSprite directly, so an init that ObjectLocator might override is not run; destroy
  // does the same.
  LerpSprite::init(event);
  // Subscribing here and not in the constructor pairs with destroy, which clears all three, so a
  // tag that is taken off and added again can subscribe anew.
  if (to) messageSub_ = rt::Subscription(to, MESSAGE, rt::self(this, &RemotePlayerLocator::onMessage));
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance) {
    touchDown_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_DOWN, rt::self(this, &RemotePlayerLocator::mouse_down));
    touchUp_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_UP, rt::self(this, &RemotePlayerLocator::mouse_up));
  }
}

void RemotePlayerLocator::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  messageSub_.clear();
  // Removed at once, since a fade would leave the message on a tag that is being taken down.
  hideMessage(true);
  touchDown_.clear();
  touchUp_.clear();
}

void RemotePlayerLocator::onMessage(const rt::Ref<rt::Event>& event) {
  // The old message leaves the field but stays on the tag while it fades, so it overlaps the new
  // one fading in.
  hideMessage();
  rt::Dynamic data;
  if (auto e = rt::as<orvexfl::events::ObjectEvent>(event)) data = e->data;
  auto m = rt::make<lerps::LerpSprite>();
  const double h = orvexfl::ui::FormattedTooltip::draw(m, data.toString(), true, TEXT_COLOR, BOX, 0);
  const double size = tiles::Tile::SIZE;
  m->set_x(size * 2 + 120);
  // Centres the box on the tile: with a tile of 32, a height of 20 gives 6, and a height of 44
  // gives -6, so a tall message reaches above it.
  m->set_y((size - h) * 0.5);
  m->set_alpha(0);
  m->lerp(rt::make<lerps::AlphaKeyframe>(1), FADE, rt::self(this, &RemotePlayerLocator::holdMessage));
  message = m;
  addChild(m);
}

void RemotePlayerLocator::holdMessage() {
  // A late call from a replaced message may find the new one still fading in; its alpha is then
  // below 1 and it is left alone.
  if (!message || message->get_alpha() != 1) return;
  // Going from alpha 1 to 1 changes nothing visible: the lerp serves as a timer of HOLD frames.
  message->lerp(rt::make<lerps::AlphaKeyframe>(1), HOLD,
                rt::fn([self = rt::WeakRef<RemotePlayerLocator>(this)]() {
                  if (rt::Ref<RemotePlayerLocator> t = self.lock()) t->hideMessage();
                }));
}

void RemotePlayerLocator::hideMessage(bool immediate) {
  // The field is emptied first, so a repeated call finds nothing to hide, while the local
  // reference keeps the sprite alive.
  rt::Ref<lerps::LerpSprite> m = std::exchange(message, nullptr);
  if (!m) return;
  if (immediate)
    orvexfl::OrvexFL::remove(m);
  else
    fadeAway(m, FADE);
}

bool RemotePlayerLocator::inBounds(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::TEvent>(event);
  if (!e || !get_visible()) return false;
  if (!point) point = rt::make<platform::geom::Point>();
  point->setTo(e->stageX, e->stageY);
  rt::Ref<platform::geom::Point> p = globalToLocal(point);
  // The test is in the tag's own units, so at half scale the square covers HIT / 2 on the parent.
  // The far edges are outside: an x equal to HIT misses.
  return p->x >= 0 && p->x < HIT && p->y >= 0 && p->y < HIT;
}

void RemotePlayerLocator::mouse_down(const rt::Ref<rt::Event>& event) {
  if (!inBounds(event)) return;
  // inBounds has already turned away events that are not a TEvent, so this cast cannot give null.
  touch = rt::as<orvexfl::events::TEvent>(event)->id;
  // Keeps listeners further along from also acting on the same press.
  event->stopImmediatePropagation();
}

void RemotePlayerLocator::mouse_up(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::TEvent>(event);
  // Only the touch that went down here counts, so another finger lifting is ignored. The release
  // position is not tested: sliding off the tag before letting go still opens the chat.
  if (!e || e->id != touch) return;
  touch = -1;
  action();
  e->stopImmediatePropagation();
}

void RemotePlayerLocator::action() {
  // Checked again because the tag may have been hidden between the press and the release.
  if (!get_visible()) return;
  orvexfl::adv::AdvApp::select();
  // For a user "guest7" this passes "/to guest7"; a null name is spelled out as "null".
  network::ChatWindow::open(rt::String("/to " + (user.isNull() ? std::string("null") : user.std())));
}

void RemotePlayerLocator::boot() {
  // Only forgets the tags; unlike reset, it takes none off the display.
  players = nullptr;
  showRemotePlayers = true;
}

void RemotePlayerLocator::connectPlayer(const rt::String& user, const rt::Ref<rt::Object>& player, bool fadeIn) {
  if (!players) players = rt::make<rt::Array<rt::Ref<RemotePlayerLocator>>>();
  for (int32_t i = 0; i < players->length(); ++i)
    if (players->get(i)->user == user) return;
  rt::Ref<Main> app = Main::current();
  rt::Ref<Player> local = app ? rt::as<Player>(app->player) : nullptr;
  auto tag = rt::make<RemotePlayerLocator>(local, rt::as<Player>(player), user, fadeIn);
  // Uses the length before the push, so the first tag gets no offset. With a tile of 32 a row is
  // (32 + 18) * 0.5 = 25 high, and the third tag sits 50 lower than the first.
  tag->set_y(tag->get_y() + players->length() * rowHeight());
  players->push(tag);
  // While tags are hidden the new one is only stored; reload puts it on the display later.
  if (showRemotePlayers) GUI::addStaticDisplay(tag, LAYER, true);
}

void RemotePlayerLocator::disconnectPlayer(const rt::String& user) {
  if (!players) return;
  for (int32_t i = 0; i < players->length(); ++i) {
    rt::Ref<RemotePlayerLocator> tag = players->get(i);
    if (tag->user != user) continue;
    tag->hideMessage();
    fadeAway(tag, FADE);
    // Taken out at once although its sprite is still fading, so the same user can connect again
    // and get a new tag.
    players->splice(i, 1);
    // After the splice index i holds the next tag, so the loop starts there and moves each later
    // one up a row. Removing the first of three moves two.
    for (int32_t j = i; j < players->length(); ++j) {
      rt::Ref<RemotePlayerLocator> below = players->get(j);
      below->set_y(below->get_y() - rowHeight());
    }
    // connectPlayer admits a name only once, so there is no second match to look for.
    return;
  }
}

void RemotePlayerLocator::reset() {
  // The local reference keeps the array alive should a removal lead to `players` being replaced.
  if (rt::Ref<rt::Array<rt::Ref<RemotePlayerLocator>>> list = players)
    for (int32_t i = 0; i < list->length(); ++i) orvexfl::OrvexFL::remove(list->get(i));
  players = nullptr;
  showRemotePlayers = true;
}

void RemotePlayerLocator::reload() {
  rt::Ref<rt::Array<rt::Ref<RemotePlayerLocator>>> list = players;
  if (!list) return;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<RemotePlayerLocator> tag = list->get(i);
    // Taken off before it is added back, so a tag is not shown twice. With showRemotePlayers false
    // this is all that happens, and the array keeps the tags.
    orvexfl::OrvexFL::remove(tag);
    if (showRemotePlayers) GUI::addStaticDisplay(tag, LAYER, true);
  }
}

void RemotePlayerLocator::showAll(bool show) {
  if (show == showRemotePlayers) return;
  // Must change before reload, which reads it to decide whether to add the tags back.
  showRemotePlayers = show;
  reload();
}

RemotePlayerLocator::RemotePlayerLocator(rt::EmptyTag) : ObjectLocator(rt::EmptyTag{}) {}
RemotePlayerLocator::~RemotePlayerLocator() = default;

}  // namespace mining::ui

RT_REGISTER(mining::ui::RemotePlayerLocator, "com.tamsinvoll.mining.ui.RemotePlayerLocator", mining::ui::ObjectLocator)
void mining::ui::RemotePlayerLocator::__reflect(rt::ClassBuilder<RemotePlayerLocator>& b) {
  using C = RemotePlayerLocator;
  // None of the four arguments has a default here, so fadeIn must be given too.
  b.ctor<rt::Ref<Player>, rt::Ref<Player>, rt::String, bool>()
      .field("user", &C::user)
      .field("message", &C::message)
      .field("touch", &C::touch)
      .staticField("point", &C::point)
      .staticField("players", &C::players)
      .staticField("showRemotePlayers", &C::showRemotePlayers)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("onMessage", &C::onMessage)
      .method("holdMessage", &C::holdMessage)
      .method("hideMessage", &C::hideMessage, rt::opt(false))
      .method("inBounds", &C::inBounds)
      .method("mouse_down", &C::mouse_down)
      .method("mouse_up", &C::mouse_up)
      .method("action", &C::action)
      .staticMethod("boot", &C::boot)
      .staticMethod("connectPlayer", &C::connectPlayer)
      .staticMethod("disconnectPlayer", &C::disconnectPlayer)
      .staticMethod("reset", &C::reset)
      .staticMethod("reload", &C::reload)
      .staticMethod("showAll", &C::showAll);
}
