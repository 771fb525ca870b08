/*
 * Collects traces, logged values and typed commands as log items and shows them in a panel that
 * slides over the stage. begin puts the trace hook, the error hook and the stage listeners in
 * place, and end takes them away again. Items that arrive while no panel exists wait in a static
 * list, which the constructor empties into its rows. Errors, and traces from other threads, are
 * posted to the main thread, because the rows, the waiting items and the repeat state have no
 * lock. Handling an error opens the panel and then locks it open.
 */
#include "orvexfl/DeveloperConsole.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "controls/Button.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "controls/ListGrid.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/DebugInfo.hpp"
#include "orvexfl/ErrorReport.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

using orvex::common::mutables::Static;

rt::Ref<Static> DeveloperConsole::font;
// Height of one text line in whole pixels, set by begin and 0 again after end. Rows, the input
// line and the start height are all measured in it.
int32_t DeveloperConsole::TXT_HT = 0;
// Items delivered while no panel exists; the constructor takes them over and leaves this null.
rt::Ref<rt::Array<rt::Ref<LogItem>>> DeveloperConsole::items;
// Null when there is no earlier trace function to chain to; previous() then uses the default
// trace.
rt::TraceFn DeveloperConsole::oldTrace = nullptr;
rt::Ref<DeveloperConsole> DeveloperConsole::instance;
double DeveloperConsole::startDate = 0;
rt::Ref<rt::Function> DeveloperConsole::handleAction;
rt::Ref<rt::Function> DeveloperConsole::promptSendReport;

namespace {

// Keeps TXT_HT above zero after begin, since the constructor divides by it.
constexpr int32_t kFallbackLineHeight = 10;
// The frame counter hears each frame before anything else on the stage.
constexpr int kFramePriority = INT_MAX;

// True between begin and end; it keeps a repeated begin from swapping the trace function twice.
bool installed = false;
rt::Subscription resizeListener;
rt::Subscription frameListener;
// Kept so that end can tell whether the hook in place is still this one.
rt::Ref<rt::Function> errorHook;
// Serves only to tell whether two traces were delivered in the same frame.
int64_t frameNo = 0;

// The newest item when it came from a trace, with that trace's key and frame:
// a repeat in the same frame folds into it. Any other delivery clears it.
rt::Ref<LogItem> lastItem;
rt::String lastKey;
// -1 equals no real frame number, as frameNo starts at 0 and counts up.
int64_t lastFrame = -1;

// Set while this thread is logging a trace: traces made meanwhile go to the
// previous output only.
thread_local bool tracing = false;

// The stack text travels with the error because it can be read only while the exception is being
// handled on its own thread, which is over by the time the main thread gets to it.
struct QueuedError {
  rt::Dynamic error;
  rt::String stack;
};
// Guards errorQueue alone. It is released before an error is handled, so handling one may queue
// another without a deadlock.
std::mutex queueMutex;
std::deque<QueuedError> errorQueue;
// Set while onError runs, so that an error raised by the handling itself goes to the previous
// output instead of starting over.
bool handlingError = false;

rt::TraceFn previous() { return DeveloperConsole::oldTrace ? DeveloperConsole::oldTrace : &rt::Trace::defaultTrace; }

rt::PosInfos here(int32_t line) {
  return rt::PosInfos{rt::String("DeveloperConsole"), line, rt::String(), rt::String(), rt::Dynamic()};
}

// A line for the previous trace output alone (failures of the console itself).
void toPrevious(const rt::String& text, int32_t line) { previous()(rt::Dynamic(text), here(line)); }

// The application is preferred as parent; without one the library's current root takes the panel.
rt::Ref<platform::display::DisplayObjectContainer> root() {
  if (Application::instance) return Application::instance;
  return platform::Lib::current();
}

rt::String traceKey(const rt::String& text, const rt::PosInfos& pos) {
  return pos.fileName + ":" + rt::String::fromInt(pos.lineNumber) + "\n" + text;
}

// A factory that implements the C++ interface is called directly; any other object is asked for a
// method named "create" through reflection.
rt::Ref<rt::Object> drawableOf(const rt::Ref<rt::Object>& factory, double w, double h) {
  if (!factory) rt::throwString("Null Object Reference");
  if (auto* f = dynamic_cast<DrawableFactory*>(factory.get())) return f->create(w, h);
  return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
}

// The same two ways for a button factory, with no null test of its own: the constructor checks the
// factory before calling.
rt::Ref<rt::Object> buttonDrawable(const rt::Ref<rt::Object>& factory, bool hover, double w, double h) {
  if (auto* f = dynamic_cast<ButtonFactory*>(factory.get())) return hover ? f->createHover(w, h) : f->createBG(w, h);
  return rt::Reflect::callField(rt::Dynamic(factory), hover ? "createHover" : "createBG",
                                {rt::Dynamic(w), rt::Dynamic(h)})
      .as<rt::Object>();
}

// The stack text onError shows for the error it handles (set by the queue).
rt::String pendingStack;

// Empties the queue in one run, so a single posted call may handle the errors of several; the
// later calls then find nothing and return.
void runQueuedErrors() {
  for (;;) {
    QueuedError e;
    {
      std::lock_guard<std::mutex> lock(queueMutex);
      if (errorQueue.empty()) return;
      e = std::move(errorQueue.front());
      errorQueue.pop_front();
    }
    pendingStack = e.stack;
    // A guard, so the text is cleared even when onError throws. Left set, it would be shown as the
    // stack of a later error handed straight to onError.
    struct Clear {
      ~Clear() { pendingStack = rt::String(); }
    } clear;
    DeveloperConsole::onError(e.error);
  }
}

// The stack text of the exception being handled, or "" outside a handler.
rt::String currentStackText() {
  if (!std::current_exception()) return rt::String("");
  return orvex::common::Utils::stackText(rt::currentExceptionStack().describe());
}

// The critical-error hook: queues the error with its stack text and asks the
// main thread to handle it. Callable from any thread.
rt::Dynamic queueError(rt::Args a) {
  QueuedError e{rt::arg(a, 0), currentStackText()};
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    errorQueue.push_back(std::move(e));
  }
  // Posted after the lock is released, as runQueuedErrors takes the same lock.
  rt::MainThread::post(rt::nativeFunction([](rt::Args) {
    runQueuedErrors();
    return rt::Dynamic();
  }, 0));
  return rt::Dynamic();
}

