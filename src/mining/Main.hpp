#pragma once
// The game's application class: the one object that starts the game, runs
// its frame, pause and clock, knows every data kind and owns the saves. It
// sits on the adventure-application layer (orvexfl::adv::AdvApp) and is a
// display object on the stage; the program's document class derives from it.
//
// The class is written in sections, one per concern; each section keeps its
// declarations and definitions between its own markers.

#include <cstdint>

#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

class Main : public orvexfl::adv::AdvApp {
 public:
  RT_CLASS(Main)

  Main();
  // The second construction phase (rt::create runs it after the C++ constructor).
  void construct();
  // ==== start-up ====
  // ==== end start-up ====

  // ==== frame-and-hooks ====
  static constexpr int32_t UI_LAYER = 1;
  static constexpr int32_t TRANSITION_LAYER = 2;
  int32_t getUILayer() override;
  int32_t getTransitionLayer() override;
  // ==== end frame-and-hooks ====

  // ==== front-end ====
  // ==== end front-end ====

  // ==== data-kinds ====
  // ==== end data-kinds ====

  // ==== named-events ====
  // ==== end named-events ====

  // ==== save-format ====
  // ==== end save-format ====

  // ==== slots ====
  // ==== end slots ====

  // ==== loading ====
  // ==== end loading ====

  // ==== remote-players ====
  // ==== end remote-players ====

  // ==== dropped-files ====
  // ==== end dropped-files ====

  // ==== item-helpers ====
  // The item's display name: the title of its definition's "name" attribute,
  // else the "item.names" text under that name (or the id); an unknown id
  // (logged as "No Item found: ", missing-definition flag raised) is read as
  // a title. The fallback when no text results.
  static rt::String itemName(const rt::String& id, const rt::String& fallback = rt::String());
  // The summed lengths of a map's list values, or the length of the list
  // under key; values that are no list count 0.
  static int32_t countMap(const rt::Dynamic& map, const rt::Dynamic& key = rt::Dynamic());
  // Shuffle in place with the standard random source.
  static void shuffle(const rt::Ref<rt::ArrayBase>& arr);
  static void shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n);
  // floor(a + (b - a) * r) for the standard r in [0, 1): a..b-1 for a < b.
  static int32_t randInt(int32_t a, int32_t b);
  // ==== end item-helpers ====

  // ==== clock ====
  // ==== end clock ====

  // ==== input ====
  // ==== end input ====

  // ==== reload ====
  // ==== end reload ====

};

}  // namespace mining
