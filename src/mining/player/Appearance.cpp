/*
 * Rolls the default looks of a player from its definition and builds players from loosely typed
 * arguments. Colours are drawn first, then the picture offsets, whose "show" scripts are given
 * both maps as filled so far. Every random choice takes its number from the one generator passed
 * in, so the order of the definition's elements decides which number goes to which part. Adding,
 * removing or moving a draw changes all looks drawn after it.
 */
#include "mining/Player.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Random.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"

#include <cmath>
#include <initializer_list>

namespace mining {

namespace {
// One draw of the generator as a fraction in [0, 1).
double draw(orvex::common::Random& random) { return random.nextFraction(); }

// Gives an index from 0 to length - 1: a draw of 0.99 with length 3 gives 2. Length 0 would still
// give index 0, so callers test for an empty list first.
int32_t pick(orvex::common::Random& random, int32_t length) {
  return rt::floatToInt(std::floor(draw(random) * length));
}

int32_t intOrZero(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }
}  // namespace

// Without a definition or its XML no colour is set, and the offsets hold just the hidden beard.
rt::Ref<rt::Anon> Player::getDefaults(const rt::Ref<world::ObjectInfo>& definition,
                                      const rt::Ref<orvex::common::Random>& generator) {
  if (!generator) rt::throwString(rt::String("Player.getDefaults needs a random generator"));
  orvex::common::Random& random = *generator;
  auto colours = rt::make<rt::StringMap<int32_t>>();
  auto tiles = rt::make<orvexfl::LayerManager::Offsets>();
  rt::Ref<orvexfl::IXml> xml = definition ? definition->xml : nullptr;
  if (xml) {
    double skin = -1;
    rt::Dynamic it = xml->elementsNamed(rt::String("color"));
    while (Iteration::hasNext(it)) {
      rt::Ref<rt::Xml> c = Iteration::next(it).as<rt::Xml>();
      if (!c) continue;
      const rt::String id = c->get(rt::String("id"));
      const rt::String type = c->exists(rt::String("type")) ? c->get(rt::String("type")) : id;
      rt::Ref<ColorInfo::List> list = ColorInfo::get(type);
      // Eyes and hair keep only the entries that filterLum accepts beside the skin's luminance.
      // This needs the skin element to stand before them in the definition, because skin stays -1
      // until its colour is drawn.
      if (skin != -1 && (id.view() == "eyes" || id.view() == "hair")) {
        auto kept = rt::make<ColorInfo::List>();
        for (int32_t i = 0; i < list->length(); ++i)
          if (filterLum(skin, list->get(i))) kept->push(list->get(i));
        list = kept;
      }
      // White remains when the list is empty, which includes a filter that has dropped every
      // entry.
      int32_t colour = 0xFFFFFF;
      if (list->length() > 0) {
        rt::Ref<ColorInfo> entry = list->get(pick(random, list->length()));
        colour = entry ? entry->color : 0xFFFFFF;
      }
      colours->set(id, colour);
      if (id.view() == "skin") skin = luminance(colour);
    }

    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("colors"), rt::Dynamic(colours));
    vars->set(rt::String("offsets"), rt::Dynamic(tiles));
    it = xml->elementsNamed(rt::String("offset"));
    while (Iteration::hasNext(it)) {
      rt::Ref<rt::Xml> o = Iteration::next(it).as<rt::Xml>();
      if (!o) continue;
      const rt::String id = o->get(rt::String("id"));
      if (o->exists(rt::String("show"))) {
        bool shown = false;
        try {
          shown = orvexfl::events::EventHandler::_execute(o->get(rt::String("show")), vars) == rt::Dynamic(true);
        } catch (...) {
          // A failing "show" script hides the part, as one giving false does.
          shown = false;
        }
        // A part hidden by its script takes no draw, so the next part gets the number this one
        // would have used.
        if (!shown) {
          tiles->set(id, orvexfl::TileOffset::HIDDEN);
          continue;
        }
      }
      if (o->exists(rt::String("count"))) {
        const int32_t count = intOrZero(o->get(rt::String("count")));
        // "hide" adds one more outcome: with count 3, i runs from 0 to 3 and 3 hides the part. A
        // count of 0 hides it as well.
        const int32_t n = o->get(rt::String("hide")).view() == "true" ? count + 1 : count;
        const int32_t i = rt::floatToInt(std::floor(draw(random) * n));
        if (i >= count) {
          tiles->set(id, orvexfl::TileOffset::HIDDEN);
        } else {
          // With a stride of 4, i = 2 gives offset 8; without a stride the offset is i itself.
          const int32_t offset = o->exists(rt::String("stride")) ? i * intOrZero(o->get(rt::String("stride"))) : i;
          tiles->set(id, rt::make<orvexfl::TileOffset>(o->get(rt::String("tile")), offset, false));
        }
      } else if (o->exists(rt::String("value"))) {
        tiles->set(id, orvexfl::TileOffset::fromXML(o));
      } else {
        const rt::String type = o->exists(rt::String("type")) ? o->get(rt::String("type")) : id;
        rt::Ref<OffsetInfo::List> list = OffsetInfo::get(type);
        if (list->length() > 0) {
          rt::Ref<OffsetInfo> entry = list->get(pick(random, list->length()));
          tiles->set(id, entry ? entry->offset : nullptr);
        } else {
          tiles->set(id, nullptr);
        }
      }
    }
  }
  // Set after the loop so that it overrides any beard the definition has chosen.
  tiles->set(rt::String("beard"), orvexfl::TileOffset::HIDDEN);
  // Replaces the colours of ids already in the map with values from 0 to 0xFFFFFF. It comes after
  // the offsets, so the "show" scripts have seen the colours drawn from the lists.
  if (Main::beforeDate(4, 1, 2018))
    for (const rt::String& key : colours->keys())
      colours->set(key, rt::floatToInt(std::floor(draw(random) * 16777216.0)));
  auto looks = rt::make<rt::Anon>();
  looks->set(rt::Atom("colors"), rt::Dynamic(colours));
  looks->set(rt::Atom("offsets"), rt::Dynamic(tiles));
  return looks;
}

// Expects the state, the player type and two integers, in that order. Positions past the end read
// as an empty value, and only the type is checked here.
rt::Ref<rt::Object> Player::createByName(rt::Args args) {
  auto at = [&](size_t i) { return i < args.size() ? args[i] : rt::Dynamic(); };
  rt::Ref<State> st = at(0).as<State>();
  rt::Ref<PlayerInfo> type = at(1).as<PlayerInfo>();
  // Construction reads the type's values (health, vitals, slots, looks);
  // without one there is no player to make.
  if (!type) rt::throwString(rt::String("Cannot create a Player without a player type (PlayerInfo)"));
  return rt::make<Player>(st, type, rt::Dynamic(at(2).toInt()), rt::Dynamic(at(3).toInt()));
}

}  // namespace mining