// Also called by onError after it has removed the stage's frame listeners. Without a running
// counter, equal traces from different frames would look like repeats and fold.
void countFrame(const rt::Ref<platform::display::Stage>& stage) {
  frameListener = rt::Subscription(stage, rt::Event::ENTER_FRAME, rt::nativeFunction([](rt::Args) {
                                     ++frameNo;
                                     return rt::Dynamic();
                                   }, 1),
                                   false, kFramePriority);
}

}  // namespace

// --- installation ---------------------------------------------------------------------------

void DeveloperConsole::begin(const rt::Ref<orvex::text::Font>& f, const rt::Ref<rt::Function>& action) {
  startDate = platform::System::time();
  // Without an action of the caller's, typed lines are executed by defaultAction.
  handleAction = action ? action : rt::fn([](rt::String line, rt::Ref<rt::DynStringMap> v, rt::Ref<LogItem> item) {
    return defaultAction(line, v, item);
  });
  // On a second begin without an end the function returned would be _trace itself, and the real
  // previous output would be lost.
  if (!installed) {
    rt::TraceFn before = rt::Trace::setFunction(&DeveloperConsole::_trace);
    // Chaining _trace to itself would make each trace call itself without end, so null is stored
    // instead.
    oldTrace = before == &DeveloperConsole::_trace ? nullptr : before;
    installed = true;
  }
  errorHook = rt::nativeFunction(&queueError, 1);
  rt::EventDispatcher::criticalError = errorHook;
  font = rt::make<Static>(rt::Dynamic(f));
  // Rounded up so that lines do not overlap: 12.2 gives 13. A missing font or a height of zero or
  // less gives 10.
  TXT_HT = f && f->lineHeight > 0 ? static_cast<int32_t>(std::ceil(f->lineHeight)) : kFallbackLineHeight;
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  // Passes the real event on; a non-null event is what makes resize work out the height again too.
  resizeListener = rt::Subscription(stage, rt::Event::RESIZE, rt::nativeFunction([](rt::Args a) {
                                      resize(rt::arg(a, 0));
                                      return rt::Dynamic();
                                    }, 1));
  countFrame(stage);
}

void DeveloperConsole::end() {
  if (installed) {
    rt::Trace::setFunction(oldTrace);
    installed = false;
  }
  oldTrace = nullptr;
  // A hook that someone else has put in since begin is left alone.
  if (errorHook && rt::EventDispatcher::criticalError == errorHook) rt::EventDispatcher::criticalError = nullptr;
  errorHook = nullptr;
  resizeListener.clear();
  frameListener.clear();
  {
    // Errors still waiting are dropped; a runQueuedErrors call already posted then finds an empty
    // queue.
    std::lock_guard<std::mutex> lock(queueMutex);
    errorQueue.clear();
  }
  handlingError = false;
  lastItem = nullptr;
  lastKey = rt::String();
  lastFrame = -1;
  frameNo = 0;
  // Taken off the display before the reference goes, so that no panel stays on screen once font
  // and TXT_HT are reset.
  if (instance) OrvexFL::remove(instance);
  instance = nullptr;
  items = nullptr;
  font = nullptr;
  TXT_HT = 0;
  handleAction = nullptr;
  promptSendReport = nullptr;
}

// --- the window -----------------------------------------------------------------------------

DeveloperConsole::DeveloperConsole(const rt::Ref<rt::Object>& container)
    : ScrollWindow(container, rt::make<SolidDrawableFactory>(0x000000, 0, 0, 0.75),
                   rt::make<_DeveloperConsole::ConsoleRenderer>(), 10, 1, 0, 0, true, false, false, false) {
  // The base sized the background for itself; the console's is one pixel
  // high and stretched by setHeight.
  bg = makeDrawable(rt::make<SolidDrawableFactory>(0x000000, 0, 0, 0.75));
  // The new background takes index 0 again: it stays behind the other children, and setHeight
  // stretches child 0.
  if (get_numChildren() > 0) removeChildAt(0);
  if (rt::Ref<platform::display::DisplayObject> shownBg = Drawable::createOf(bg, 0, 0)) addChildAt(shownBg, 0);

  // Setting instance here is what lets show and toggle create a console without keeping the
  // result.
  instance = rt::Ref<DeveloperConsole>(this);
  // exchange leaves items null, so the waiting items are added once, in the order they came.
  if (rt::Ref<rt::Array<rt::Ref<LogItem>>> waiting = std::exchange(items, nullptr))
    for (const rt::Ref<LogItem>& item : waiting->items()) addItem(rt::Dynamic(item));

  auto prompt = rt::make<TextSprite>(rt::make<Static>(rt::Dynamic(rt::String(">"))),
                                     rt::make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 1, font);
  bottom = rt::make<platform::display::Sprite>();
  bottom->set_y(listHeight());
  prompt->set_x(4);
  prompt->set_y(-4);
  bottom->addChild(prompt);

  // The field starts TXT_HT to the right of the prompt, so its width is the row width less that
  // much.
  text = rt::make<_DeveloperConsole::MyTextField>(
      static_cast<int32_t>(std::floor(controls::ListItemRenderer::widthOf(list->renderer) - TXT_HT + 0.5)),
      rt::self(this, &DeveloperConsole::onUp));
  text->addEventListener(ui::TextField::ACTION, rt::self(this, &DeveloperConsole::confirm));
  text->set_x(prompt->get_x() + TXT_HT);
  text->set_y(prompt->get_y());
  bottom->addChild(text);

  // updateVars then adds the console's own two functions to the fresh table.
  vars = events::EventHandler::createVariables();
  updateVars();
  addChild(bottom);

  if (rt::Ref<rt::Object> factory = Application::button_factory) {
    double lh = 0;
    if (orvex::text::FontManager::defaultFont)
      if (auto df = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()) lh = df->lineHeight;
    // Six line heights of the default font: 12 gives 72. The height of -1 passed below leaves the
    // choice to the factory.
    const double w = std::floor(6 * lh + 0.5);
    // The y is relative to bottom, so this puts the button 2 pixels under the panel's lower edge;
    // heightBelowTheLog counts on the same 2.
    auto button = rt::make<controls::Button>(getWidth(), getHeight() - bottom->get_y() + 2,
                                             buttonDrawable(factory, false, w, -1),
                                             buttonDrawable(factory, true, w, -1),
                                             rt::make<Static>(rt::Dynamic(rt::String("Copy Log"))), 0x000000, 1);
    button->onClickFunc = rt::self(this, &DeveloperConsole::copyText);
    bottom->addChild(button);
    clickables->clickables->addClickable(button, bottom, 1);
    // The button was built with the panel's width as its x, so both the sprite and the position
    // from getPos are moved to the left edge.
    button->set_x(0);
    button->getPos()->x = 0;
  }

  // Ten times the number of text lines that fit on the stage. With 12-pixel lines a stage of 1080
  // gives 900, so scale 2 and 30 lines; 720 gives 600, so 20 lines; 480 gives 400, so 10 lines.
  const double r = platform::Lib::stage()->get_stageHeight() * 10.0 / TXT_HT;
  if (r >= 864) {
    // The scale goes first because setHeight divides by it: 30 lines of 12 are 360 stage pixels,
    // hence a list 180 high at scale 2.
    set_scaleX(2);
    set_scaleY(2);
    setHeight(30 * TXT_HT);
  } else if (r >= 576) {
    setHeight(20 * TXT_HT);
  } else {
    setHeight(10 * TXT_HT);
  }
}

