/*
 * Imitates OpenAL's sources and buffers in memory, so that tests can inspect what a program asked
 * for. Most calls are logged before they are checked, so a rejected call appears in calls_ and its
 * reason in errors_, while the simulated state stays unchanged. No time passes here: a test moves
 * playback on with playBuffers(), finish() and setSampleOffset(), which are not logged. In a
 * SourceState, processed counts the entries at the front of queue that have been played, so the
 * two must change together.
 */
#include "platform/audio/RecordingBackend.hpp"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/audio/AL.hpp"

namespace platform::audio {

// AL takes ownership, but moving the unique_ptr does not move the object, so the reference stays
// valid until AL drops this backend.
RecordingBackend& RecordingBackend::install() {
  auto backend = std::make_unique<RecordingBackend>();
  RecordingBackend& ref = *backend;
  AL::setBackend(std::move(backend));
  return ref;
}

// A double holds any int32_t or float exactly, so logged arguments can be compared for equality.
void RecordingBackend::record(const char* name, std::vector<double> args) {
  calls_.push_back(Call{name, std::move(args)});
}

void RecordingBackend::error(std::string text) { errors_.push_back(std::move(text)); }

// Looks up a source on behalf of the named call. An unknown name adds an error such as
// "sourcePlay: no source 7" and gives null, on which the callers stop.
RecordingBackend::SourceState* RecordingBackend::find(int32_t source, const char* call) {
  auto it = sources_.find(source);
  if (it == sources_.end()) {
    error(std::string(call) + ": no source " + std::to_string(source));
    return nullptr;
  }
  return &it->second;
}

// A buffer counts as used while attached or anywhere in a queue, even if already processed; it
// must be unqueued first. deleteBuffers() skips 0 before asking, because a source with queued
// buffers has 0 in its buffer field and would match.
bool RecordingBackend::bufferInUse(int32_t buffer) const {
  for (const auto& [name, s] : sources_) {
    if (s.buffer == buffer) return true;
    for (int32_t q : s.queue) {
      if (q == buffer) return true;
    }
  }
  return false;
}

int32_t RecordingBackend::genSource() {
  // Simulates running out of sources: the refusal is logged with name 0, but it is not an error
  // and uses up no name.
  if (refuseSources) {
    record("genSource", {0.0});
    return 0;
  }
  // Names count upwards and are not reused, so a call on a deleted source is caught by find().
  const int32_t name = nextSource_++;
  sources_[name] = SourceState{};
  record("genSource", {double(name)});
  return name;
}

void RecordingBackend::deleteSource(int32_t source) {
  record("deleteSource", {double(source)});
  if (!find(source, "deleteSource")) return;
  // The source's attachment and queue go with it, so its buffers can then be deleted unless
  // another source uses them.
  sources_.erase(source);
}

void RecordingBackend::sourcef(int32_t source, int32_t param, float value) {
  record("sourcef", {double(source), double(param), double(value)});
  SourceState* s = find(source, "sourcef");
  if (!s) return;
  switch (param) {
    case AL::AL_GAIN:
      // Written as a negation so that NaN, which fails every comparison, is rejected too. Gain may
      // be 0, but pitch below must be above 0.
      if (!(value >= 0)) return error("sourcef: gain out of range");
      s->gain = value;
      break;
    case AL::AL_PITCH:
      if (!(value > 0)) return error("sourcef: pitch out of range");
      s->pitch = value;
      break;
    case AL::AL_ROLLOFF_FACTOR: s->rolloff = value; break;
    case AL::AL_SEC_OFFSET: {
      // The offset is kept in sample frames of the attached buffer.
      const BufferState* b = buffer(s->buffer);
      // For example, 1.5 seconds at a rate of 44100 gives frame 66150. Without an attached buffer
      // there is no rate to convert with, so the offset becomes 0.
      s->sampleOffset = b && b->rate > 0 ? int32_t(std::floor(double(value) * b->rate)) : 0;
      break;
    }
    default: error("sourcef: unknown parameter " + std::to_string(param));
  }
}

void RecordingBackend::sourcei(int32_t source, int32_t param, int32_t value) {
  record("sourcei", {double(source), double(param), double(value)});
  SourceState* s = find(source, "sourcei");
  if (!s) return;
  switch (param) {
    case AL::AL_LOOPING: s->looping = value != 0; break;
    case AL::AL_SOURCE_RELATIVE: s->relative = value != 0; break;
    case AL::AL_SAMPLE_OFFSET: s->sampleOffset = value; break;
    case AL::AL_BUFFER:
      if (value != 0 && !buffers_.count(value)) return error("sourcei: no buffer " + std::to_string(value));
      if (s->state == AL::AL_PLAYING) return error("sourcei: buffer set on a playing source");
      s->buffer = value;
      // Attaching a buffer, or detaching with 0, replaces the queue. processed refers to entries
      // of that queue and has to be cleared along with it.
      s->queue.clear();
      s->processed = 0;
      break;
    default: error("sourcei: unknown parameter " + std::to_string(param));
  }
}

void RecordingBackend::source3f(int32_t source, int32_t param, float x, float y, float z) {
  record("source3f", {double(source), double(param), double(x), double(y), double(z)});
  SourceState* s = find(source, "source3f");
  if (!s) return;
  float* dst = param == AL::AL_POSITION ? s->position : param == AL::AL_VELOCITY ? s->velocity : nullptr;
  if (!dst) return error("source3f: unknown parameter " + std::to_string(param));
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
}

void RecordingBackend::sourcefv(int32_t source, int32_t param, const float* values, int32_t count) {
  std::vector<double> args{double(source), double(param)};
  for (int32_t i = 0; i < count; ++i) args.push_back(values[i]);
  record("sourcefv", std::move(args));
  SourceState* s = find(source, "sourcefv");
  if (!s) return;
  // The count must fit the parameter; a known parameter with another count ends in the error
  // below.
  if (param == AL::AL_STEREO_ANGLES && count == 2) {
    s->stereoAngles[0] = values[0];
    s->stereoAngles[1] = values[1];
  } else if (param == AL::AL_POSITION && count == 3) {
    std::memcpy(s->position, values, sizeof s->position);
  } else {
    error("sourcefv: unknown parameter " + std::to_string(param));
  }
}

int32_t RecordingBackend::getSourcei(int32_t source, int32_t param) {
  record("getSourcei", {double(source), double(param)});
  SourceState* s = find(source, "getSourcei");
  // An unknown source gives 0 here, not AL_STOPPED as OpenALBackend reports for name 0.
  if (!s) return 0;
  switch (param) {
    case AL::AL_SOURCE_STATE: return s->state;
    case AL::AL_BUFFERS_PROCESSED: return s->processed;
    case AL::AL_BUFFERS_QUEUED: return static_cast<int32_t>(s->queue.size());
    case AL::AL_LOOPING: return s->looping ? 1 : 0;
    case AL::AL_BUFFER: return s->buffer;
    case AL::AL_SAMPLE_OFFSET: return s->sampleOffset;
    case AL::AL_SOURCE_RELATIVE: return s->relative ? 1 : 0;
    default: error("getSourcei: unknown parameter " + std::to_string(param)); return 0;
  }
}

float RecordingBackend::getSourcef(int32_t source, int32_t param) {
  record("getSourcef", {double(source), double(param)});
  SourceState* s = find(source, "getSourcef");
  if (!s) return 0;
  switch (param) {
    case AL::AL_GAIN: return s->gain;
    case AL::AL_PITCH: return s->pitch;
    case AL::AL_ROLLOFF_FACTOR: return s->rolloff;
    case AL::AL_SEC_OFFSET: {
      const BufferState* b = buffer(s->buffer);
      // The inverse of the conversion in sourcef(): frame 66150 at 44100 gives 1.5 seconds.
      return b && b->rate > 0 ? float(double(s->sampleOffset) / b->rate) : 0.0f;
    }
    default: error("getSourcef: unknown parameter " + std::to_string(param)); return 0;
  }
}

void RecordingBackend::sourcePlay(int32_t source) {
  record("sourcePlay", {double(source)});
  SourceState* s = find(source, "sourcePlay");
  if (!s) return;
  // Playing a paused source resumes it; anything else starts from the beginning.
  if (s->state != AL::AL_PAUSED) {
    s->processed = 0;
    // An offset set before the first play is kept, so 22050 stays 22050. Playing again from the
    // stopped or playing state goes back to 0.
    if (s->state != AL::AL_INITIAL || s->sampleOffset < 0) s->sampleOffset = 0;
  }
  s->state = AL::AL_PLAYING;
}

void RecordingBackend::sourceStop(int32_t source) {
  record("sourceStop", {double(source)});
  SourceState* s = find(source, "sourceStop");
  if (!s) return;
  // A source that has not been played stays in the initial state, and its queue does not become
  // processed.
  if (s->state == AL::AL_INITIAL) return;
  s->state = AL::AL_STOPPED;
  // Stopping marks the whole queue as processed, so with three buffers queued all three can be
  // unqueued.
  s->processed = static_cast<int32_t>(s->queue.size());
}

void RecordingBackend::genBuffers(int32_t n, int32_t* out) {
  std::vector<double> args{double(n)};
  for (int32_t i = 0; i < n; ++i) {
    out[i] = nextBuffer_++;
    buffers_[out[i]] = BufferState{};
    args.push_back(out[i]);
  }
  // Logged last because the new names are part of the entry: the count comes first, then each
  // name.
  record("genBuffers", std::move(args));
}

void RecordingBackend::deleteBuffers(int32_t n, const int32_t* buffers) {
  std::vector<double> args{double(n)};
  for (int32_t i = 0; i < n; ++i) args.push_back(buffers[i]);
  record("deleteBuffers", std::move(args));
  // OpenAL deletes all or none.
  for (int32_t i = 0; i < n; ++i) {
    if (buffers[i] == 0) continue;
    if (!buffers_.count(buffers[i])) return error("deleteBuffers: no buffer " + std::to_string(buffers[i]));
    if (bufferInUse(buffers[i])) return error("deleteBuffers: buffer " + std::to_string(buffers[i]) + " in use");
  }
  for (int32_t i = 0; i < n; ++i) buffers_.erase(buffers[i]);
}

void RecordingBackend::bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) {
  record("bufferData", {double(buffer), double(format), double(size), double(rate)});
  auto it = buffers_.find(buffer);
  if (it == buffers_.end()) return error("bufferData: no buffer " + std::to_string(buffer));
  if (size < 0 || rate <= 0) return error("bufferData: bad size or rate");
  // The range test works because the four accepted formats are consecutive, 4352 to 4355.
  if (format < AL::AL_FORMAT_MONO8 || format > AL::AL_FORMAT_STEREO16) return error("bufferData: bad format");
  // A streaming caller must therefore unqueue a buffer before refilling it, and queue it again
  // afterwards.
  if (bufferInUse(buffer)) return error("bufferData: buffer " + std::to_string(buffer) + " in use");
  it->second.format = format;
  it->second.rate = rate;
  // Copies the bytes, so the caller may free its data after the call. The log entry holds the size
  // but not the contents.
  it->second.data.assign(data, data + size);
}

