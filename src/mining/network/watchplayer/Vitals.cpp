// The local player watcher's handlers of the player's own events: each sends
// at most one network event carrying the current value read from the player
// (never a difference). They do not test the local-action flag.

#include <cmath>

#include "mining/DigEvent.hpp"
#include "mining/Skill.hpp"
#include "mining/Skills.hpp"
#include "mining/Stats.hpp"
#include "mining/ToolEvent.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/ChangePColors.hpp"
#include "mining/network/event/ChangeShield.hpp"
#include "mining/network/event/ChangeSkill.hpp"
#include "mining/network/event/ChangeVanityEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/FPlayAnim.hpp"
#include "mining/network/event/HiddenChanged.hpp"
#include "mining/network/event/MountEvent.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/PItemAnim.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/PItemRename.hpp"
#include "mining/network/event/POxygenEvent.hpp"
#include "mining/network/event/PPlayAnim.hpp"
#include "mining/network/event/PStaminaEvent.hpp"
#include "mining/network/event/StickyChanged.hpp"
#include "mining/network/AcceptedPlace.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/network/watchplayer/Named.hpp"
#include "mining/renderer/ItemAnimEvent.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;
// The event's data as text (null stays null; not an ObjectEvent: null).
rt::String dataText(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  return oe && !oe->data.isNull() ? oe->data.toString() : rt::String();
}
int32_t sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

// Tells `change_health` whether the hit animation is on its very first frame. A missing renderer,
// sprite or inner sprite counts as no, so it can be asked before anything is drawn. The comparison
// is exact: at frame 1 the answer is false again although `anim_id` is still "hit".
bool WatchPlayer::hitStarted() const {
  auto r = player ? rt::as<renderer::PlayerRendererBase>(player->renderer) : nullptr;
  if (!r || r->anim_id != rt::String("hit") || !r->sprite || !r->sprite->sprite) return false;
  return r->sprite->sprite->frame == 0.0;
}

// Takes the area from the event, not from the player, and sets `arrival_told` so that the next
// `teleport` does not send the same move again. An event without an area sends nothing and leaves
// the flag alone, so `teleport` then does the sending.
void WatchPlayer::arriving(const rt::Ref<rt::Event>& e) {
  // The player (and a vehicle it rides) is shown in this area next.
  rt::Ref<world::Area> area = ObjectEvent::dataOf(e).as<world::Area>();
  if (!area) return;
  send(rt::make<event::TeleportEvent>(user, area, player->prevLocation, player->prevX, player->prevY),
       "TeleportEvent");
  AcceptedPlace::noteMoveTold(player.get());
  arrival_told = true;
}

// Sends the move unless `arriving` has already done so. The flag is used up by one teleport: an
// arrival followed by a teleport gives one event, and a further teleport without an arrival gives
// another.
void WatchPlayer::teleport(const rt::Ref<rt::Event>&) {
  // Cleared ahead of the early return, so both ways of moving forget the tool in use. An
  // `end_tool` that follows the move then sends nothing.
  has_tool = false;
  if (arrival_told) {
    arrival_told = false;
    return;
  }
  // While the player rides, the area is asked of the vehicle and not of the player.
  rt::Ref<world::Area> area = player->vehicle ? player->vehicle->getArea() : player->getArea();
  send(rt::make<event::TeleportEvent>(user, area, player->prevLocation, player->prevX, player->prevY),
       "TeleportEvent");
  AcceptedPlace::noteMoveTold(player.get());
}

void WatchPlayer::change_health(const rt::Ref<rt::Event>&) {
  // Nothing is sent while `__adjust_max` is set. Stamina and oxygen keep the same rule, so the
  // three tests should change together.
  if (player->__adjust_max) return;
  send(rt::make<event::PHealthEvent>(user, player->health, hitStarted()), "PHealthEvent");
}

void WatchPlayer::change_stamina(const rt::Ref<rt::Event>&) {
  if (player->__adjust_max) return;
  send(rt::make<event::PStaminaEvent>(user, player->stamina), "PStaminaEvent");
}