// Names the base class outright, as getHeight is overridden here to count the input line as well.
double DeveloperConsole::listHeight() { return ScrollWindow::getHeight(); }

// The list plus the input line less 3 pixels: with 12-pixel lines, the list height plus 9.
double DeveloperConsole::getHeight() { return listHeight() + TXT_HT - 3; }

rt::Ref<rt::Object> DeveloperConsole::makeDrawable(const rt::Ref<rt::Object>& factory) {
  return drawableOf(factory, getWidth(), 1);
}

// Opens the panel at once at the top, without the slide of toggle.
void DeveloperConsole::show() {
  if (!instance) rt::make<DeveloperConsole>(nullptr);
  // The null event only places the scrollbar for the current stage width.
  resize(rt::Dynamic());
  rt::Ref<DeveloperConsole> c = instance;
  c->set_y(0);
  root()->addChild(c);
  // Drops any slide under way, so that a closing one does not carry the panel off again.
  c->tracks = nullptr;
}

// Closes without a slide and without testing canClose here.
void DeveloperConsole::hide() {
  if (instance) instance->doClose();
}

void DeveloperConsole::toggle() {
  if (!instance) rt::make<DeveloperConsole>(nullptr);
  resize(rt::Dynamic());
  instance->_toggle();
}

// A panel with a parent counts as open and slides out; one without is added and slides in.
void DeveloperConsole::_toggle() {
  // Keeps the panel alive through the slide: the closing callback holds a copy of this reference
  // until it has removed the panel.
  rt::Ref<DeveloperConsole> hold(this);
  if (get_parent()) {
    if (tracks && get_y() > -getHeight()) return;  // sliding and not fully hidden
    // Locked open, as after an error.
    if (!canClose) return;
    lerp(rt::make<lerps::PositionKeyframe>(0, -getHeight()), SLIDE_FRAMES, rt::nativeFunction([hold](rt::Args) {
           OrvexFL::remove(hold);
           return rt::Dynamic();
         }, 0));
    return;
  }
  // Added first, then placed just above the top edge, so that the slide to y 0 starts out of
  // sight.
  root()->addChild(hold);
  set_y(-getHeight());
  lerp(rt::make<lerps::PositionKeyframe>(0, 0), SLIDE_FRAMES, rt::self(this, &DeveloperConsole::onOpened));
}

// Runs when the opening slide ends: whatever reached the field meanwhile is dropped before it gets
// the focus.
void DeveloperConsole::onOpened() {
  setText(rt::String(""));
  Application::setFocus(rt::Ref<rt::Object>(text));
}

// The test matters, since _toggle on a hidden panel would open it.
void DeveloperConsole::onCancel() {
  if (get_parent()) _toggle();
}

// A null event places the scrollbar only; a real one also goes through resetHeight. setHeight
// calls back with null, which is what stops the two from calling each other forever.
void DeveloperConsole::resize(const rt::Dynamic& event) {
  rt::Ref<DeveloperConsole> c = instance;
  if (!c) return;
  const double sx = c->get_scaleX();
  // The stage width is turned into console pixels by the scale: 1280 at scale 2 is 640, less the
  // bar's own width and 4. A zero scale is skipped, as it would divide by zero.
  if (c->list->scrollbar && sx > 0)
    c->list->scrollbar->set_x(platform::Lib::stage()->get_stageWidth() / sx - controls::scroll::Scrollbar::uiWidth() -
                              4);
  if (!event.isNull()) c->resetHeight();
}

// Measured in console pixels from the end of the list's viewport to the lowest edge of the panel
// or of a button hanging under it. A null bottom is allowed for.
double DeveloperConsole::heightBelowTheLog() {
  double below = getHeight() - list->viewportHeight;
  for (int32_t i = 0; bottom && i < bottom->get_numChildren(); ++i)
    if (auto button = rt::as<controls::Button>(bottom->getChildAt(i)))
      below = std::max(below, getHeight() + 2 + button->get_height() - list->viewportHeight);
  return below;
}

