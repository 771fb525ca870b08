/*
 * Turns held directions, confirm and cancel into calls on one placement cursor. The constructor
 * builds the hints that fit the cursor's ranges and callbacks, then shows the window if there is a
 * layer for it. Each frame picks at most one axis and calls the cursor's `move`. Confirm and
 * cancel run the cursor's callback first and then share `finish`, which takes down cursor and
 * window together.
 */
#include "mining/item/BlueprintPosModal.hpp"

#include "controls/ClickableHandler.hpp"
#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/ApplicationLink.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/Tooltip.hpp"

namespace mining::item::_BlueprintPos {

using orvex::common::Lang;

namespace {
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

// Whether the logical action at hold slot `index` (or its "_alt" at
// index + 1) is held on the current controller.
bool held(int32_t index) {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  // Without a controller or its key table nothing counts as held, so the frame handler sees no
  // direction.
  if (!c || !c->handler || !c->handler->keys) return false;
  return c->handler->keys->get(index) || c->handler->keys->get(index + 1);
}
}  // namespace

Modal::Modal(const rt::Ref<BlueprintPos>& p) : pos(p) {
  clickables->autoAdvance = false;
  placeHint = mining::seam::KeyHintFactory::make(false, rt::String("select"), 128, 16,
                                       Lang::getText(rt::String("actions"), rt::String("place")), kWhite, kBlack,
                                       false, rt::self(this, &Modal::onEmptySelect));
  addChild(placeHint);
  // With both ranges 0 the cursor cannot move, so neither text nor tooltip is made.
  if (pos && (pos->rangeX > 0 || pos->rangeY > 0)) {
    const char* keys = pos->rangeX > 0 && pos->rangeY > 0 ? " [key=left][key=up][key=down][key=right]"
                       : pos->rangeX > 0                  ? "[key=left][key=right]"
                                                          : "[key=up][key=down]";
    moveText = rt::make<orvex::common::mutables::Concat>(Lang::getText(rt::String("common"), rt::String("move")),
                                                         rt::String(keys));
    // The tooltip joins the interface layer of a running adventure
    // application; it is kept with the window so it goes when the window does.
    if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance)) {
      auto tip = rt::make<orvexfl::ui::Tooltip>(128, 128, moveText, kWhite, kBlack, nullptr, true);
      addChild(tip);
      moveHint = tip;
    }
  }
  if (pos && pos->onCancel) {
    cancelHint = mining::seam::KeyHintFactory::make(false, rt::String("cancel"), 128, 112,
                                          Lang::getText(rt::String("common"), rt::String("cancel")), kWhite, kBlack,
                                          false, rt::self(this, &Modal::onCancel));
    // The cancel hint starts invisible and fades in, unlike the other hints, which show at once.
    cancelHint->set_alpha(0);
    cancelHint->lerp(rt::make<lerps::AlphaKeyframe>(1), 10);
    addChild(cancelHint);
  }
  // Without a running application there is no transition layer to show the
  // window on; the cursor still answers confirm and cancel through it.
  if (lerps::ApplicationLink::containerObject()) add();
}

void Modal::handle_frame(const rt::Ref<rt::Event>& event) {
  Transition::handle_frame(event);
  if (!pos) return;
  // Hold slots: up 0, down 2, left 4, right 6 (each with its "_alt" after it).
  const bool up = held(0), down = held(2), left = held(4), right = held(6);
  const double delta = orvexfl::OrvexFL::frameTime;
  // Opposite directions cancel each other: left and right together fall through to the vertical
  // test. Left and up together move left only, because just one branch runs per frame.
  if (left != right) pos->move(left ? -1 : 1, 0, delta);
  else if (up != down) pos->move(0, up ? -1 : 1, delta);
  else pos->barrier = 0;
}

// Window and cursor hold each other by counted references, and clearing `modal` breaks that cycle.
// This may drop the last outside hold on the window, so callers keep their own reference across
// the call.
void Modal::finish() {
  if (pos) {
    orvexfl::OrvexFL::remove(pos);
    pos->modal = nullptr;
  }
  // A window that was never shown has no parent and nothing to close.
  if (parentRaw()) doClose();
}

void Modal::onEmptySelect() {
  if (!pos || !pos->canPlace) return;
  // The callbacks and `finish` can release this window, so the local reference keeps it alive
  // until the method returns.
  rt::Ref<Modal> hold(this);
  // The stored `valid` flag is not relied on here; the rule is asked afresh, with true to mark a
  // real placement.
  rt::Ref<orvex::display::IPoint2D> p =
      rt::callFunction(rt::Dynamic(pos->canPlace), {rt::Dynamic(pos->_x), rt::Dynamic(pos->_y), rt::Dynamic(true)})
          .as<orvex::display::IPoint2D>();
  if (!p) return;
  // The position handed over is the one in the answer, which may differ from `_x` and `_y`. It is
  // placed before `finish` takes the cursor down.
  if (pos->onPlace) rt::callFunction(rt::Dynamic(pos->onPlace), {rt::Dynamic(p->x), rt::Dynamic(p->y)});
  finish();
}

void Modal::onCancel() {
  // Without a cancel callback the key does nothing, and the cursor stays open.
  if (!pos || !pos->onCancel) return;
  rt::Ref<Modal> hold(this);
  rt::callFunction(rt::Dynamic(pos->onCancel), {});
  finish();
}

}  // namespace mining::item::_BlueprintPos

RT_REGISTER(mining::item::_BlueprintPos::Modal, "com.tamsinvoll.mining.item._BlueprintPos.Modal",
            orvexfl::transition::Transition)
void mining::item::_BlueprintPos::Modal::__reflect(rt::ClassBuilder<Modal>& b) {
  using C = Modal;
  b.ctor<rt::Ref<BlueprintPos>>()
      .field("pos", &C::pos)
      .field("placeHint", &C::placeHint)
      .field("moveText", &C::moveText)
      .field("moveHint", &C::moveHint)
      .field("cancelHint", &C::cancelHint)
      .method("onCancel", &C::onCancel)
      .method("handle_frame", &C::handle_frame)
      .method("onEmptySelect", &C::onEmptySelect);
}