void WatchPlayer::change_oxygen(const rt::Ref<rt::Event>&) {
  if (player->__adjust_max) return;
  send(rt::make<event::POxygenEvent>(user, player->oxygen), "POxygenEvent");
}

// Handles two cases. When name and rename differ it is a renaming, sent with both names and no
// count. Otherwise the total is sent: if 8 are held after 3 were added, the event says 8.
void WatchPlayer::item_added(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<item::ItemEvent>(e);
  if (!ie) return;
  if (!watchplayer::sameName(ie->name, ie->rename)) {
    send(rt::make<event::PItemRename>(user, ie->item, ie->value, ie->name, ie->rename), "PItemRename");
    return;
  }
  // The total held now for the item, value and name (no map is made).
  int32_t count = 0;
  // The inventory named by the event goes first, and the player's own is used when the event names
  // none.
  auto inv = ie->inventory ? ie->inventory : rt::Ref<item::BaseInventory>(player->inventory);
  // If a lookup finds nothing, `count` stays 0 and the event is still sent, so the other side
  // learns that none are held.
  if (rt::Ref<item::ItemData> data = inv && ie->item ? inv->getItem(ie->item) : nullptr)
    if (data->getValues(ie->name, true)) count = data->getValueCount(ie->value, ie->name);
  send(rt::make<event::PItemEvent>(user, ie->item, count, ie->value, ie->name), "PItemEvent");
}

// The event only names the slot; the item is read from `vanity` as it is now. With no slot name or
// no vanity inventory a null item is sent.
void WatchPlayer::change_vanity(const rt::Ref<rt::Event>& e) {
  const rt::String slot = dataText(e);
  rt::Ref<item::Item> now = !slot.isNull() && player->vanity ? player->vanity->getItem(slot) : nullptr;
  send(rt::make<event::ChangeVanityEvent>(user, slot, now), "ChangeVanityEvent");
}

void WatchPlayer::change_hotkey(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<orvexfl::events::IntEvent>(e);
  if (!ie) return;
  const int32_t index = ie->value;
  rt::String value;
  // An index outside the list leaves `value` null, and the event is still sent with that index.
  // With 10 hotkeys, index 9 gives the last entry and index 10 gives null.
  if (player->hotkeys && index >= 0 && index < player->hotkeys->length()) value = player->hotkeys->items()[index];
  send(watchplayer::namedEvent("HotkeyChanged", {rt::Dynamic(user), rt::Dynamic(index), rt::Dynamic(value)}),
       "HotkeyChanged");
}

// One event serves for both adding and removing: `held` says whether the id is among the sticky
// items now. A null id is sent as not held.
void WatchPlayer::change_sticky(const rt::Ref<rt::Event>& e) {
  const rt::String id = dataText(e);
  const bool held = !id.isNull() && player->stickyItems && player->stickyItems->exists(id);
  send(rt::make<event::StickyChanged>(user, id, held), "StickyChanged");
}

void WatchPlayer::change_color(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<orvexfl::events::IntEvent>(e);
  // Only an event value of exactly 1 is passed on, and then the colors and offsets go out
  // together.
  if (!ie || ie->value != 1) return;
  send(rt::make<event::ChangePColors>(user, player->colors, player->offsets), "ChangePColors");
}

void WatchPlayer::change_exp(const rt::Ref<rt::Event>&) {
  send(watchplayer::namedEvent("ChangeExp", {rt::Dynamic(user), rt::Dynamic(player->experience)}), "ChangeExp");
}

// The event's text is the key of the stat, and the stat object itself becomes the argument. It is
// null when the player has no stats.
void WatchPlayer::update_stat(const rt::Ref<rt::Event>& e) {
  rt::Ref<Stat> stat = player->stats ? player->stats->get(dataText(e)) : nullptr;
  send(watchplayer::namedEvent("ChangeStat", {rt::Dynamic(user), rt::Dynamic(stat)}), "ChangeStat");
}

