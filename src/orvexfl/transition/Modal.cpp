/*
 * Ties a modal window to the stage life of another display object. The constructor subscribes to
 * that object's stage events; arrival runs init, which starts a frame listener if a sprite was
 * adopted, and enter_frame steps that sprite. Removal runs kill, which finishes the sprite, calls
 * destroy to drop the frame listener, and then runs onClose. The `first` flag is shared by every
 * route into kill, so the closing work is done a single time.
 */
#include "orvexfl/transition/Modal.hpp"

#include "lerp/LerpSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace orvexfl::transition {

// A null obj gives false, because dynamic_cast of a null pointer yields null.
bool Modal::stepsItself(const platform::display::DisplayObject* obj) {
  return dynamic_cast<const lerps::LerpSprite*>(obj) || dynamic_cast<const tiles::render::StaticPlayAnimation*>(obj);
}

Modal::Modal(const rt::Ref<platform::display::DisplayObject>& obj, const rt::Ref<rt::Function>& onClose,
             bool advance) {
  first = true;
  listen_ = obj;
  listenTo(true);
  this->onClose = onClose;
  // An object that is not a LerpSpriteBase leaves sprite_ empty; init then adds no frame listener.
  if (advance && !stepsItself(obj.get())) {
    if (auto* s = dynamic_cast<lerps::LerpSpriteBase*>(obj.get())) sprite_ = s;
  }
  // An object already on the stage has had its arrival event, so init is called directly, with a
  // null event.
  if (obj->stageRaw()) init(nullptr);
}

void Modal::listenTo(bool add) {
  // Clearing first means that a repeated call cannot leave two sets of listeners. Dropping them
  // may release the modal, so callers keep a reference to it.
  added_.clear();
  removed_.clear();
  if (!add) return;
  rt::Ref<platform::display::DisplayObject> obj = listen_.lock();
  if (!obj) return;
  // The object's listeners hold the modal: it lives as long as it follows the object.
  added_ = rt::Subscription(obj, rt::Event::ADDED_TO_STAGE, rt::bind(this, &Modal::init));
  removed_ = rt::Subscription(obj, rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &Modal::kill));
}

void Modal::init(const rt::Ref<rt::Event>& event) {
  rt::Ref<Modal> hold(this);
  controls::ClickableWindow::init(event);
  // The sprite is checked once, at activation. One assigned later through set_sprite is stepped
  // only if this listener already exists.
  if (sprite_.lock()) {
    frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                              rt::self(this, &Modal::enter_frame));
  }
}

void Modal::destroy(const rt::Ref<rt::Event>& event) {
  rt::Ref<Modal> hold(this);
  controls::ClickableWindow::destroy(event);
  frame_.clear();
  // kill(nullptr) arrives here with a null event and keeps the stage listeners until its own last
  // step; a real event drops them now.
  if (event) listenTo(false);
}

void Modal::enter_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<lerps::LerpSpriteBase> s = sprite_.lock();
  if (s && s->canAdvanceModal()) s->advanceFrame(OrvexFL::frameTime);
}

void Modal::kill(const rt::Ref<rt::Event>& event) {
  rt::Ref<Modal> hold(this);  // removing the listeners below may drop the last other reference
  if (first) {
    // Cleared before anything else: the sprite's callbacks or onClose may take the object off the
    // stage and enter kill again, and that inner call must skip this block.
    first = false;
    if (rt::Ref<lerps::LerpSpriteBase> s = sprite_.lock()) s->advanceFrame(99999);
    destroy(event);
    if (onClose) {
      // The callback is moved to a local and the field emptied before the call, so a confirm
      // arriving while it runs finds no onClose and does nothing.
      rt::Ref<rt::Function> cb = std::move(onClose);
      onClose = nullptr;
      cb->call(rt::Args());
    }
  }
  listenTo(false);
}

void Modal::onEmptySelect() {
  if (onClose) kill(nullptr);
}

}  // namespace orvexfl::transition

// `sprite` and `listen` go through accessors over weak members: a read gives a strong reference,
// or null once the object is gone.
RT_REGISTER(orvexfl::transition::Modal, "com.tamsinvoll.orvexfl.transition.Modal", orvexfl::transition::Transition)
void orvexfl::transition::Modal::__reflect(rt::ClassBuilder<Modal>& b) {
  using M = Modal;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     auto obj = rt::arg(a, 0).cast<platform::display::DisplayObject>();
     return rt::make<Modal>(obj, rt::arg(a, 1).as<rt::Function>(), rt::arg(a, 2).toBool());
   })
      .field("first", &M::first)
      .property("sprite", &M::get_sprite, &M::set_sprite)
      .property("listen", &M::get_listen, &M::set_listen)
      .method("init", &M::init)
      .method("destroy", &M::destroy)
      .method("enter_frame", &M::enter_frame)
      .method("kill", &M::kill)
      .method("onEmptySelect", &M::onEmptySelect);
}
