#pragma once
// One entry of the front end's small menus (title screen, in-game menu,
// game-over screen): a button of WIDTH x height() with a dark face, and a
// bright face with a white border while the selection grid has it selected,
// labelled with a language text. Activating it (select, or a click) runs its
// action. `key` is the text's key, by which the menus and their tests name
// their entries.

#include "controls/Button.hpp"
#include "controls/ClickableColumns.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

#include <vector>

namespace mining::ui {

class MenuButton : public controls::Button {
 public:
  RT_CLASS(MenuButton)

  static constexpr double WIDTH = 100;
  static constexpr int32_t FACE = 0x1C2430;
  static constexpr int32_t FACE_LINE = 0x4A5868;
  static constexpr int32_t HIGHLIGHT = 0xB85C00;
  static constexpr int32_t HIGHLIGHT_LINE = 0xFFFFFF;

  // At (x, y), the text of `section` / `key`.
  MenuButton(double x, double y, const rt::String& section, const rt::String& key,
             const rt::Ref<rt::Function>& action);

  rt::String key;

  // The default font's line height (rounded) plus 4.
  static double height();
  // Entries one below the other, centred on `centerX`, from `top`, GAP apart:
  // each is added to `parent` and, in that order, as one column's rows of
  // `columns`. Returns the entries.
  struct Entry {
    const char* key;
    rt::Ref<rt::Function> action;
  };
  static constexpr double GAP = 4;
  static rt::Ref<rt::Array<rt::Ref<MenuButton>>> column(const rt::Ref<controls::ClickableColumns>& columns,
                                                        const rt::Ref<platform::display::DisplayObjectContainer>& parent,
                                                        double centerX, double top, const char* section,
                                                        const std::vector<Entry>& entries);
};

}  // namespace mining::ui