// h is in stage pixels. On a stage 480 high at scale 1 with a reserve of 31 the limits are 50 and
// 449: 120 is kept, 600 becomes 449 and 20 becomes 50.
void DeveloperConsole::setHeight(int32_t h) {
  const double sy = get_scaleY();
  const double stageH = platform::Lib::stage()->get_stageHeight();
  // The tallest log leaves 30 console pixels of the stage below it, or more
  // when the margins, the input line and the "Copy Log" button under the
  // panel need more (with a 12-pixel line and button they take 31), so that
  // the button stays on the screen in the smallest window.
  const double reserve = std::max(30.0, heightBelowTheLog());
  const int32_t maxH = static_cast<int32_t>(std::floor(stageH - reserve * sy + 0.5));
  const int32_t minH = static_cast<int32_t>(std::floor(50 * sy + 0.5));
  const int32_t t = h <= std::min(maxH, minH) ? minH : std::min(h, maxH);
  // An unchanged height does no work; resetHeight gets past this when the scale or the stage has
  // changed.
  if (t == _height) return;
  _height = t;
  // The list lives inside the scaled panel, so its height is given in console pixels: 240 at scale
  // 2 sets 120.
  list->setHeight(sy != 0 ? t / sy : t);
  // The background is one pixel high, so its scale is its height.
  if (get_numChildren() > 0) getChildAt(0)->set_scaleY(getHeight());
  bottom->set_y(listHeight());
  resize(rt::Dynamic());
}

// Storing -1 defeats the early return in setHeight, so the old height is fitted again to the
// present limits and scale.
void DeveloperConsole::resetHeight() {
  const int32_t previousHeight = _height;
  _height = -1;
  setHeight(previousHeight);
}

// --- variables ------------------------------------------------------------------------------

void DeveloperConsole::updateVars() {
  // Run after each new table is made, as a fresh one lacks these two functions, which are bound to
  // this console.
  if (!vars) vars = events::EventHandler::createVariables();
  vars->set("exists", rt::Dynamic(rt::self(this, &DeveloperConsole::exists)));
  vars->set("getVars", rt::Dynamic(rt::self(this, &DeveloperConsole::getVars)));
}

bool DeveloperConsole::exists(const rt::String& name) { return vars && vars->exists(name); }

// Returns the table itself, so a change made through it is seen by later commands.
rt::Ref<rt::DynStringMap> DeveloperConsole::getVars() { return vars; }

// Replaces the table, which drops the variables set by earlier commands, then puts the console's
// own functions back.
void DeveloperConsole::reset() {
  if (!instance) return;
  instance->vars = events::EventHandler::createVariables();
  instance->updateVars();
}

// --- the log view ---------------------------------------------------------------------------

rt::Ref<platform::display::DisplayObject> DeveloperConsole::addItem(const rt::Dynamic& item) {
  // Each row gets one entry in shown, in the same order; refreshLast and dropOldest pair them by
  // index.
  rt::Ref<platform::display::DisplayObject> row = ScrollWindow::addItem(item);
  shown->push(item.as<LogItem>());
  // Dropping a batch means the costly shift of all remaining rows is not repeated for every new
  // item.
  if (shown->length() > MAX_ITEMS) dropOldest(DROP_BATCH);
  const controls::ListGrid& grid = *list->list;
  // Scrolls to the end, so that the newest row is in view.
  list->updateScroll(grid.curHeight + grid.rowHeight - list->viewportHeight);
  return row;
}

// Removes the first n rows and moves the rest up. With rows 10, 20 and 10 high the edges are 10,
// 30 and 40; dropping two gives h = 30, the last edge becomes 10 and its row moves from y 30 to 0.
void DeveloperConsole::dropOldest(int32_t n) {
  controls::ListGrid& grid = *list->list;
  const int32_t count = grid.get_numChildren();
  n = std::min(n, count);
  if (n <= 0) return;
  // When nothing would stay, or the edge needed below is not recorded, everything is cleared
  // instead.
  if (n >= count || n > grid.rows->length()) {
    grid.clear();
    shown->resize(0);
    return;
  }
  const double h = grid.rows->get(n - 1);  // the top of the first row that stays
  grid.removeChildren(0, n - 1);
  std::vector<double> rest(grid.rows->items().begin() + n, grid.rows->items().end());
  for (double& bottomEdge : rest) bottomEdge -= h;
  grid.rows = rt::make<rt::Array<double>>(std::move(rest));
  // The grid's running height moves too, or the next row would leave a gap of h.
  grid.curHeight -= h;
  for (int32_t i = 0; i < grid.get_numChildren(); ++i) {
    rt::Ref<platform::display::DisplayObject> c = grid.getChildAt(i);
    c->set_y(c->get_y() - h);
  }
  // Cut by the same n to keep shown in step with the rows.
  shown->splice(0, n);
}

// Redraws the newest row after deliverTrace has folded a repeat into its item. It does nothing
// when rows and shown do not match in number, as the last entries might then not belong together.
void DeveloperConsole::refreshLast() {
  controls::ListGrid& grid = *list->list;
  const int32_t n = grid.get_numChildren();
  if (n == 0 || shown->length() != n) return;
  auto row = rt::as<platform::display::DisplayObjectContainer>(grid.getChildAt(n - 1));
  rt::Ref<LogItem> item = shown->get(n - 1);
  if (!row || !item || row->get_numChildren() == 0) return;
  auto first = rt::as<TextSprite>(row->getChildAt(0));
  if (!first || item->lines->length() == 0) return;
  // Only the first line changes: its sprite is made again with the new text.
  auto again = rt::make<TextSprite>(rt::make<Static>(rt::Dynamic(item->lines->get(0))),
                                    rt::make<orvex::text::CharacterPlacer>(0), item->color, 1, font);
  again->set_x(first->get_x());
  again->set_y(first->get_y());
  // Put back at index 0 because the row's children follow the order of the item's lines, which
  // addConsoleText relies on when copying.
  row->removeChildAt(0);
  row->addChildAt(again, 0);
}