// The event's skill supplies only the id; the points are looked up in the player's own table. With
// no skill or no table, 0 points are sent.
void WatchPlayer::update_skill(const rt::Ref<rt::Event>& e) {
  auto skill = ObjectEvent::dataOf(e).as<Skill>();
  const rt::String id = skill ? skill->id : rt::String();
  int32_t points = 0;
  if (!id.isNull() && player->skills && player->skills->skills) points = player->skills->skills->get(id);
  send(rt::make<event::ChangeSkill>(user, id, points), "ChangeSkill");
}

void WatchPlayer::update_paused(const rt::Ref<rt::Event>&) {
  // A player without a `paused` value counts as not paused.
  const bool paused = player->paused && player->paused->get().toBool();
  send(watchplayer::namedEvent("PauseChanged", {rt::Dynamic(user), rt::Dynamic(paused)}), "PauseChanged");
}

void WatchPlayer::update_hidden(const rt::Ref<rt::Event>&) {
  rt::Dynamic v = player->hidden ? player->hidden->get() : rt::Dynamic();
  // Null is kept as a null string and not turned into text, so it stays distinct from a real
  // value.
  send(rt::make<event::HiddenChanged>(user, v.isNull() ? rt::String() : v.toString()), "HiddenChanged");
}

// Sends the first use only; `has_tool` holds back repeats until `end_tool` or a teleport clears
// it. The pickaxe slot is passed over without setting the flag, and `dig` sends its own form of
// the event with a tile.
void WatchPlayer::use_tool(const rt::Ref<rt::Event>& e) {
  auto te = rt::as<ToolEvent>(e);
  if (!te || has_tool || te->slot == rt::String("pickaxe")) return;
  has_tool = true;
  // The nine arguments keep the order used in `dig`. The last four, which there are the tile and
  // the direction, are null here because no tile is aimed at.
  send(watchplayer::namedEvent("UseToolEvent", {rt::Dynamic(user), rt::Dynamic(te->item), rt::Dynamic(te->projectile),
                                                rt::Dynamic(te->name), rt::Dynamic(te->slot), rt::Dynamic(),
                                                rt::Dynamic(), rt::Dynamic(), rt::Dynamic()}),
       "UseToolEvent");
}

// Ends the use by sending the same event with everything but the user null. A second end, or one
// with no use before it, sends nothing.
void WatchPlayer::end_tool(const rt::Ref<rt::Event>&) {
  if (!has_tool) return;
  has_tool = false;
  send(watchplayer::namedEvent("UseToolEvent", {rt::Dynamic(user), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                                rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(),
                                                rt::Dynamic()}),
       "UseToolEvent");
}

// Gives -1, 0 or 1 on each axis, from the player's tile towards the target tile. Pixels are
// rounded to the nearest tile, halves upwards: xPos 100 is 6.25 and gives column 6, yTile 88 is
// 5.5 and gives row 6. A target at (7, 6) thus yields {1, 0}.
std::pair<int32_t, int32_t> WatchPlayer::digDirection(const Player& p, int32_t tx, int32_t ty) {
  const double column = std::floor(p.xPos / 16.0 + 0.5);
  const double row = std::floor(p.yTile / 16.0 + 0.5);
  return {sign(tx - column), sign(ty - row)};
}

void WatchPlayer::dig(const rt::Ref<rt::Event>& e) {
  // Set without being tested first, unlike in `use_tool`: each dig has its own tile and must be
  // sent even when a tool is already in use. Setting it lets the later `end_tool` through.
  has_tool = true;
  auto de = rt::as<DigEvent>(e);
  if (!de) return;
  const auto [dx, dy] = digDirection(*player, de->tx, de->ty);
  send(watchplayer::namedEvent("UseToolEvent",
                               {rt::Dynamic(user), rt::Dynamic(de->item), rt::Dynamic(de->projectile),
                                rt::Dynamic(de->name), rt::Dynamic(de->slot), rt::Dynamic(de->tx), rt::Dynamic(de->ty),
                                rt::Dynamic(dx), rt::Dynamic(dy)}),
       "UseToolEvent");
}

void WatchPlayer::play(const rt::Ref<rt::Event>& e) { send(rt::make<event::PPlayAnim>(user, dataText(e)), "PPlayAnim"); }

