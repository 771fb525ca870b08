#pragma once
// The character appearance window: one row per coloured part and per
// tile-offset part of a player type (the "color" and "offset" children of
// its definition that offer two or more choices), a live, mirrored,
// double-size preview, a title tab and three buttons: OK, random and cancel.
//
// The window edits its own copies of the colour and offset maps. OK
// remembers the look in the settings store (field "colors", the player
// record's colour block), hands the copies to `accept` as
// (colors, offsets, window) and closes; cancel (the button, or the
// controller's cancel) only closes. Left and right step the selected row,
// or move between the three buttons.
//
// Statics:
// - create(entry, k): a new game of the entry's player type: the window
//   starts from getDefault and calls k once with the confirmed look.
// - check(entry, k, header): before a save is continued: a save made before
//   looks were stored (version below 53) opens the window on the saved
//   player, whose confirmation or closing calls k exactly once (with the
//   look, or with three nulls); other saves call k(null, null, null) at
//   once; a header that is no record falls to create.
// - getDefault(info): the remembered look (the last confirmed one, of any
//   player type; the parts it lacks take a drawn default of `info`), or a
//   drawn look when none is remembered or the remembered bytes are damaged.
//
// The remembered block keeps a part without a style (a null offset): it is
// written with the tile name "none" and read back as null.
//
// The rows are the option lists' choice rows (OptionRenderer: ChoiceOption
// over the values below); they hold the window weakly (their callbacks are
// self bindings); the controller listener is a subscription that `destroy`
// clears.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListSprite.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/ui/OptionValue.hpp"
#include "orvex/common/Random.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/Preview.hpp"
#include "orvexfl/TileOffset.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining {
class PlayerInfo;
}

namespace mining::ui {

class CharacterColorWindow : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(CharacterColorWindow)

  using Colors = rt::StringMap<int32_t>;
  using Offsets = orvexfl::LayerManager::Offsets;

  // (player type, accept (colors, offsets, window), starting colours,
  // starting offsets, title); the two maps are copied. Shown at once on
  // layer 2 of the application's container.
  CharacterColorWindow(const rt::Ref<PlayerInfo>& info, const rt::Ref<rt::Function>& accept,
                       const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                       const rt::Ref<orvex::common::mutables::Mutable>& title);

  rt::Ref<rt::Function> accept;
  rt::Ref<Colors> colors;
  // The rows' values (ColorOption, OffsetOption) in data order.
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> options;
  rt::Ref<Offsets> offsets;
  rt::Ref<controls::ListSprite> sprite;
  rt::Ref<PlayerInfo> info;
  rt::Ref<orvexfl::Preview> preview;
  // The buttons, in their order.
  rt::Ref<rt::Object> okButton;
  rt::Ref<rt::Object> randomButton;
  rt::Ref<rt::Object> cancelButton;

  // Shared by every window and getDefault; made on first use.
  static rt::Ref<orvex::common::Random> rnd;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void ok();
  void random();
  void setColor(const rt::String& id, int32_t color);
  void setOffset(const rt::String& id, const rt::Ref<orvexfl::TileOffset>& offset);
  void tap(const rt::Ref<rt::Event>& event);

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

  static void create(const rt::Dynamic& entry, const rt::Ref<rt::Function>& k);
  static void check(const rt::Dynamic& entry, const rt::Ref<rt::Function>& k, const rt::Dynamic& header);
  static rt::Ref<rt::Anon> getDefault(const rt::Ref<PlayerInfo>& info);

  // The shared generator, seeded from the clock on first use.
  static rt::Ref<orvex::common::Random> generator();
  // The remembered block's bytes for a look (a null offset as tile "none").
  static rt::Ref<rt::io::Bytes> rememberedBytes(const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets);
  static constexpr const char* NO_STYLE = "none";

 private:
  rt::Subscription tap_;
};

namespace _CharacterColorWindow {

// A row value that re-reads its current choice from the look's maps.
class UpdateOption {
 public:
  virtual ~UpdateOption() = default;
  virtual void update(const rt::Ref<CharacterColorWindow::Colors>& colors,
                      const rt::Ref<CharacterColorWindow::Offsets>& offsets) = 0;
  static UpdateOption* of(const rt::Ref<rt::Object>& o) { return dynamic_cast<UpdateOption*>(o.get()); }
  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<UpdateOption>& b);
};

// The value behind one row of the window: the part id (`id`), the index of
// the current choice (-1 when the value is none of them), the list's type
// and the row label. Choosing wraps once into the list and tells the window.
class ColorOption : public OptionValue, public UpdateOption {
 public:
  RT_CLASS(ColorOption)
  // (name reference or null, part id, type, choices, current colour, the window's setColor).
  ColorOption(const rt::String& name, const rt::String& id, const rt::String& type,
              const rt::Ref<ColorInfo::List>& choices, int32_t value, const rt::Ref<rt::Function>& onChange);
  explicit ColorOption(rt::EmptyTag e) : OptionValue(e) {}

  int32_t idx = -1;
  rt::Ref<ColorInfo::List> colors;
  rt::Ref<rt::Function> setColor;
  rt::String type;
  rt::Ref<orvex::common::mutables::Mutable> name;

  int32_t getOption() override { return idx; }
  void setOption(int32_t i) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t i) override;
  rt::Ref<orvex::common::mutables::Mutable> getLabel() override { return name; }
  int32_t getIdx(int32_t value);
  void update(const rt::Ref<CharacterColorWindow::Colors>& colors,
              const rt::Ref<CharacterColorWindow::Offsets>& offsets) override;
};

class OffsetOption : public OptionValue, public UpdateOption {
 public:
  RT_CLASS(OffsetOption)
  OffsetOption(const rt::String& name, const rt::String& id, const rt::String& type,
               const rt::Ref<OffsetInfo::List>& choices, const rt::Ref<orvexfl::TileOffset>& value,
               const rt::Ref<rt::Function>& onChange);
  explicit OffsetOption(rt::EmptyTag e) : OptionValue(e) {}

  int32_t idx = -1;
  rt::Ref<OffsetInfo::List> offsets;
  rt::Ref<rt::Function> setOffset;
  rt::String type;
  rt::Ref<orvex::common::mutables::Mutable> name;

  int32_t getOption() override { return idx; }
  void setOption(int32_t i) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t i) override;
  rt::Ref<orvex::common::mutables::Mutable> getLabel() override { return name; }
  int32_t getIdx(const rt::Ref<orvexfl::TileOffset>& value);
  void update(const rt::Ref<CharacterColorWindow::Colors>& colors,
              const rt::Ref<CharacterColorWindow::Offsets>& offsets) override;
};

}  // namespace _CharacterColorWindow

}  // namespace mining::ui