void DeveloperConsole::clear() {
  items = nullptr;
  // Otherwise a repeat in the same frame would fold into an item that is no longer shown.
  lastItem = nullptr;
  if (!instance) return;
  instance->list->list->clear();
  instance->shown->resize(0);
}

// Reads the drawn sprites, so typed commands and their results are included. Each line is preceded
// by a break: rows "a" and "b" give "\na\nb".
void DeveloperConsole::addConsoleText(std::string& buffer) {
  const controls::ListGrid& grid = *list->list;
  for (int32_t i = 0; i < grid.get_numChildren(); ++i) {
    auto row = rt::as<platform::display::DisplayObjectContainer>(grid.getChildAt(i));
    if (!row) continue;
    for (int32_t j = 0; j < row->get_numChildren(); ++j) {
      auto line = rt::as<TextSprite>(row->getChildAt(j));
      if (!line || !line->text) continue;
      buffer += "\n";
      buffer += line->text->get().toString().view();
    }
  }
}

void DeveloperConsole::copyText() {
  // The popup comes after the clipboard call, so it does not appear when that call throws; the
  // exception ends here.
  try {
    std::string buffer;
    addConsoleText(buffer);
    platform::System::setClipboardText(rt::String(buffer));
    auto popup = rt::make<ui::Popup>(5, getHeight() + 3, 0,
                                     rt::make<Static>(rt::Dynamic(rt::String("Log Copied to Clipboard"))), 0xFFFFFF,
                                     static_cast<int32_t>(0xFF000000u), 30, 60, 30, nullptr, false, false, 0);
    root()->addChild(popup);
  } catch (...) {
  }
}

void DeveloperConsole::debugInfo(bool visible) {
  if (!visible) {
    if (debug_info) OrvexFL::remove(debug_info);
    return;
  }
  // Made on first use and kept: hiding only takes it off the display, and the next call shows the
  // same object.
  if (!debug_info) debug_info = rt::make<_DeveloperConsole::DebugInfo>(watch, rt::Ref<DeveloperConsole>(this));
  root()->addChild(debug_info);
}

// --- the command line -----------------------------------------------------------------------

void DeveloperConsole::setText(const rt::String& s) {
  text->mutable_->set(rt::Dynamic(s));
  // Both cursor ends go behind the last character, so typing continues a line recalled from the
  // history.
  text->cursor = text->cursor_end = s.length();
  text->updateCursor();
}

void DeveloperConsole::confirm(const rt::Dynamic&) {
  // Ignored while the panel is not on display.
  if (!get_parent()) return;
  rt::Ref<DeveloperConsole> hold(this);
  rt::String line = text->mutable_->get().toStringOrNull();
  if (line.isNull()) line = rt::String("");
  // Built before the command runs, so that a result or an error can be added under the typed line.
  auto item = rt::make<LogItem>(line, 0xFFFFFF);
  item->typed = true;
  setText(rt::String(""));
  // A text that yields no lines is neither run nor added to the log or the history.
  if (item->lines->length() == 0) return;
  try {
    if (line == "clear") {
      // Refused while the console is locked open, which keeps the error in view. The typed "clear"
      // itself is still added below, so the log ends up with one row.
      if (canClose) clear();
    } else if (line == "totalMemory") {
      showResult(item, rt::Dynamic(static_cast<double>(platform::System::memoryUsed())));
    } else if (line.startsWith("debug")) {
      // Commands with an argument match by prefix, and substr skips the word and one separator:
      // "debug hide" leaves "hide". Anything else after "debug" shows the panel.
      debugInfo(!(line.substr(6) == "hide"));
    } else if (line.startsWith("watch")) {
      const rt::String w = line.substr(6);
      // Empty and repeated names are not added, though the panel is shown in either case.
      if (!w.empty() && !watch->contains(w)) watch->push(w);
      debugInfo(true);
    } else if (line.startsWith("unwatch")) {
      const rt::String w = line.substr(8);
      if (w == "all") watch->resize(0);
      else watch->remove(w);
    } else if (line.startsWith("size")) {
      static const std::pair<const char*, double> kSizes[] = {
          {"tiny", 1}, {"small", 2}, {"medium", 3}, {"large", 4}, {"xlarge", 6}};
      const rt::String s = line.substr(5);
      for (const auto& [word, scale] : kSizes)
        if (s == word) {
          set_scaleX(scale);
          set_scaleY(scale);
          // The limits depend on the scale, so the height is fitted again: 240 stage pixels hold a
          // list of 120 at scale 2 and of 60 at scale 4. An unknown word changes nothing.
          resetHeight();
        }
    } else if (line.startsWith("height")) {
      // Text that is no number counts as 0, which setHeight raises to its minimum.
      setHeight(rt::parseInt(line.substr(7).view()).value_or(0));
    } else {
      rt::Dynamic args[] = {rt::Dynamic(line), rt::Dynamic(vars), rt::Dynamic(item)};
      // The action gets the item too and may add result lines to it, as defaultAction does.
      const rt::Dynamic r = handleAction ? handleAction->call(rt::Args(args, 3)) : rt::Dynamic();
      // An action that returns a function asks for the console to close; the function is stored as
      // onClose and the panel slides out.
      if (rt::Ref<rt::Function> then = r.as<rt::Function>()) {
        if (canClose) {
          onClose = then;
          lerp(rt::make<lerps::PositionKeyframe>(0, -getHeight()), SLIDE_FRAMES, rt::self(this, &Window::doClose));
        } else {
          // Locked open: the console never closes, so the function runs now.
          then->call(rt::Args());
        }
      }
    }
  } catch (...) {
    // The error's lines go under the typed one in the same row, drawn in the second color.
    item->secondColor = ERROR_COLOR;
    LogItem::addLines(item->lines, utfsafe(string(rt::currentExceptionValue())), false);
  }
  // The typed row is now the last one. A trace repeated after it must start a new row, since
  // refreshLast would redraw this one.
  lastItem = nullptr;
  addItem(rt::Dynamic(item));
  selectable_items->push(line);
  // One past the end, so that the first Up brings back the line just typed.
  cur_item = selectable_items->length();
}

