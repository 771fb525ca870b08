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
// The rows hold the window weakly (their callbacks are self bindings); the
// controller listener is a subscription that `destroy` clears.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/ListSprite.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/OffsetInfo.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/StringButton.hpp"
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

// What a choice row needs of its value: the current index, choosing, the
// text of a choice, the label and the count of choices.
class ChoiceValue : public rt::Object, public UpdateOption {
 public:
  RT_CLASS(ChoiceValue)
  ChoiceValue() = default;
  explicit ChoiceValue(rt::EmptyTag) {}

  // The part id.
  rt::String id;
  // Index of the current choice; -1 when the value is none of them.
  int32_t idx = -1;
  rt::String type;
  rt::Ref<orvex::common::mutables::Mutable> name;

  virtual int32_t getOption() { return idx; }
  // Wraps i once into [0, n) and, when that changes the index, takes it and
  // tells the window.
  virtual void setOption(int32_t i);
  virtual rt::String optionToString(int32_t) { return rt::String(); }
  virtual rt::Ref<orvex::common::mutables::Mutable> getLabel() { return name; }
  virtual void updateSettings() {}
  virtual int32_t size() { return 0; }
  void update(const rt::Ref<CharacterColorWindow::Colors>&, const rt::Ref<CharacterColorWindow::Offsets>&) override {}

 protected:
  virtual void changed() {}
  void makeName(const rt::String& nameRef, const rt::String& key);
};

class ColorOption : public ChoiceValue {
 public:
  RT_CLASS(ColorOption)
  ColorOption(const rt::String& name, const rt::String& id, const rt::String& type,
              const rt::Ref<ColorInfo::List>& choices, int32_t value, const rt::Ref<rt::Function>& onChange);
  explicit ColorOption(rt::EmptyTag e) : ChoiceValue(e) {}

  rt::Ref<ColorInfo::List> colors;
  rt::Ref<rt::Function> setColor;

  rt::String optionToString(int32_t i) override;
  int32_t getIdx(int32_t value);
  void update(const rt::Ref<CharacterColorWindow::Colors>& colors,
              const rt::Ref<CharacterColorWindow::Offsets>& offsets) override;
  int32_t size() override { return colors ? colors->length() : 0; }

 protected:
  void changed() override;
};

class OffsetOption : public ChoiceValue {
 public:
  RT_CLASS(OffsetOption)
  OffsetOption(const rt::String& name, const rt::String& id, const rt::String& type,
               const rt::Ref<OffsetInfo::List>& choices, const rt::Ref<orvexfl::TileOffset>& value,
               const rt::Ref<rt::Function>& onChange);
  explicit OffsetOption(rt::EmptyTag e) : ChoiceValue(e) {}

  rt::Ref<OffsetInfo::List> offsets;
  rt::Ref<rt::Function> setOffset;

  rt::String optionToString(int32_t i) override;
  int32_t getIdx(const rt::Ref<orvexfl::TileOffset>& value);
  void update(const rt::Ref<CharacterColorWindow::Colors>& colors,
              const rt::Ref<CharacterColorWindow::Offsets>& offsets) override;
  int32_t size() override { return offsets ? offsets->length() : 0; }

 protected:
  void changed() override;
};

// One choice row: the part's label in the first 80 pixels, the current
// choice's text after it. Left and right (and a click, which steps right)
// change the choice; `update` redraws the text.
class ChoiceRow : public StringButton, public AdjustOption {
 public:
  RT_CLASS(ChoiceRow)
  static constexpr double WIDTH = 170;
  static constexpr double LABEL_WIDTH = 80;

  ChoiceRow(const rt::Ref<rt::Object>& handler, const rt::Ref<ChoiceValue>& value, double x, double y);
  explicit ChoiceRow(rt::EmptyTag e) : StringButton(e) {}

  rt::Ref<ChoiceValue> value;
  // The shown choice's text.
  rt::Ref<orvex::common::mutables::Mutable> choice;

  bool prevValue() override;
  bool nextValue() override;
  bool onClick() override;
  void update();

  static double rowHeight();

 private:
  bool step(int32_t by);
};

// The rows' factory: a ChoiceRow for each value.
class Renderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(Renderer)
  explicit Renderer(const rt::Ref<rt::Object>& handler);
  explicit Renderer(rt::EmptyTag) {}

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& data) override;
  double getWidth() override { return ChoiceRow::WIDTH; }
  double getHeight(const rt::Dynamic&) override { return ChoiceRow::rowHeight(); }

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace _CharacterColorWindow

}  // namespace mining::ui
