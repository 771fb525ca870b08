/*
 * Runs one fishing attempt as a chain of animation completions. `start` draws the loot and works
 * out how many rounds it takes, `handleFirst` begins listening to the controller, and `handle`
 * re-arms itself through its own completion until the wait is over and a prompt goes up. From
 * there `onKey` decides: back to `handle` for another round, on to `get` for the catch, or to
 * `fail`. Both endings, and each interruption, finish in `clear`. The loot table last fished and
 * the streak are static, so they carry over from one object to the next.
 */
#include "mining/effects/Fishing.hpp"

#include <cmath>
#include <utility>

#include "controls/Controller.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Math.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::effects {

namespace {
// The order matters: a prompt draws from the first `difficulty` names, so difficulty 2 asks only
// for "select" or "left", and "attack" comes up only at 6.
rt::Ref<rt::Array<rt::String>> makeKeys() {
  auto keys = rt::make<rt::Array<rt::String>>();
  for (const char* k : {"select", "left", "right", "up", "down", "attack"}) keys->push(rt::String(k));
  return keys;
}
}  // namespace

rt::Ref<rt::Array<rt::String>> Fishing::KEYS = makeKeys();
int32_t Fishing::success = 0;
rt::Dynamic Fishing::fish_xml;
rt::Ref<LootHandler> Fishing::fish_loot;
rt::Dynamic Fishing::default_xml;
double (*Fishing::__random)() = &rt::Math::random;

namespace {

// Text ids within the "common" group, for the prompts and popups. `kLine` also names the tile of
// the line's art.
const rt::String kCommon("common"), kLine("fishing_line"), kPull("fishing_pull"), kHooked("fishing_hooked"),
    kFail("fishing_fail");
// Several of these serve more than one purpose: `kFishing` is an XML element, an attribute of a
// rod's mod, a stat, a sound and the waiting animation, and `kCast` is both a sound action and an
// animation. Changing one string changes all its uses.
const rt::String kFishing("fishing"), kLoot("loot"), kCast("cast"), kCatch("catch"), kCaught("caught"),
    kIdle("idle"), kWeapon("weapon"), kDifficulty("difficulty"), kAchievement("achievement");
const rt::String kLinePrefix("fishing_line.");
const rt::Atom kUpdated("updated");

// Control actions whose own function a prompt never takes over.
bool passesThrough(const rt::String& k) {
  // `onKey` returns on these before it stops the event or compares keys, so opening the inventory,
  // for example, neither answers a prompt nor fails it.
  static const rt::String keep[] = {rt::String("cancel"), rt::String("inventory"), rt::String("quest"),
                                    rt::String("equipment"), rt::String("mute")};
  for (const rt::String& s : keep)
    if (k == s) return true;
  return false;
}

// The sound registered under `name`, at its registered volume; nothing when none is.
void playNamed(const rt::String& name) {
  using orvexfl::adv::sound::Sound;
  if (name.isNull()) return;
  const rt::String file = Sound::getFile(name);
  if (!file.isNull()) orvexfl::adv::sound::SoundManager::playSFX(file, false, Sound::getVolume(name));
}

// Accepts either a raw `Xml` node or an `IXml` view, since a table may be held as either. Gives
// null when the element has no child of that name or is of neither kind.
rt::Dynamic firstNamed(const rt::Dynamic& element, const rt::String& name) {
  rt::Dynamic it;
  if (auto x = element.as<rt::Xml>())
    it = rt::Dynamic(x->elementsNamed(name));
  else if (auto v = element.as<orvexfl::IXml>())
    it = v->elementsNamed(name);
  return Iteration::hasNext(it) ? Iteration::next(it) : rt::Dynamic();
}

// Same two kinds of element as in `firstNamed`, but hands over the whole run of "loot" children
// for the `LootHandler`.
rt::Dynamic lootEntries(const rt::Dynamic& element) {
  if (auto x = element.as<rt::Xml>()) return rt::Dynamic(x->elementsNamed(kLoot));
  if (auto v = element.as<orvexfl::IXml>()) return v->elementsNamed(kLoot);
  return rt::Dynamic();
}

// A missing attribute and one that does not parse both count as 0, so an incomplete definition
// still gives a playable number.
int32_t intOr0(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.std()).value_or(0); }

