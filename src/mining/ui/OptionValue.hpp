#pragma once
// A setting chosen among numbered alternatives (language, difficulty, yes/no
// settings), shown by the option lists as a choice row with "<" and ">"
// arrows (ChoiceOption).
//
// The base holds only the option's `id`: reading and writing the choice are
// the concrete option's. getOption, setOption and optionToString throw
// "abstract method, must override" here. The row hands setOption the index
// one below or above the current one, so the index may fall outside the
// valid range: the concrete option decides what it means (list-backed
// options wrap, two-state options take any other index as "switch").
//
// Defaults of the other operations: getLabel is the text `id` of section
// "options"; updateSettings does nothing; the choice text is drawn at scale
// getSize() = 1 with tint getColor(i) = 0; getIcon (not virtual) is none, so
// a choice row never has an icon.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class OptionValue : public rt::Object {
 public:
  RT_CLASS(OptionValue)

  explicit OptionValue(const rt::String& id);
  explicit OptionValue(rt::EmptyTag) {}

  // The option's identifier: the key of its label text and what rows that
  // react to outside changes recognise it by ("fullscreen", "mute").
  rt::String id;

  virtual int32_t getOption();
  virtual void setOption(int32_t index);
  virtual rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index);
  virtual rt::Ref<orvex::common::mutables::Mutable> getLabel();
  // Applies the option's stored setting to the running game.
  virtual void updateSettings();
  // The scale of the choice text.
  virtual double getSize();
  // The 0xRRGGBB tint of the choice text for an index.
  virtual int32_t getColor(int32_t index);

  rt::Ref<platform::display::DisplayObject> getIcon() { return nullptr; }
};

}  // namespace mining::ui