void RecordingBackend::sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) {
  std::vector<double> args{double(source), double(n)};
  for (int32_t i = 0; i < n; ++i) args.push_back(buffers[i]);
  record("sourceQueueBuffers", std::move(args));
  SourceState* s = find(source, "sourceQueueBuffers");
  if (!s) return;
  // Checking all names first means that one unknown buffer leaves the queue as it was.
  for (int32_t i = 0; i < n; ++i) {
    if (!buffers_.count(buffers[i])) return error("sourceQueueBuffers: no buffer " + std::to_string(buffers[i]));
  }
  // A source has either one attached buffer or a queue; sourcei() clears the queue in the opposite
  // case. New entries go to the back, so the processed count at the front still holds.
  s->buffer = 0;
  for (int32_t i = 0; i < n; ++i) s->queue.push_back(buffers[i]);
}

void RecordingBackend::sourceUnqueueBuffers(int32_t source, int32_t n, int32_t* out) {
  record("sourceUnqueueBuffers", {double(source), double(n)});
  for (int32_t i = 0; i < n; ++i) out[i] = 0;
  SourceState* s = find(source, "sourceUnqueueBuffers");
  if (!s) return;
  // Asking for too many takes none, and out keeps its zeros.
  if (n > s->processed) return error("sourceUnqueueBuffers: only " + std::to_string(s->processed) + " processed");
  for (int32_t i = 0; i < n; ++i) {
    out[i] = s->queue.front();
    s->queue.pop_front();
  }
  // With queue {4, 5, 6}, two processed and n = 2, out gets {4, 5}, the queue keeps {6} and
  // processed drops to 0.
  s->processed -= n;
}