void showPopup(const rt::String& id) {
  rt::make<orvexfl::ui::Popup>(Fishing::PROMPT_X, Fishing::PROMPT_Y, 0,
                               orvex::common::Lang::getText(kCommon, id));
}

}  // namespace

// Puts the shared state back to its starting values. Forgetting `fish_xml` together with
// `fish_loot` matters: `start` reuses the handler whenever the table equals `fish_xml`, so the two
// must change together.
void Fishing::boot() {
  KEYS = makeKeys();
  success = 0;
  fish_xml = rt::Dynamic();
  fish_loot = nullptr;
  default_xml = rt::Dynamic();
}

void Fishing::setDefault(const rt::Dynamic& xml) { default_xml = xml; }

bool Fishing::hasDefault() { return !default_xml.isNull(); }

// Given to the key hint as its callback; the answer to a prompt comes through `onKey` instead.
void Fishing::nothing() {}

// Only stores its parts and plays the rod's cast sound. Nothing is subscribed or animated until
// `start`.
Fishing::Fishing(const rt::Ref<item::Item>& rod, const rt::Ref<renderer::PlayerRendererBase>& renderer,
                 const rt::Ref<world::Area>& area, bool playSound)
    : rod(rod), renderer(renderer), area(area) {
  hit = false;
  if (playSound && rod && rod->info)
    playNamed(orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(rod->info->xml), kCast));
}

// The closure holds a strong reference to this object, which in turn holds the renderer. Once
// stored in `equipComplete` that is a reference cycle, and `clear` breaks it by setting
// `equipComplete` to null.
rt::Ref<rt::Function> Fishing::starter(int32_t code) {
  return rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(rt::Ref<Fishing>(this))},
      [code](const rt::DynArray& c, rt::Args a) {
        if (auto game = c.get(0).as<Fishing>()) game->start(code, rt::arg(a, 0).toBool());
        return rt::Dynamic();
      });
}

rt::Dynamic Fishing::table() const {
  rt::Dynamic element;
  if (area) {
    rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
    if (def) element = firstNamed(rt::Dynamic(def), kFishing);
  }
  return element.isNull() ? default_xml : element;
}

