#pragma once
// A dialogue point: a sign, notice or message left in the world. It carries
// a `title`, a text reference the language tables resolve ("sign.welcome")
// or the literal text itself, and shows it in a dialogue box when a player
// operates it. Reading sets the flag title + ".read" in the reader's state
// (each player has their own; points with the same title share it), grants
// the definition's "achievement" (on every operation, even with nothing to
// show) and runs the "afterRead" script once the box is closed.
//
// The title is set by the placing element's "dialogue" attribute (a script
// expression), by scripts (`set_title`), by a saved record, by the dialogue
// point it replaces and by the network; every change announces
// "update_title", and setting the value it already has announces nothing.
//
// Record payload after the base's: str title (0xFFFF: null).

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Dialogue : public Structure {
 public:
  RT_CLASS(Dialogue)
  Dialogue() = default;
  Dialogue(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Dialogue(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  // The text reference or text shown; null shows nothing.
  rt::String title;

  static const rt::Atom UPDATE_TITLE;

  void onOperate(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;

  // Whether the player has read a point of this title.
  bool isRead(const rt::Ref<rt::Object>& player);
  // Stores the title and announces "update_title" when it differs from the
  // current one (null counts as a value); answers the value.
  rt::String set_title(const rt::String& value);
  rt::String get_title() const { return title; }
};

}  // namespace mining::structure