bool RecordingBackend::isExtensionPresent(const char* name) {
  return std::strcmp(name, "AL_EXT_STEREO_ANGLES") == 0;
}

// Advances a source's queue by n buffers, with a negative n counting as 0. With three queued and
// one processed, n = 1 gives two and the source plays on; n = 5 is capped at three and a playing
// source stops, having run dry. A playing source with an empty queue stops at once, whatever n is.
void RecordingBackend::playBuffers(int32_t source, int32_t n) {
  SourceState* s = find(source, "playBuffers");
  if (!s) return;
  const int32_t queued = static_cast<int32_t>(s->queue.size());
  s->processed = std::min(queued, s->processed + std::max(0, n));
  if (s->state == AL::AL_PLAYING && s->processed == queued) s->state = AL::AL_STOPPED;
}

// Has the effect of sourceStop() without a log entry, so a test can tell a sound that ended by
// itself from one the program stopped.
void RecordingBackend::finish(int32_t source) {
  SourceState* s = find(source, "finish");
  if (!s) return;
  if (s->state == AL::AL_INITIAL) return;
  s->state = AL::AL_STOPPED;
  s->processed = static_cast<int32_t>(s->queue.size());
}

void RecordingBackend::setSampleOffset(int32_t source, int32_t offset) {
  if (SourceState* s = find(source, "setSampleOffset")) s->sampleOffset = offset;
}

// Returns copies in call order, which stay valid as further calls are logged.
std::vector<RecordingBackend::Call> RecordingBackend::callsNamed(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

// Unlike find(), a miss gives null without adding an error, so a test can check that a source is
// gone.
const RecordingBackend::SourceState* RecordingBackend::source(int32_t name) const {
  auto it = sources_.find(name);
  return it == sources_.end() ? nullptr : &it->second;
}

const RecordingBackend::BufferState* RecordingBackend::buffer(int32_t name) const {
  auto it = buffers_.find(name);
  return it == buffers_.end() ? nullptr : &it->second;
}

// Lists the sources not yet deleted, which lets a test notice any left over.
std::vector<int32_t> RecordingBackend::sourceNames() const {
  std::vector<int32_t> out;
  for (const auto& [name, s] : sources_) out.push_back(name);
  return out;
}

}  // namespace platform::audio
