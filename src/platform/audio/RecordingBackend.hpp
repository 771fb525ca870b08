#pragma once
// A backend for tests: it plays nothing, records every call with its
// arguments, and keeps the state a caller can observe through OpenAL (per
// source: state, gain, pitch, position, looping, static buffer, buffer
// queue; per buffer: format, rate and a copy of its bytes). Time does not
// pass by itself: the test moves it.
//  - playBuffers(source, n) marks the next n queued buffers processed; once
//    the whole queue is processed a playing source stops (it ran dry).
//  - finish(source) ends a playing source as its last sample would
//    (AL_STOPPED, every queued buffer processed; a looping source too).
//  - setSampleOffset(source, n) sets what AL_SAMPLE_OFFSET / AL_SEC_OFFSET
//    report (a looping source's offset going back is one wrap).
// sourcePlay starts from the beginning (all queued buffers pending again,
// offset 0), sourceStop marks the whole queue processed, as OpenAL does.
// Misuse that OpenAL would refuse (an unknown or deleted name, deleting a
// buffer still attached or queued, unqueueing an unprocessed buffer) does
// nothing and is listed in errors().

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/Backend.hpp"

namespace platform::audio {

class RecordingBackend : public Backend {
 public:
  struct Call {
    std::string name;          // "sourcef", "sourcePlay", ...
    std::vector<double> args;  // names, params and values in call order
  };
  struct SourceState {
    int32_t state = 4113;  // AL_INITIAL
    float gain = 1, pitch = 1, rolloff = 1;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float stereoAngles[2] = {0.52359878f, -0.52359878f};
    bool looping = false;
    bool relative = false;
    int32_t buffer = 0;           // static buffer (AL_BUFFER)
    std::deque<int32_t> queue;    // queued buffers, oldest first
    int32_t processed = 0;        // how many at the front of queue are processed
    int32_t sampleOffset = 0;
  };
  struct BufferState {
    int32_t format = 0, rate = 0;
    std::vector<uint8_t> data;
  };

  // Makes a recording backend, installs it with AL::setBackend and returns
  // it (owned by AL until the next setBackend).
  static RecordingBackend& install();

  int32_t genSource() override;
  void deleteSource(int32_t source) override;
  void sourcef(int32_t source, int32_t param, float value) override;
  void sourcei(int32_t source, int32_t param, int32_t value) override;
  void source3f(int32_t source, int32_t param, float x, float y, float z) override;
  void sourcefv(int32_t source, int32_t param, const float* values, int32_t count) override;
  int32_t getSourcei(int32_t source, int32_t param) override;
  float getSourcef(int32_t source, int32_t param) override;
  void sourcePlay(int32_t source) override;
  void sourceStop(int32_t source) override;
  void genBuffers(int32_t n, int32_t* out) override;
  void deleteBuffers(int32_t n, const int32_t* buffers) override;
  void bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) override;
  void sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) override;
  void sourceUnqueueBuffers(int32_t source, int32_t n, int32_t* out) override;
  bool isExtensionPresent(const char* name) override;
  bool hasOutput() override { return true; }

  // --- what a test drives ------------------------------------------------------
  // While set, genSource fails (gives 0), as an output out of sources does.
  bool refuseSources = false;
  void playBuffers(int32_t source, int32_t n);
  void finish(int32_t source);
  void setSampleOffset(int32_t source, int32_t offset);

  // --- what a test reads ---------------------------------------------------------
  const std::vector<Call>& calls() const { return calls_; }
  // The recorded calls of one name, in order.
  std::vector<Call> callsNamed(const std::string& name) const;
  void clearCalls() { calls_.clear(); }
  const std::vector<std::string>& errors() const { return errors_; }
  // The live source or buffer of that name, or null.
  const SourceState* source(int32_t name) const;
  const BufferState* buffer(int32_t name) const;
  int32_t liveSources() const { return static_cast<int32_t>(sources_.size()); }
  int32_t liveBuffers() const { return static_cast<int32_t>(buffers_.size()); }
  // Names of live sources, oldest first.
  std::vector<int32_t> sourceNames() const;

 private:
  SourceState* find(int32_t source, const char* call);
  void record(const char* name, std::vector<double> args);
  void error(std::string text);
  bool bufferInUse(int32_t buffer) const;

  std::vector<Call> calls_;
  std::vector<std::string> errors_;
  std::map<int32_t, SourceState> sources_;
  std::map<int32_t, BufferState> buffers_;
  int32_t nextSource_ = 1;
  int32_t nextBuffer_ = 1001;  // apart from source names, so mix-ups show
};

}  // namespace platform::audio
