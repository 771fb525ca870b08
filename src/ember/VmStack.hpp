#pragma once
// The bytecode's own call stack, one per interpreter (a member of it, whose
// storage is made on the first call): the records of the script-to-script
// calls that ember::Vm runs in its dispatch loop without a native call, and
// the registers of their frames.
//
// Registers come from chunks that are never moved or given back, so a
// frame's slots stay where they are while it runs (the undo stack and the
// frame chain point at them). Registers above the top hold no counted
// value and are undeclared; a frame that ends clears its own. The call records are
// reserved once for the deepest nesting the call limit allows, so they do
// not move either: the call limit (Interp's count of nested script calls)
// is checked before each push.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ember/Frame.hpp"
#include "ember/Limits.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

struct Bytecode;
struct Instr;
class Interp;
class ScriptFunction;

class VmStack {
 public:
  // One running call: its frame, where it returns to, and the caller's
  // state it puts back.
  // The caller's state a call puts back when it ends, taken in one block
  // when it begins.
  struct Caller {
    const Bytecode* bc = nullptr;  // the caller's code
    const Instr* ret = nullptr;    // the caller's call instruction
    rt::Dynamic* result = nullptr; // the caller's register the call's value goes into (ret's a)
    size_t undoMark = 0;           // the undo stack's height, in bytes (Interp::undoBytes)
    int32_t depth = 0;             // Interp.depth
    bool inTry = false;            // Interp.inTry
  };
  struct Call {
    Frame frame;
    Caller caller;
    ScriptFunction* fn = nullptr;          // held by the caller (its register or slot, or, for a
                                           // recursive call, whatever holds the running call)
    rt::Ref<rt::DynStringMap> savedVars;   // the caller's map, when the callee runs in its own
    const rt::DynStringMap* entryVars = nullptr;
    bool swapVars = false;
    // The frame's registers start a chunk of their own: the register top
    // before it is in `chunk`, `top`, `atop` and `end` (else it is where
    // the frame's registers begin, in the same chunk).
    bool newChunk = false;
    size_t chunk = 0;
    rt::Dynamic* top = nullptr;
    uint8_t* atop = nullptr;
    rt::Dynamic* end = nullptr;
  };

  // Nothing is made until the first script-to-script call: an interpreter
  // that never makes one costs no registers or records.
  VmStack() = default;
  VmStack(const VmStack&) = delete;
  VmStack& operator=(const VmStack&) = delete;
  bool ready() const noexcept { return next_ != nullptr; }
  // Makes the first chunk and the records. The frames' interpreter and
  // (null) starting locals are the same for every call: they are set here
  // once.
  void init(Interp* in) {
    calls_ = std::vector<Call>(static_cast<size_t>(Limits::callDepth) + 2);
    chunks_.push_back(Chunk(kChunk));
    enterChunk(0);
    for (Call& c : calls_) {
      c.frame.in = in;
      c.frame.base = nullptr;
    }
    next_ = calls_.data();
  }

  // The running calls, innermost last (none before init). The records stay
  // made: a call sets every field of its record (nothing is cleared or
  // zeroed per call).
  size_t depth() const noexcept { return static_cast<size_t>(next_ - calls_.data()); }
  Call& top() noexcept { return next_[-1]; }
  // The caller's map a call saved has gone back by then.
  void popCall() noexcept { --next_; }

  // A new call record whose frame has `n` registers (null, undeclared)
  // above the top. Making room is the only step that may fail, so it comes
  // before anything is pushed; the common case (room in the current chunk)
  // is one test, a new chunk is made out of line. The frame's registers
  // begin at the top; only a frame that starts a new chunk keeps the
  // previous top in its record.
  [[gnu::always_inline]] Call& push(int32_t n) {
    const size_t need = static_cast<size_t>(n);
    Call& c = *next_;
    c.newChunk = static_cast<size_t>(end_ - top_) < need;
    if (c.newChunk) [[unlikely]]
      startChunk(c, need);
    ++next_;
    c.frame.slots = top_;
    c.frame.active = atop_;
    c.frame.nregs = n;
    top_ += need;
    atop_ += need;
    return c;
  }
  // Drops what the first `scan` registers of `c`'s frame hold (the first
  // `nslots` of them are the frame's names: they become undeclared) and
  // puts the top back. A number or Bool left in a register holds nothing:
  // every register is written before it is read, so only counted values
  // are cleared; registers past `scan` were never written.
  [[gnu::always_inline]] void pop(Call& c, int32_t nslots, int32_t scan) noexcept {
    rt::Dynamic* r = c.frame.slots;
    // Most frames end holding numbers only, and look at a handful of
    // registers: up to eight are tested one by one (one compare and branch
    // each), more in a pass without branches; only a frame holding a
    // counted value takes the second pass that releases them.
    if (scan <= 8 ? holdsCounted(r, scan) : holdsCountedMany(r, scan)) [[unlikely]] {
      for (int32_t i = 0; i < scan; ++i)
        if (r[i].kind() >= rt::Kind::String) r[i] = rt::Dynamic();
    }
    // A frame of up to kFlagRun names (most functions) clears that many
    // flags in one store: those past its names are its temporaries' or
    // lie above the top (every chunk's flags run kFlagRun past its end),
    // and are clear already.
    uint8_t* active = c.frame.active;
    if (nslots <= kFlagRun) [[likely]]
      std::memset(active, 0, kFlagRun);
    else
      std::memset(active, 0, static_cast<size_t>(nslots));
    if (c.newChunk) [[unlikely]] {
      chunk_ = c.chunk;
      top_ = c.top;
      atop_ = c.atop;
      end_ = c.end;
      return;
    }
    top_ = r;
    atop_ = active;
  }

