#pragma once
// A fighter started an attack that is not in its attack list (code 124): the
// attack's definition travels. Body: the attack part of AttackNetworkEvent
// (object header, str elem, u8 hit/facing), then str the attack's element as
// compact XML text (0xFFFF when the attack has none). Deflated, on the
// fighter's sequenced channel.
//
// Sending: a text over 65534 bytes of UTF-8 (0xFFFF is the null mark) cannot
// travel; the write fails with "XmlAttackNetworkEvent: the attack's XML text
// takes N bytes, more than 65534" and nothing is sent.
//
// The receiver rebuilds the attack from the text alone: its first element
// gives "damage" (integer, 0 when absent or not a number), "type" (none:
// melee), "animation" (default "attack"), "range" in tiles, "cost" and
// "cooldown" (numbers, 0 when they do not parse). Numbers beyond what the
// attack holds saturate instead of wrapping: damage, the range in pixels,
// the cost and the cooldown each end at the nearest 32-bit integer bound
// (so a cost or a rest time used as a whole number never turns negative).
// The element is kept as the attack's definition with the folder "data/", so
// the resources its steps name are taken inside the game's data folder, and
// its scripts run, where this game runs them, under the script budget like
// every data script.
//
// Refused (the read fails with a clear error, reported by the session as a
// message error; nothing runs): a text that is not XML; a definition with an
// attribute naming a path that climbs ("..", also with "\" as separator) or
// is absolute ("/x", "\x", "C:/x"), since the sender's game has no business
// naming files outside the data it shares; a definition nested deeper than
// MAX_DEPTH elements, which no attack needs and which would only load the
// receiver's stack. A text without an element, or no text, leaves the
// event invalid.

#include "mining/network/event/AttackNetworkEvent.hpp"

namespace mining::network::event {

class XmlAttackNetworkEvent : public AttackNetworkEvent {
 public:
  RT_CLASS(XmlAttackNetworkEvent)
  static constexpr int32_t CODE = 124;
  // The longest XML text a body carries, in UTF-8 bytes.
  static constexpr int32_t MAX_TEXT = 0xFFFE;
  // The deepest nesting of elements a received definition may have (the
  // attack element is depth 1).
  static constexpr int32_t MAX_DEPTH = 64;

  // The folder a received definition's resource names are taken in.
  static const rt::String DATA_PATH;  // "data/"

  XmlAttackNetworkEvent() = default;
  XmlAttackNetworkEvent(rt::Ref<world::Object> object, rt::Ref<enemy::Attack> attack, rt::String elem, int32_t hit_ct,
                        double scaleX)
      : AttackNetworkEvent(std::move(object), std::move(elem), hit_ct, scaleX), attack(std::move(attack)) {}

  rt::Ref<enemy::Attack> attack;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return object != nullptr && attack != nullptr; }
  bool compress() const override { return true; }
  rt::Ref<enemy::Attack> getAttack(const rt::Ref<enemy::AttackRenderer>&) override { return attack; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // The attack an element's text describes (see above); null for a null
  // text or one without an element. A text that is not XML, or a refused
  // definition, throws.
  static rt::Ref<enemy::Attack> attackOf(const rt::String& text);
  // The integer of an attribute text as the game's integer parser reads it
  // (white space, sign, decimal or "0x" digits), saturated to 32 bits in
  // place of wrapping; 0 without digits.
  static int32_t saturatedInt(const rt::String& text);
  // Whether an attribute value names a path that climbs or is absolute.
  static bool escapesData(std::string_view value);
};

}  // namespace mining::network::event