void DeveloperConsole::onUp(bool up) {
  cur_item += up ? -1 : 1;
  const int32_t n = selectable_items->length();
  if (cur_item >= 0 && cur_item < n) {
    setText(selectable_items->get(cur_item));
  } else if (up) {
    cur_item = 0;
  } else {
    cur_item = n;
    setText(rt::String(""));
  }
}

rt::Dynamic DeveloperConsole::defaultAction(const rt::String& line, const rt::Ref<rt::DynStringMap>& v,
                                            const rt::Ref<LogItem>& item) {
  // The result is shown, not returned: a returned function would be taken by confirm as a request
  // to close.
  const rt::Dynamic result = events::EventHandler::_execute(line, v, nullptr);
  if (item) showResult(item, result);
  return rt::Dynamic();
}

// --- the log --------------------------------------------------------------------------------

rt::String DeveloperConsole::string(const rt::Dynamic& value) {
  // Objects whose class has a dotted name show as the last part in brackets, so "a.b.Foo" gives
  // "[Foo]". Other values, and classes without a dot, use their own text.
  if (value.isNull()) return rt::String("null");
  if (rt::Ref<rt::Object> o = value.as<rt::Object>()) {
    if (const rt::ClassInfo* ci = o->__class()) {
      const rt::String& name = ci->name();
      const int32_t dot = name.isNull() ? -1 : name.lastIndexOf(rt::String("."));
      if (dot >= 0) return rt::String("[") + name.substr(dot + 1) + "]";
    }
  }
  return value.toString();
}