void Fishing::start(int32_t code, bool cancelled) {
  // `clear` drops the closures and listeners that may be the last references to this object, so a
  // local one keeps it alive until the method returns. The other methods that can reach `clear` do
  // the same.
  rt::Ref<Fishing> hold(this);
  // Every way out ends the rod use, so the player is never left holding a cast.
  if (cancelled || !area || code == -1 || !renderer) {
    clear(true);
    return;
  }
  rt::Ref<Player> p = renderer->player.lock();
  bool bites = false;
  // Only code 1 can bring a bite. With any other code that gets this far, or when the draw gives
  // no loot, the cast still plays but its completion is `clear`.
  if (code == 1) {
    rt::Dynamic element = table();
    if (element.isNull()) {
      clear(true);
      return;
    }
    // The handler is built only when the table differs from the last one fished, and the streak
    // starts again with it, before the draw below uses it.
    if (!(element == fish_xml)) {
      fish_xml = element;
      fish_loot = rt::make<LootHandler>(lootEntries(element));
      success = 0;
    }
    // The argument is 1 at streak 0, 0.5 at streak 4 and about 0.33 at streak 8.
    loot = fish_loot->getLoot(1 / (success * 0.25 + 1));
    if (loot) {
      // The added 1 makes an entry without a difficulty count as 1, so a player with no bonus
      // still gets one round before the catch.
      const int32_t base = intOr0(loot->xml ? loot->xml->get(kDifficulty) : rt::String()) + 1;
      int32_t power = 0;
      if (rod && rod->info) {
        if (auto eq = rt::as<item::Equipment>(rod->info)) power = eq->fishing;
        if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(rod->getNameStr()))
          if (mod->exists(kFishing)) power += intOr0(mod->get(kFishing));
      }
      int32_t stat = 0;
      // Read without making one: a player without the stat has 0.
      if (p && p->stats && p->stats->stats)
        if (const rt::Ref<Stat>* s = p->stats->stats->find(kFishing); s && *s) stat = (*s)->get();
      // With a difficulty attribute of 4, a stat of 1 and a rod power of 1 this is 5 - 1 - 1 = 3:
      // keys come from the first three names and there are 3 rounds, or 4 half of the time, worth
      // 4 or 5 experience. Enough skill brings it to 0, where the first right press makes the
      // catch and the key is "select".
      difficulty = rounds = std::max(0, base - stat - power);
      if (rounds > 0 && __random() < 0.5) ++rounds;
      if (difficulty > KEYS->length()) {
        // Too hard for the key list: every round is played, the last press fails.
        difficulty = rounds = KEYS->length();
        loot = nullptr;
        exp = 0;
      } else {
        exp = rounds + 1;
      }
      // The line is decoration: without its tile `string` stays null, and the game runs on the
      // renderer's animations alone.
      if (rt::Ref<tiles::Tile> t = tiles::Tile::get(kLine)) {
        const double fps = renderer->sprite ? renderer->sprite->fps : renderer::PlayerRendererBase::DEFAULT_FPS;
        string = rt::make<tiles::render::PlayAnimation>(t, kLinePrefix + kCast, fps, false, nullptr);
        // The line's art is drawn for a sprite that faces right at scale 1 (the
        // villagers'); the player's faces right at scale -1.
        string->set_scaleX(-1);
        renderer->addChild(string);
      }
      bites = true;
    }
  }
  // These listeners are in place before the cast begins, so leaving the stage, a weapon change or
  // an attack during the cast already ends the game. The controller is added only in
  // `handleFirst`, so keys do nothing to the game until the cast is over.
  removed_ = rt::Subscription(renderer, rt::Event::REMOVED_FROM_STAGE, rt::bind(hold, &Fishing::_clear));
  if (p && p->equipment)
    if (rt::Ref<item::EquipmentSlots::Cell> weapon = p->equipment->get(kWeapon))
      weapon_ = rt::Subscription(weapon, kUpdated, rt::bind(hold, &Fishing::_clear));
  if (p) health_ = rt::Subscription(p, world::HealthEvent::CHANGE_HEALTH, rt::bind(hold, &Fishing::changeHealth));
  // Gives 2 to 7. `handle` counts down before it tests, so a count of 2 plays one waiting
  // animation and prompts when that ends, and 7 plays six.
  count = static_cast<int32_t>(std::floor(__random() * 6 + 2));
  if (bites)
    playAnim(kCast, rt::bind(hold, &Fishing::handleFirst));
  else
    playAnim(kCast, rt::bind(hold, &Fishing::clear));
  if (p) {
    // Takes away the player's current overlap and the vehicle's tooltip for the length of the
    // game. `clear` asks for both to be worked out again.
    p->onOverlap(nullptr, rt::Dynamic());
    if (p->vehicle && p->vehicle->tooltip) p->vehicle->hideTooltip();
  }
}

void Fishing::handleFirst(bool cancelled) {
  rt::Ref<Fishing> hold(this);
  if (cancelled) {
    clear(true);
    return;
  }
  if (rt::Ref<controls::Controller> c = controls::Controller::instance) {
    tap_ = rt::Subscription(c, controls::Controller::TAP, rt::bind(hold, &Fishing::onKey));
    release_ = rt::Subscription(c, controls::Controller::RELEASE, rt::bind(hold, &Fishing::resetKey));
  }
  handle(false);
}

