#pragma once
// The audio calls the program makes, with the meanings of the OpenAL 1.1
// calls of the same names. `AL` (the static facade every caller uses) hands
// each call to one Backend: OpenALBackend (the real output) or
// RecordingBackend (tests). Names of sources and buffers are OpenAL's
// unsigned names carried as int32_t; 0 is never a real name.
//
// Main thread only.

#include <cstdint>

namespace platform::audio {

class Backend {
 public:
  virtual ~Backend() = default;

  virtual int32_t genSource() = 0;
  virtual void deleteSource(int32_t source) = 0;
  virtual void sourcef(int32_t source, int32_t param, float value) = 0;
  virtual void sourcei(int32_t source, int32_t param, int32_t value) = 0;
  virtual void source3f(int32_t source, int32_t param, float x, float y, float z) = 0;
  // `count` floats (AL_STEREO_ANGLES takes two).
  virtual void sourcefv(int32_t source, int32_t param, const float* values, int32_t count) = 0;
  virtual int32_t getSourcei(int32_t source, int32_t param) = 0;
  virtual float getSourcef(int32_t source, int32_t param) = 0;
  virtual void sourcePlay(int32_t source) = 0;
  virtual void sourceStop(int32_t source) = 0;

  // Writes n new buffer names to out.
  virtual void genBuffers(int32_t n, int32_t* out) = 0;
  virtual void deleteBuffers(int32_t n, const int32_t* buffers) = 0;
  virtual void bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) = 0;
  virtual void sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) = 0;
  // Writes the n oldest processed buffers of the source's queue to out.
  virtual void sourceUnqueueBuffers(int32_t source, int32_t n, int32_t* out) = 0;

  // True when the named OpenAL extension ("AL_EXT_STEREO_ANGLES") is there.
  virtual bool isExtensionPresent(const char* name) = 0;
  // False when there is no output: every source is inert.
  virtual bool hasOutput() = 0;
};

}  // namespace platform::audio