// Drops the delete character and U+0080 to U+00FF and copies all else byte by byte: "café" becomes
// "caf". In UTF-8 the bytes C2 and C3 occur only as the first of two, so a longer character is not
// cut in the middle.
rt::String DeveloperConsole::utfsafe(const rt::String& text) {
  if (text.isNull()) return text;
  if (text.isAscii() && text.view().find('\x7F') == std::string_view::npos) return text;
  std::string_view v = text.view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size();) {
    const auto c = static_cast<uint8_t>(v[i]);
    if (c == 0x7F) {
      ++i;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < v.size()) {
      i += 2;  // U+0080 .. U+00FF
    } else {
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return rt::String(out);
}

// Without a file name the text stands alone; "Utils" gives the bare text in the error color; any
// other file gives a line such as "Main:12: text".
rt::Ref<LogItem> DeveloperConsole::makeItem(const rt::Dynamic& value, const rt::PosInfos* pos) {
  const rt::String s = utfsafe(string(value));
  if (!pos || pos->fileName.isNull() || pos->fileName.empty()) return rt::make<LogItem>(s, TRACE_COLOR);
  if (pos->fileName == "Utils") return rt::make<LogItem>(s, ERROR_COLOR);
  return rt::make<LogItem>(pos->fileName + ":" + rt::String::fromInt(pos->lineNumber) + ": " + s, TRACE_COLOR);
}

void DeveloperConsole::deliver(const rt::Ref<LogItem>& item) {
  // Cleared for every delivery; deliverTrace sets it again afterwards, so only traces can be
  // folded into.
  lastItem = nullptr;
  if (instance) {
    instance->addItem(rt::Dynamic(item));
    return;
  }
  if (!items) items = rt::make<rt::Array<rt::Ref<LogItem>>>();
  items->push(item);
  // The waiting list is held to the same size as the shown one, losing its oldest items in
  // batches.
  if (items->length() > MAX_ITEMS) items->splice(0, DROP_BATCH);
}

// Must run on the main thread, as the repeat state has no lock. For a trace posted from another
// thread the frame compared is that of its delivery.
void DeveloperConsole::deliverTrace(const rt::Ref<LogItem>& item, const rt::String& key) {
  if (lastItem && frameNo == lastFrame && key == lastKey) {
    lastItem->fold();
    if (instance) instance->refreshLast();
    return;
  }
  deliver(item);
  // Stored after deliver, which has just cleared lastItem.
  lastItem = item;
  lastKey = key;
  lastFrame = frameNo;
}

void DeveloperConsole::log(const rt::Dynamic& value, int32_t color) {
  const rt::String s = utfsafe(string(value));
  // Before begin nothing shows the log: the line goes to the trace output too.
  if (!installed) rt::Trace::trace(rt::Dynamic(s), here(__LINE__));
  deliver(rt::make<LogItem>(s, color));
}

void DeveloperConsole::_trace(const rt::Dynamic& value, const rt::PosInfos& pos) {
  const rt::TraceFn out = previous();
  if (tracing) {
    out(value, pos);  // made while logging a trace: the previous output only
    return;
  }
  // A guard, so the mark is lifted even when making the item throws; otherwise this thread's later
  // traces would not reach the log.
  struct Mark {
    Mark() { tracing = true; }
    ~Mark() { tracing = false; }
  } mark;
  // The text is made on the calling thread, so only the finished item and key cross over, not the
  // value itself.
  rt::Ref<LogItem> item = makeItem(value, &pos);
  rt::String key = traceKey(utfsafe(string(value)), pos);
  if (!rt::MainThread::isMain()) {
    // The previous output gets the trace at once; the row follows when the main thread runs the
    // posted call.
    out(value, pos);
    rt::MainThread::post(rt::nativeFunction([item, key](rt::Args) {
      DeveloperConsole::deliverTrace(item, key);
      return rt::Dynamic();
    }, 0));
    return;
  }
  deliverTrace(item, key);
  out(value, pos);
}

// Call this before the item is added to the view: a row is drawn from the lines present at that
// moment, and refreshLast remakes only its first line.
void DeveloperConsole::showResult(const rt::Ref<LogItem>& item, const rt::Dynamic& value) {
  item->secondColor = RESULT_COLOR;
  LogItem::addLines(item->lines, utfsafe(string(value)), false);
}

rt::Ref<rt::Array<rt::String>> DeveloperConsole::reportLines() {
  auto out = rt::make<rt::Array<rt::String>>();
  // The shown items once a panel exists, the waiting ones before that.
  const rt::Ref<rt::Array<rt::Ref<LogItem>>>& from = instance ? instance->shown : items;
  if (!from) return out;
  for (const rt::Ref<LogItem>& item : from->items()) {
    // Skipping a typed item leaves out its results too, as they are lines of the same item.
    if (!item || item->typed) continue;
    for (const rt::String& line : item->lines->items()) out->push(line);
  }
  return out;
}

// --- errors ---------------------------------------------------------------------------------

void DeveloperConsole::onError(const rt::Dynamic& error) {
  // The queue supplies the stack of the original throw; a direct call falls back on the exception
  // being handled now.
  const rt::String stack = pendingStack.isNull() ? currentStackText() : pendingStack;
  if (handlingError) {
    toPrevious(rt::String("Error while handling an error: ") + string(error) + stack, __LINE__);
    return;
  }
  handlingError = true;
  struct Done {
    ~Done() { handlingError = false; }
  } done;
  try {
    // The error and its stack: one red item, and the previous output.
    const rt::String textOf = error.toString() + stack;
    // Delivered before any cleanup, so the error is on record even if a later step fails.
    deliver(rt::make<LogItem>(utfsafe(textOf), ERROR_COLOR));
    previous()(rt::Dynamic(textOf), here(__LINE__));
    // Has its own handler so that a failure while stopping the application does not keep the
    // console from opening.
    try {
      rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
      // Stops the work the application does on each frame. The frame counter goes with it and is
      // started again right after.
      stage->removeAllListeners(rt::Event::ENTER_FRAME);
      countFrame(stage);
      if (Application::instance && Application::instance->container)
        OrvexFL::removeAllChildren(Application::instance->container);
      if (controls::Controller::instance) controls::Controller::instance->resetListeners();
      if (rt::Ref<TouchAdapter> ta = TouchAdapter::instance) {
        const std::pair<rt::Atom, void (TouchAdapter::*)(const rt::Ref<platform::events::MouseEvent>&)> kinds[] = {
            {rt::Event::MOUSE_DOWN, &TouchAdapter::mouse_down},
            {rt::Event::MOUSE_UP, &TouchAdapter::mouse_up},
            {rt::Event::MOUSE_MOVE, &TouchAdapter::mouse_move}};
        for (const auto& [type, m] : kinds) {
          stage->removeEventListener(type, rt::bind(ta, m));
          stage->addEventListener(type, rt::bind(ta, m), false, 1);
        }
      }
    } catch (...) {
    }
    show();
    // show has made the instance if there was none. From here _toggle does not close the panel and
    // "clear" is refused.
    instance->canClose = false;
    if (rt::Ref<rt::Function> prompt = promptSendReport) {
      // A copy, because the prompt may call the function after onError has returned.
      const rt::Dynamic e = error;
      const rt::Dynamic send(rt::nativeFunction([e](rt::Args) {
        sendReport(e);
        return rt::Dynamic();
      }, 0));
      prompt->call(rt::Args(&send, 1));
    }
  } catch (...) {
    toPrevious(rt::String("Error while handling an error: ") + string(rt::currentExceptionValue()), __LINE__);
  }
}

void DeveloperConsole::sendReport(const rt::Dynamic& error) {
  // The text is built before the first trace below, so the report does not contain its own
  // progress messages.
  const rt::String text = ErrorReport::build(error, reportLines(), ErrorReport::formatTime(startDate),
                                             ErrorReport::formatTime(platform::System::time()));
  RT_TRACE(rt::Dynamic(rt::String("Sending report...")));
  auto onSent = rt::nativeFunction([](rt::Args) {
    RT_TRACE(rt::Dynamic(rt::String("Report sent!")));
    return rt::Dynamic();
  }, 1);
  auto onFailed = rt::nativeFunction([](rt::Args a) {
    RT_TRACE(rt::Dynamic(rt::String("Failed to send: ") + rt::arg(a, 0).toString()));
    return rt::Dynamic();
  }, 1);
  ErrorReport::post(text, onSent, onFailed);
}

// --- the row renderer and the command line field ------------------------------------------------

namespace _DeveloperConsole {

// One sprite for each line, the first in the item's color and the rest in its second. At a line
// height of 13 three lines sit at y, y + 13 and y + 26. Data that is not a LogItem gives an empty
// row.
rt::Ref<platform::display::DisplayObject> ConsoleRenderer::create(const rt::Dynamic& data, double x, double y) {
  auto row = rt::make<platform::display::Sprite>();
  rt::Ref<LogItem> item = data.as<LogItem>();
  if (!item) return row;
  for (int32_t i = 0; i < item->lines->length(); ++i) {
    auto line = rt::make<TextSprite>(rt::make<Static>(rt::Dynamic(item->lines->get(i))),
                                     rt::make<orvex::text::CharacterPlacer>(0), i == 0 ? item->color : item->secondColor,
                                     1, DeveloperConsole::font);
    line->set_x(x);
    line->set_y(y + i * DeveloperConsole::TXT_HT);
    row->addChild(line);
  }
  return row;
}

// Empty because rows are not redrawn from here; refreshLast replaces the first line's sprite
// itself.
void ConsoleRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ConsoleRenderer::getWidth() { return 4096; }

// Null data gives the height of a single line. Data of another type gives 0, matching the empty
// row that create makes for it.
double ConsoleRenderer::getHeight(const rt::Dynamic& data) {
  if (data.isNull()) return DeveloperConsole::TXT_HT;
  rt::Ref<LogItem> item = data.as<LogItem>();
  return item ? item->lines->length() * DeveloperConsole::TXT_HT : 0;
}

// The fallback height covers a field made while TXT_HT is 0.
MyTextField::MyTextField(int32_t w, const rt::Ref<rt::Function>& up)
    : TextField(rt::Dynamic(), w, rt::String(""), 0, 1, 0xFFFFFF, 0, DeveloperConsole::font, -1,
                DeveloperConsole::TXT_HT > 0 ? DeveloperConsole::TXT_HT : kFallbackLineHeight) {
  onUp = up;
}

void MyTextField::key_down(const rt::Ref<platform::events::KeyboardEvent>& e) {
  const int32_t k = e->keyCode;
  // Key codes of the up and down arrows. They step through the history and go no further, so
  // neither the base field nor a later listener acts on them.
  if (k == 38 || k == 40) {
    if (onUp) (*onUp)(rt::Dynamic(k == 38));
    e->stopImmediatePropagation();
    return;
  }
  TextField::key_down(e);
}

}  // namespace _DeveloperConsole

}  // namespace orvexfl

