#pragma once
// The window base of every save-slot list: the ten slots ("slot0" to
// "slot9") as rows of slot buttons in a scroll window with a title plate,
// optionally with an export and a delete icon button per row. A concrete
// list decides what a row means through the virtual operations:
//   onSelect(slot)    what choosing a slot does (the base throws
//                     "abstract method, must override");
//   isEnabled(slot)   the row's header is drawn at half opacity when false;
//   includeSlot(slot) which slots are listed (all);
//   addEmpty()        what to show when none is listed (nothing);
//   update()          rebuilds the rows, keeping the scroll position
//                     (clamped to the new content) and the selection;
//   canChoose(slot)   whether a chosen slot reaches onSelect at all (true);
//                     the cloud list refuses slots being synchronised.
//
// Rows are 2L high (L the default font's rounded line height); floor(100 /
// 2L) rows show. With buttons a row is 170 wide in three cells: the slot
// button (130), the export button at x 130 and the delete button at x 150
// (20 wide each). The export button shows its icon only for a readable
// slot, the delete button only for a stored one; the buttons without icon
// do nothing. Deleting asks first ("delete_save"); exporting writes the
// slot to a file (Options.saveFile).
//
// Construction calls the virtual operations, so lists are made in two
// steps: the constructor builds the window, then `build()` adds the rows.
// BaseSaveList::make<T>(args...) does both; a list put on the stage without
// its rows builds them then.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "controls/Button.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class BaseSaveList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(BaseSaveList)

  static constexpr int32_t SLOTS = 10;
  static constexpr double VISIBLE_HEIGHT = 100;
  static constexpr double ICON_WIDTH = 20;
  static constexpr double TITLE_WIDTH = 100;

  BaseSaveList(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& title,
               bool withButtons, double alignX = 0.5, double alignY = 0.5);

  template <class T, class... A>
  static rt::Ref<T> make(A&&... args) {
    rt::Ref<T> list = rt::make<T>(std::forward<A>(args)...);
    list->build();
    return list;
  }

  rt::Ref<rt::Object> exportRenderer;
  rt::Ref<rt::Object> deleteRenderer;

  // Adds the rows once (addAll, then addEmpty when nothing was listed).
  void build();
  bool isBuilt() const { return built_; }

  void onSelect(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;
  virtual bool includeSlot(int32_t slot);
  virtual void addEmpty();
  virtual void update();
  virtual bool canChoose(int32_t slot);
  void onHover(const rt::Dynamic& slot) override;
  int32_t addAll();
  // A chosen slot button: onSelect when canChoose allows it.
  void choose(int32_t slot);

  void init(const rt::Ref<rt::Event>& event) override;

  static rt::Ref<controls::Button> createIconButton(double x, double y, const rt::String& icon,
                                                    const rt::Ref<rt::Function>& onClick, bool showIcon);
  // "slot" followed by the index.
  static rt::String slotName(int32_t slot);
  // The dialogue that tells the player a chosen slot cannot be read
  // ("save_corrupt" of "common"), on layer 2 of the application's container.
  static void showCorrupt();

 private:
  // What the slot buttons report to: forwards to this list, held weakly.
  rt::Ref<rt::Object> rows_;
  bool built_ = false;
};

}  // namespace mining::ui
