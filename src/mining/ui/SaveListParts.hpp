#pragma once
// The small classes of the save-slot list's rows (BaseSaveList.cpp):
// - _SaveList::DeleteRenderer: the delete icon button of a row, at x 150;
//   choosing it on a stored slot asks "delete_save" and deletes on yes.
// - _SaveList::ExportRenderer: the export icon button of a row, at x 130;
//   choosing it on a readable slot writes the slot to a file.
// - _SaveList::MyStaticPlayAnimation: the icon's animation on a hovered icon
//   button: it plays while its parent (the hover look) is visible and rests
//   at frame 0 otherwise, so it starts from its first frame on every hover.
// - _SaveList::Rows: what the slot buttons report to; it forwards to its
//   list, held weakly, and lets a chosen slot through the list's canChoose.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {
class BaseSaveList;
}

namespace mining::ui::_SaveList {

class DeleteRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(DeleteRenderer)

  static constexpr double X = 150;

  explicit DeleteRenderer(const rt::Ref<BaseSaveList>& list);
  explicit DeleteRenderer(rt::EmptyTag) {}

  rt::Ref<BaseSaveList> get_list() const;
  void set_list(const rt::Ref<BaseSaveList>& l);

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& slot, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& slot) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& slot) override;
  void onSelect(int32_t slot);
  void delete_(int32_t slot);

 private:
  rt::WeakRef<rt::Object> list_;
};

class ExportRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ExportRenderer)

  static constexpr double X = 130;

  ExportRenderer() = default;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& slot, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& slot) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& slot) override;
  void onSelect(int32_t slot);
};

class MyStaticPlayAnimation : public tiles::render::StaticPlayAnimation {
 public:
  RT_CLASS(MyStaticPlayAnimation)

  MyStaticPlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double fps, bool loop);
  explicit MyStaticPlayAnimation(rt::EmptyTag)
      : tiles::render::StaticPlayAnimation(nullptr, rt::String(), 0, false, nullptr) {}

  void enter_frame(double delta) override;
};

class Rows : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(Rows)

  explicit Rows(const rt::Ref<BaseSaveList>& list);
  Rows() = default;

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;

 private:
  rt::WeakRef<rt::Object> list_;
};

}  // namespace mining::ui::_SaveList