// --- reflection -------------------------------------------------------------------------------

namespace {

// Reads only the file name and the line number from the record; a null record leaves the position
// empty.
rt::PosInfos posFrom(const rt::Dynamic& record) {
  rt::PosInfos pos;
  if (record.isNull()) return pos;
  pos.fileName = rt::Reflect::field(record, "fileName").toStringOrNull();
  pos.lineNumber = rt::Reflect::field(record, "lineNumber").toInt();
  return pos;
}

// makeItem(value, position record or null)
rt::Dynamic makeItemByName(rt::Args a) {
  const rt::Dynamic& record = rt::arg(a, 1);
  const rt::PosInfos pos = posFrom(record);
  // The null record is passed on as a null pointer, which makeItem treats as having no position.
  return rt::Dynamic(orvexfl::DeveloperConsole::makeItem(rt::arg(a, 0), record.isNull() ? nullptr : &pos));
}

rt::Dynamic traceByName(rt::Args a) {
  orvexfl::DeveloperConsole::_trace(rt::arg(a, 0), posFrom(rt::arg(a, 1)));
  return rt::Dynamic();
}

}  // namespace

RT_REGISTER(orvexfl::_DeveloperConsole::ConsoleRenderer, "com.tamsinvoll.orvexfl._DeveloperConsole.ConsoleRenderer",
            rt::Object)
void orvexfl::_DeveloperConsole::ConsoleRenderer::__reflect(rt::ClassBuilder<ConsoleRenderer>& b) {
  using R = ConsoleRenderer;
  b.ctor<>()
      .implements(controls::ListItemRenderer::__staticClass())
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight);
}

RT_REGISTER(orvexfl::_DeveloperConsole::MyTextField, "com.tamsinvoll.orvexfl._DeveloperConsole.MyTextField",
            orvexfl::ui::TextField)
void orvexfl::_DeveloperConsole::MyTextField::__reflect(rt::ClassBuilder<MyTextField>& b) {
  using F = MyTextField;
  b.ctor<int32_t, rt::Ref<rt::Function>>().field("onUp", &F::onUp).method("key_down", &F::key_down);
}

RT_REGISTER(orvexfl::DeveloperConsole, "com.tamsinvoll.orvexfl.DeveloperConsole", controls::scroll::ScrollWindow)
void orvexfl::DeveloperConsole::__reflect(rt::ClassBuilder<DeveloperConsole>& b) {
  using C = DeveloperConsole;
  // The strings are the names used for lookup at run time. makeItem and _trace go through the
  // wrappers above because a caller by name passes the position as a dynamic record.
  b.ctor<rt::Ref<rt::Object>>()
      .field("text", &C::text)
      .field("vars", &C::vars)
      .field("watch", &C::watch)
      .field("canClose", &C::canClose)
      .field("bottom", &C::bottom)
      .field("_height", &C::_height)
      .field("debug_info", &C::debug_info)
      .field("selectable_items", &C::selectable_items)
      .field("cur_item", &C::cur_item)
      .field("shown", &C::shown)
      .staticField("font", &C::font)
      .staticField("TXT_HT", &C::TXT_HT)
      .staticField("items", &C::items)
      .staticField("instance", &C::instance)
      .staticField("startDate", &C::startDate)
      .staticField("handleAction", &C::handleAction)
      .staticField("promptSendReport", &C::promptSendReport)
      .staticMethod("begin", &C::begin)
      .staticMethod("show", &C::show)
      .staticMethod("hide", &C::hide)
      .staticMethod("toggle", &C::toggle)
      .staticMethod("resize", &C::resize)
      .staticMethod("reset", &C::reset)
      .staticMethod("clear", &C::clear)
      .staticMethod("defaultAction", &C::defaultAction)
      .staticMethod("string", &C::string)
      .staticMethod("utfsafe", &C::utfsafe)
      .rawStatic("makeItem", &makeItemByName, 2)
      .staticMethod("log", &C::log, rt::opt(0xFFFFFF))
      .rawStatic("_trace", &traceByName, 2)
      .staticMethod("showResult", &C::showResult)
      .staticMethod("reportLines", &C::reportLines)
      .staticMethod("onError", &C::onError)
      .staticMethod("sendReport", &C::sendReport)
      .method("_toggle", &C::_toggle)
      .method("confirm", &C::confirm)
      .method("onUp", &C::onUp)
      .method("copyText", &C::copyText)
      .method("debugInfo", &C::debugInfo)
      .method("setHeight", &C::setHeight)
      .method("resetHeight", &C::resetHeight)
      .method("getHeight", &C::getHeight)
      .method("updateVars", &C::updateVars)
      .method("exists", &C::exists)
      .method("getVars", &C::getVars)
      .method("onOpened", &C::onOpened)
      .method("onCancel", &C::onCancel)
      .method("makeDrawable", &C::makeDrawable)
      .method("addItem", &C::addItem);
}