void WatchPlayer::change_shield(const rt::Ref<rt::Event>&) {
  // Raised only with an item held up that is the shield in use: a shield
  // lowered (null) with no shield equipped is not a raised one.
  rt::Ref<rt::Object> held = player->shield ? player->shield->get().as<rt::Object>() : nullptr;
  // The two are compared as objects, not by kind: holding up another item of the same sort as the
  // equipped shield does not count as raising it.
  rt::Ref<item::Item> used = player->equipment ? player->equipment->getItemUsed(rt::String("shield")) : nullptr;
  send(rt::make<event::ChangeShield>(user, held && held.get() == used.get()), "ChangeShield");
}

void WatchPlayer::item_anim(const rt::Ref<rt::Event>& e) {
  auto ae = rt::as<renderer::ItemAnimEvent>(e);
  if (!ae) return;
  send(rt::make<event::PItemAnim>(user, ae->slot, ae->anim, ae->loop), "PItemAnim");
}

void WatchPlayer::hit_effect(const rt::Ref<rt::Event>& e) {
  auto he = rt::as<world::HitEffectEvent>(e);
  if (!he) return;
  // The first argument is the player object itself, where the tool events carry `user`.
  send(watchplayer::namedEvent("OHitEffect", {rt::Dynamic(player), rt::Dynamic(he->hitEffect), he->x, he->y,
                                              rt::Dynamic(he->flip), rt::Dynamic(he->scale)}),
       "OHitEffect");
}

void WatchPlayer::mount(const rt::Ref<rt::Event>&) {
  // After dismounting there is no vehicle left to announce anything, so the null mount is sent
  // from here.
  if (!player->vehicle) {
    send(rt::make<event::MountEvent>(user, nullptr), "MountEvent");
    return;
  }
  // The ridden vehicle's own watcher reports the mounting.
  player->vehicle->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Player::MOUNT, rt::Dynamic(user)));
}

// Reports an attack of the player's familiar in one of two forms. An attack found in the
// familiar's own list goes as its index, so the third entry is sent as 2; one that is not in the
// list is sent itself.
void WatchPlayer::attack(const rt::Ref<rt::Event>& e) {
  rt::Ref<familiar::Familiar> f = player->familiar ? player->familiar->familiar : nullptr;
  auto ae = rt::as<enemy::AttackEvent>(e);
  if (!f || !ae) return;
  const double scaleX = f->get_scaleX();
  int32_t index = -1;
  if (f->attacks) {
    const auto& list = f->attacks->items();
    // Entries are matched as the same object, and the first match ends the search. -1 is left when
    // there is no list or no match.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == ae->attack.get()) {
        index = static_cast<int32_t>(i);
        break;
      }
  }
  if (index >= 0)
    send(rt::make<event::ArrayAttackNetworkEvent>(player, index, ae->elem, ae->hit_ct, scaleX),
         "ArrayAttackNetworkEvent");
  else
    send(rt::make<event::XmlAttackNetworkEvent>(player, ae->attack, ae->elem, ae->hit_ct, scaleX),
         "XmlAttackNetworkEvent");
}

void WatchPlayer::end_attack(const rt::Ref<rt::Event>&) {
  // The same condition as in `attack`: without a familiar no attack was reported, so no end is
  // either.
  if (!player->familiar || !player->familiar->familiar) return;
  send(rt::make<event::EndAttackEvent>(player), "EndAttackEvent");
}

void WatchPlayer::familiar_play(const rt::Ref<rt::Event>& e) {
  if (!player->familiar || !player->familiar->familiar) return;
  send(rt::make<event::FPlayAnim>(user, dataText(e)), "FPlayAnim");
}

void WatchPlayer::seen_item(const rt::Ref<rt::Event>& e) {
  send(watchplayer::namedEvent("PSeenItem", {rt::Dynamic(user), rt::Dynamic(dataText(e))}), "PSeenItem");
}

void WatchPlayer::play_sound(const rt::Ref<rt::Event>& e) {
  send(watchplayer::namedEvent("PSound", {rt::Dynamic(user), rt::Dynamic(dataText(e))}), "PSound");
}

}  // namespace mining::network
