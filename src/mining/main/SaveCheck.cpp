#include "mining/main/SaveCheck.hpp"

#include <atomic>
#include <chrono>
#include <utility>

#include "mining/Main.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::main {

namespace {

// How much of the read's first traced line is kept.
constexpr size_t kShownComplaint = 96;

// The check whose step runs on this thread, and the trace function its step
// replaced (which every other thread's traces go on to).
thread_local SaveCheck* tracing = nullptr;
std::atomic<rt::TraceFn> traceBefore{nullptr};

// An empty registry in place of `table` (none while its owner has made none).
template <class Map>
rt::Ref<Map> emptyLike(const rt::Ref<Map>& table) {
  return table ? rt::make<Map>() : nullptr;
}

}  // namespace

// For the length of a step: the check's values in the statics the read
// touches, the live ones kept; at its end (also by a throw) the check keeps
// what the read left there and the live ones go back.
class SaveCheck::Swap {
 public:
  explicit Swap(SaveCheck& c) : c_(c), app_(Main::running()), outer_(tracing) {
    exchange();
    if (app_) {
      liveState_ = app_->state;
      app_->state = c_.state_;
    }
    tracing = &c_;
    if (outer_ == nullptr) traceBefore.store(rt::Trace::setFunction(&traced));
  }
  ~Swap() {
    if (outer_ == nullptr) rt::Trace::setFunction(traceBefore.load());
    tracing = outer_;
    if (app_) app_->state = liveState_;
    exchange();
  }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

  // The trace function while a step runs.
  static void traced(const rt::Dynamic& value, const rt::PosInfos& pos) {
    if (SaveCheck* c = tracing) {
      if (c->complaints_++ == 0) c->firstComplaint_ = std::string(value.toString().view().substr(0, kShownComplaint));
      return;
    }
    if (rt::TraceFn before = traceBefore.load()) before(value, pos);
    else rt::Trace::defaultTrace(value, pos);
  }

 private:
  void exchange() {
    std::swap(world::Area::__areas, c_.areas_);
    std::swap(world::Area::__current_id, c_.areaId_);
    std::swap(world::Object::__objects, c_.objects_);
    std::swap(world::Object::__current_id, c_.objectId_);
    std::swap(structure::Structure::__structures, c_.structures_);
    std::swap(structure::Structure::__current_id, c_.structureId_);
    std::swap(orvexfl::TouchAdapter::__is_action_key, c_.actionKey_);
    std::swap(Main::error, c_.error_);
  }

  SaveCheck& c_;
  rt::Ref<Main> app_;
  SaveCheck* outer_;
  rt::Ref<rt::Object> liveState_;
};

SaveCheck::SaveCheck(rt::Ref<rt::io::Bytes> data, int32_t version)
    : areas_(emptyLike(world::Area::__areas)),
      objects_(emptyLike(world::Object::__objects)),
      structures_(emptyLike(structure::Structure::__structures)),
      // The counters go on from the live ones, as numbers a load here would give.
      areaId_(world::Area::__current_id),
      objectId_(world::Object::__current_id),
      structureId_(structure::Structure::__current_id),
      state_(rt::make<State>()),
      actionKey_(orvexfl::TouchAdapter::__is_action_key),
      steps_(read(std::move(data), version)) {}

SaveCheck::~SaveCheck() {
  if (steps_.done()) return;
  Swap swap(*this);
  Steps ended = std::move(steps_);  // destroyed before the live state goes back
}

MINING_STEPS Steps SaveCheck::read(rt::Ref<rt::io::Bytes> data, int32_t version) {
  rt::Ref<rt::io::BytesInput> in = Main::openSave(data);
  in->readUInt16();
  header_ = Main::readHeader(in, version);
  co_yield Steps::pause;
  Steps body = Main::readBodySteps(in, version, header_->get(rt::Atom("player")), rt::Dynamic(state_),
                                   rt::make<rt::DynStringMap>(), false, &area_);
  co_await body;
}

bool SaveCheck::step(int64_t records, double seconds) {
  if (steps_.done()) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      seconds >= 1e6 ? Clock::time_point::max()
                     : Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Swap swap(*this);
  try {
    for (int64_t n = 0;;) {
      if (!steps_.step()) return false;
      ++records_;
      if (++n >= records || Clock::now() >= until) return true;
    }
  } catch (...) {
    failed_ = true;
    if (firstComplaint_.empty()) throw;
    // The raw line the read traced before it broke says more than the throw alone.
    rt::throwString(rt::String(rt::currentExceptionValue().toString().std() + " (after: " + firstComplaint_ + ")"));
  }
}

}  // namespace mining::main