void Fishing::handle(bool cancelled) {
  rt::Ref<Fishing> hold(this);
  if (cancelled) {
    clear(true);
    return;
  }
  // `count` is above 0 while waiting and 0 or less while a prompt is up; `onKey` relies on this to
  // tell the two apart.
  --count;
  if (count > 0) {
    playAnim(kFishing, rt::bind(hold, &Fishing::handle));
    return;
  }
  // `difficulty` stays fixed while `rounds` falls, so each prompt of a game draws from the same
  // keys. At difficulty 3 the index is 0, 1 or 2; at 0 it is 0.
  key = KEYS->get(static_cast<int32_t>(std::floor(difficulty * __random())));
  popup = mining::seam::KeyHintFactory::make(true, key, PROMPT_X, PROMPT_Y,
                                   orvex::common::Lang::getText(kCommon, hit ? kPull : kLine), 0xffffff,
                                   static_cast<int32_t>(0xff000000u), false,
                                   rt::fn([] { Fishing::nothing(); }));
  playNamed(kFishing);
  // The "catch" animation is the time limit: unless a press replaces its completion first, it ends
  // in `fail`.
  playAnim(kCatch, rt::bind(hold, &Fishing::fail));
  // Set after the prompt's text was chosen, so the first prompt shows `kLine` and later ones
  // `kPull`. From here on a wrong press counts as a failure.
  hit = true;
}

void Fishing::onKey(const rt::Ref<controls::CEvent>& e) {
  // `waitKey` holds the pressed key until its release, so holding a key down cannot answer the
  // next prompt or fail the wait after it. A negative `rounds` means the catch is already playing,
  // when presses no longer matter.
  if (!e || !waitKey.isNull() || passesThrough(e->key) || rounds < 0) return;
  rt::Ref<Fishing> hold(this);
  e->stopImmediatePropagation();
  waitKey = e->key;
  // The count test is needed because `key` keeps its old value during the next wait: pressing the
  // same control again before the new prompt must not count.
  if (e->key == key && area && count <= 0) {
    if (rounds > 0) {
      if (popup) orvexfl::OrvexFL::remove(popup);
      showPopup(kHooked);
      --rounds;
      count = static_cast<int32_t>(std::floor(__random() * 3 + 2));
      handle(false);
      return;
    }
    if (loot && loot->item) {
      if (popup) orvexfl::OrvexFL::remove(popup);
      dropLine();
      // Closes the game to further keys while the "caught" animation plays, so a late press cannot
      // fail a fish already landed.
      rounds = -1;
      icon = loot->item->createIcon();
      if (icon) {
        icon->set_x(-8);
        icon->set_y(-8);
        icon->set_rotation(90);
        renderer->addChild(icon);
      }
      renderer->playEquipAnim(kCaught, rt::bind(hold, &Fishing::get));
      return;
    }
    // Reached by the right key in the last round when there is nothing to land, as when `start`
    // dropped the loot for being too hard.
    fail(true);
    return;
  }
  // Before the first prompt a press just reels in without a message; after it, the player has a
  // fish to lose and sees the failure text.
  if (hit)
    fail(true);
  else
    clear(true);
}

void Fishing::resetKey(const rt::Ref<controls::CEvent>& e) {
  if (e && e->key == waitKey) waitKey = rt::String();
}

void Fishing::changeHealth(const rt::Ref<world::HealthEvent>& e) {
  // Healing, and damage that names no attacker, leave the game running.
  if (e && e->delta < 0 && !e->attacker.isNull()) clear(true);
}

void Fishing::_clear(const rt::Ref<rt::Event>&) { clear(true); }

