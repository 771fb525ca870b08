/*
 * Builds a fading window of selectable icons from the solar-system registry and turns hover and
 * choice on them into caption updates and a callback. The constructor filters the systems, makes
 * the icons and registers them with the window itself as their item handler; init then selects the
 * current system's icon once the base window has been initialised. onHover rewrites the captions
 * collected at construction. onSelect and close share one gate, fading(), which reads the window's
 * own alpha track, so no separate flag has to be kept in step.
 */
#include "mining/ui/StarSystemNav.hpp"

#include "mining/world/Planet.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/NavInternal.hpp"
#include "mining/ui/StarRenderer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileDrawable.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace {

constexpr int32_t kStarSystemNavFade = 10;

// Gives null when the tile is not defined, and the window is then built on a null background.
rt::Ref<rt::Object> starSystemNavBackground() {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("nav.bg.star"));
  return tile ? rt::Ref<rt::Object>(rt::make<tiles::TileDrawable>(tile)) : nullptr;
}

// Whether a system other than the current one is listed: no "available"
// script, or one that gives the boolean true.
bool listed(const rt::Ref<world::SolarSystem>& s, const rt::Ref<rt::DynStringMap>& vars) {
  if (!s->xml || !s->xml->exists(rt::String("available"))) return true;
  try {
    const rt::Dynamic v = orvexfl::events::EventHandler::_execute(s->xml->get(rt::String("available")), vars);
    // Only a real boolean counts: a script that gives 1 or "true" leaves its system out.
    return v.isBool() && v.toBool();
  } catch (const rt::LimitExceeded&) {
    // Must stand before the catch-all: there an exceeded run limit would be logged as a bad script
    // and the loop would go on to the next system.
    throw;
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Bad available in system " + s->id.std() + ": ") +
                         rt::currentExceptionValue().toString()));
    return false;
  }
}

}  // namespace

StarSystemNav::StarSystemNav(const rt::Ref<rt::Object>& parent, const rt::Ref<world::SolarSystem>& current,
                             const rt::Ref<rt::Function>& selectStar)
    : controls::ClickableWindow(parent, starSystemNavBackground(), true, false, false) {
  // Starts transparent, so that the lerp to 1.0 has a range to fade through.
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), kStarSystemNavFade);
  // One variable map serves the scripts of all systems; the player's variables are added only when
  // there is a local player.
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (rt::Ref<rt::Object> player = Main::getLocalPlayer()) npc::NPCEventHandler::setPlayerVariables(vars, player);
  rt::Ref<StarSystemNav> self(this);
  const rt::Dynamic all = world::SolarSystem::getAll();
  while (!all.isNull() && orvex::common::iteratorHasNext(all)) {
    rt::Ref<world::SolarSystem> s = orvex::common::iteratorNext(all).as<world::SolarSystem>();
    if (!s) continue;
    const bool isCurrent = s == current;
    // The order of the tests matters: the current system's own script is not run, so it cannot
    // hide that system.
    if (!isCurrent && !listed(s, vars)) continue;
    auto r = rt::make<StarRenderer>(s, self);
    if (isCurrent) {
      currentStar = r;
      r->addChild(rt::make<tiles::render::StaticPlayAnimation>(tiles::Tile::get(rt::String("nav.star")),
                                                               rt::String("nav.star.current"), 10, true, nullptr));
    }
    addChild(r);
    clickables->clickables->addClickable(r, self, true);
  }
  text = rt::make<rt::StringMap<rt::Ref<orvexfl::FormattedTextBase>>>();
  nav_detail::eachText("star.nav", rt::nativeFunction([self](rt::Args a) {
    auto t = rt::arg(a, 1).as<orvexfl::FormattedTextBase>();
    const rt::String id = rt::arg(a, 0).toStringOrNull();
    // A caption without an id cannot be found again by onHover, so it is added as it is and not
    // hidden. The map has to exist before eachText, since this callback fills it.
    if (!id.isNull()) {
      self->text->set(id, t);
      t->set_visible(false);
    }
    self->addChild(t);
    return rt::Dynamic();
  }));
  this->selectStar = selectStar;
}

void StarSystemNav::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  // currentStar is still null here when the constructor's loop did not meet the current system.
  clickables->setSelectedItem(currentStar);
}

// A null item, as well as one that is no SolarSystem, hides both captions. A caption the text
// group does not define is skipped on its own, so the other one still works.
void StarSystemNav::onHover(const rt::Dynamic& item) {
  rt::Ref<world::SolarSystem> star = item.as<world::SolarSystem>();
  const char* ids[] = {"system", "system.desc"};
  for (int i = 0; i < 2; ++i) {
    rt::Ref<orvexfl::FormattedTextBase> t = text ? text->get(rt::String(ids[i])) : nullptr;
    if (!t) continue;
    t->set_visible(star != nullptr);
    if (!star) continue;
    rt::Ref<orvex::common::mutables::Mutable> value = i == 0 ? star->getName() : star->getDesc();
    t->setText(value ? value->get().toStringOrNull() : rt::String());
  }
}

void StarSystemNav::onSelect(const rt::Dynamic& item) {
  // Only a window that can close now chooses: during the fades, or once it
  // has left, a choice does nothing, so selectStar runs once at most.
  if (!get_parent() || fading()) return;
  rt::Ref<world::SolarSystem> star = item.as<world::SolarSystem>();
  // Holds the window through the callback, which may drop the last other reference to it; close()
  // still needs it afterwards.
  rt::Ref<StarSystemNav> keep(this);
  // Choosing the current system skips the callback and just closes the window.
  if ((!currentStar || star != currentStar->star) && selectStar) {
    const rt::Dynamic arg(star);
    selectStar->call(rt::Args(&arg, 1));
  }
  // Checks the parent again, so nothing is faded if the callback has already taken the window
  // away.
  close();
}

bool StarSystemNav::fading() const {
  // The key depends only on the keyframe class, so it is worked out once and kept for all windows.
  // A missing track map counts as no fade.
  static const rt::String kAlpha = lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass());
  return tracks && tracks->tracks && tracks->tracks->exists(kAlpha);
}

void StarSystemNav::close() {
  if (!get_parent() || fading()) return;
  // The new alpha track makes fading() true, which turns away further closes and choices until
  // doClose ends the window.
  lerp(rt::make<lerps::AlphaKeyframe>(0.0), kStarSystemNavFade, rt::self(this, &StarSystemNav::doClose));
}

void StarSystemNav::onCancel() { close(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StarSystemNav, "com.tamsinvoll.mining.ui.StarSystemNav", controls::ClickableWindow)
void mining::ui::StarSystemNav::__reflect(rt::ClassBuilder<StarSystemNav>& b) {
  using C = StarSystemNav;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<world::SolarSystem>, rt::Ref<rt::Function>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("text", &C::text)
      .field("currentStar", &C::currentStar)
      .field("selectStar", &C::selectStar)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("init", &C::init)
      .method("close", &C::close)
      .method("onCancel", &C::onCancel);
}