 private:
  // Whether one of the first n (at most 8) registers at r holds a counted
  // value (a String or an Object).
  [[gnu::always_inline]] static bool holdsCounted(const rt::Dynamic* r, int32_t n) noexcept {
    switch (n) {
      case 8: if (r[7].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 7: if (r[6].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 6: if (r[5].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 5: if (r[4].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 4: if (r[3].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 3: if (r[2].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 2: if (r[1].kind() >= rt::Kind::String) return true; [[fallthrough]];
      case 1: return r[0].kind() >= rt::Kind::String;
      default: return false;
    }
  }
  // The same for any n, two registers a pass, or-ing their kinds (kinds
  // below String plus 3 stay below 8; String and Object reach bit 3).
  static bool holdsCountedMany(const rt::Dynamic* r, int32_t n) noexcept {
    static_assert(static_cast<unsigned>(rt::Kind::String) + 3 == 8 && static_cast<unsigned>(rt::Kind::Object) + 3 < 16);
    unsigned seen = 0, seen2 = 0;
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
      seen |= static_cast<unsigned>(r[i].kind()) + 3;
      seen2 |= static_cast<unsigned>(r[i + 1].kind()) + 3;
    }
    if (i < n) seen |= static_cast<unsigned>(r[i].kind()) + 3;
    return ((seen | seen2) & 8) != 0;
  }
  static constexpr size_t kChunk = 16384;
  static constexpr int32_t kFlagRun = 8;
  struct Chunk {
    explicit Chunk(size_t n)
        : values(std::make_unique<rt::Dynamic[]>(n)),
          active(std::make_unique<uint8_t[]>(n + kFlagRun)),
          size(n) {}
    std::unique_ptr<rt::Dynamic[]> values;
    std::unique_ptr<uint8_t[]> active;
    size_t size;
  };
  // The first chunk after the current one that holds `need` registers (a
  // chunk too small is skipped); chunks_.size() when there is none.
  size_t nextChunk(size_t need) const noexcept {
    size_t next = chunk_ + 1;
    while (next < chunks_.size() && chunks_[next].size < need) ++next;
    return next;
  }
  // The top at the start of chunk k (made by reserve).
  void enterChunk(size_t k) noexcept {
    Chunk& ch = chunks_[k];
    chunk_ = k;
    top_ = ch.values.get();
    atop_ = ch.active.get();
    end_ = top_ + ch.size;
  }
  [[gnu::noinline]] void grow(size_t need) {
    if (nextChunk(need) == chunks_.size()) chunks_.push_back(Chunk(need > kChunk ? need : kChunk));
  }
  // The top moves to the next chunk with room for `need` registers (made
  // first); `c` keeps the top it leaves. Out of line: the common push
  // keeps none of this.
  [[gnu::noinline]] void startChunk(Call& c, size_t need) {
    grow(need);
    c.chunk = chunk_;
    c.top = top_;
    c.atop = atop_;
    c.end = end_;
    enterChunk(nextChunk(need));
  }
  std::vector<Chunk> chunks_;
  std::vector<Call> calls_;
  Call* next_ = nullptr;  // the record the next call takes
  size_t chunk_ = 0;      // the chunk the top is in
  rt::Dynamic* top_ = nullptr;
  uint8_t* atop_ = nullptr;
  rt::Dynamic* end_ = nullptr;  // the end of the top's chunk
};

}  // namespace ember