// Ignores its flag, so the catch is paid out however the "caught" completion is called. The
// rewards come before `clear`, while `loot` and the player are at hand.
void Fishing::get(bool) {
  rt::Ref<Fishing> hold(this);
  rt::Ref<Player> p = renderer ? renderer->player.lock() : nullptr;
  if (loot && loot->xml && loot->xml->exists(kAchievement) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(loot->xml->get(kAchievement));
  if (p) {
    p->addExp(exp);
    if (loot && loot->item) p->addItems(loot->item, loot->count);
  }
  // `clear` halves the streak, so it is saved first: a streak of 3 would drop to 1 inside `clear`
  // and is then set to 4.
  const int32_t streak = success;
  clear(true);
  success = streak + 1;
}

void Fishing::fail(bool) {
  rt::Ref<Fishing> hold(this);
  showPopup(kFail);
  clear(true);
}

void Fishing::dropLine() {
  if (string) orvexfl::OrvexFL::remove(string);
  string = nullptr;
}

// Each step tolerates a missing or already released part, which allows repeated calls, but the
// streak is halved every time: 5 becomes 2, then 1. The fields `rounds`, `count` and `key` keep
// their values; with the listeners gone no key reaches them.
void Fishing::clear(bool) {
  rt::Ref<Fishing> hold(this);
  if (renderer) {
    renderer->equipComplete = nullptr;
    renderer->setAnimation(kIdle);
    renderer->clearEquipment();
  }
  success >>= 1;
  weapon_.clear();
  health_.clear();
  removed_.clear();
  tap_.clear();
  release_.clear();
  if (rt::Ref<Player> p = renderer ? renderer->player.lock() : nullptr) {
    // Undoes what `start` hid: the overlap is worked out again from the position, if the player is
    // still in an area, and the vehicle may show its tooltip again.
    if (p->getArea()) p->onPositionChanged();
    if (p->vehicle) p->vehicle->checkTooltip();
  }
  if (popup) orvexfl::OrvexFL::remove(popup);
  dropLine();
  if (icon) orvexfl::OrvexFL::remove(icon);
  icon = nullptr;
}

// Plays the same named animation on the player and, with `line` set, on the fishing line, which
// restarts at frame 0 to stay in step. `get` is reached through `playEquipAnim` directly because
// the line is gone by then.
void Fishing::playAnim(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool line) {
  if (!renderer) return;
  if (renderer->sprite && renderer->sprite->active)
    renderer->playEquipAnim(name, onComplete);
  else
    renderer->equipComplete = onComplete;  // nothing to animate: the completion still waits
  if (line && string) {
    string->playAnimation(kLinePrefix + name, false, nullptr);
    string->setFrame(0, true);
  }
}

}  // namespace mining::effects

// Names the class and its members for lookup at run time. The `rt::opt(true)` entries repeat the
// default arguments of the declarations, so a default changed in one place must be changed in
// both.
RT_REGISTER(mining::effects::Fishing, "com.tamsinvoll.mining.effects.Fishing", rt::Object)
void mining::effects::Fishing::__reflect(rt::ClassBuilder<Fishing>& b) {
  using C = Fishing;
  b.ctor<rt::Ref<item::Item>, rt::Ref<renderer::PlayerRendererBase>, rt::Ref<world::Area>, bool>()
      .field("rod", &C::rod)
      .field("renderer", &C::renderer)
      .field("string", &C::string)
      .field("area", &C::area)
      .field("icon", &C::icon)
      .field("key", &C::key)
      .field("count", &C::count)
      .field("rounds", &C::rounds)
      .field("hit", &C::hit)
      .field("loot", &C::loot)
      .field("popup", &C::popup)
      .field("exp", &C::exp)
      .field("difficulty", &C::difficulty)
      .field("waitKey", &C::waitKey)
      .method("start", &C::start)
      .method("handleFirst", &C::handleFirst)
      .method("handle", &C::handle)
      .method("onKey", &C::onKey)
      .method("resetKey", &C::resetKey)
      .method("changeHealth", &C::changeHealth)
      .method("_clear", &C::_clear)
      .method("clear", &C::clear, rt::opt(true))
      .method("fail", &C::fail, rt::opt(true))
      .method("get", &C::get, rt::opt(true))
      .method("playAnim", &C::playAnim, rt::opt(true))
      .staticField("KEYS", &C::KEYS)
      .staticField("success", &C::success)
      .staticField("fish_xml", &C::fish_xml)
      .staticField("fish_loot", &C::fish_loot)
      .staticField("default_xml", &C::default_xml)
      .staticMethod("boot", &C::boot)
      .staticMethod("setDefault", &C::setDefault)
      .staticMethod("hasDefault", &C::hasDefault)
      .staticMethod("nothing", &C::nothing);
}
