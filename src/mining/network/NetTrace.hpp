#pragma once
// A trace of this game's network traffic, for measuring how long a change made
// on one game of a session takes to show on the others ("--net-trace PATH").
// Off unless opened; while off every hook is one test of a flag.
//
// One line per event, each stamped with the machine's monotonic clock in
// microseconds (CLOCK_MONOTONIC: the same clock in every process on one
// machine, so the traces of a host and its joiners can be laid side by side):
//   <us> change 25 tile <area> <x> <y> <layer> <value>
//                          a cell this game changed by its player's action,
//                          as the area watcher queues it for its next batch;
//   <us> send <code> ...   an event this game handed to its network thread
//                          (a joined game's send to the host; the host's own
//                          events and its forwards to the others);
//   <us> apply <code> ...  an event received from the session and executed;
//   <us> skip <code> ...   one received and read but not valid here (its
//                          object or structure unknown), so not executed.
// A tile batch (code 25) gives one line per cell ("tile <area> <x> <y> <layer>
// <value>", the value a palette index of the writing game); a structure or an
// object event names its id ("structure <id>", "object <id>"), an area event
// its area ("area <id>"); any other event its code alone.
//
// The lines gather in memory (a buffered append, no file access while the game
// runs) and are written when the trace is closed; past `kMaxBytes` further
// lines are counted, not kept, and the count ends the file ("# dropped N").
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mining::network {

namespace event {
class NetworkEvent;
}

class NetTrace {
 public:
  static constexpr size_t kMaxBytes = 64u << 20;

  // Starts a trace into `path` (the file is made at once, so a path that
  // cannot be written is known before the game starts): false when it could
  // not be made. A trace already open is closed first.
  static bool open(const std::string& path);
  // Writes the gathered lines into the file and stops tracing: false when
  // the file could not be written. Nothing happens when no trace is open.
  static bool close();
  static bool on() { return on_; }

  static void sent(const event::NetworkEvent& e);
  static void applied(const event::NetworkEvent& e);
  static void skipped(const event::NetworkEvent& e);
  static void changed(int32_t area, int32_t x, int32_t y, int32_t layer, int32_t value);

  // The lines gathered so far (for tests).
  static const std::string& text() { return buffer_; }
  static uint64_t dropped() { return dropped_; }
  // The monotonic clock in microseconds.
  static int64_t nowMicros();

 private:
  static void record(const char* kind, const event::NetworkEvent& e);
  static void append(const char* line, int length);

  static bool on_;
  static std::string path_;
  static std::string buffer_;
  static uint64_t dropped_;
};

}  // namespace mining::network
