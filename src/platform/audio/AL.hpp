#pragma once
// The program's one way to the audio output: static calls with the meanings
// of the OpenAL 1.1 calls of the same names, handed to a replaceable Backend.
// Until a backend is set, the first call makes the real one (OpenALBackend:
// the default device, opened then); tests install a RecordingBackend with
// setBackend. After the program's statics are torn down at exit, every call
// does nothing (and queries give 0), so objects released late are safe.
//
// The constants carry OpenAL's values under OpenAL's names. <AL/al.h>
// defines the same names as macros, so a file that includes it (only
// OpenALBackend.cpp) must not include this header.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Backend.hpp"

namespace platform::audio {

class AL {
 public:
  static constexpr int32_t AL_NONE = 0;
  static constexpr int32_t AL_FALSE = 0;
  static constexpr int32_t AL_TRUE = 1;
  static constexpr int32_t AL_SOURCE_RELATIVE = 0x202;
  static constexpr int32_t AL_PITCH = 4099;
  static constexpr int32_t AL_POSITION = 4100;
  static constexpr int32_t AL_VELOCITY = 4102;
  static constexpr int32_t AL_LOOPING = 4103;
  static constexpr int32_t AL_BUFFER = 4105;
  static constexpr int32_t AL_GAIN = 4106;
  static constexpr int32_t AL_SOURCE_STATE = 4112;
  static constexpr int32_t AL_INITIAL = 4113;
  static constexpr int32_t AL_PLAYING = 4114;
  static constexpr int32_t AL_PAUSED = 4115;
  static constexpr int32_t AL_STOPPED = 4116;
  static constexpr int32_t AL_BUFFERS_QUEUED = 4117;
  static constexpr int32_t AL_BUFFERS_PROCESSED = 4118;
  static constexpr int32_t AL_ROLLOFF_FACTOR = 4129;
  static constexpr int32_t AL_SEC_OFFSET = 4132;
  static constexpr int32_t AL_SAMPLE_OFFSET = 4133;
  static constexpr int32_t AL_FORMAT_MONO8 = 4352;
  static constexpr int32_t AL_FORMAT_MONO16 = 4353;
  static constexpr int32_t AL_FORMAT_STEREO8 = 4354;
  static constexpr int32_t AL_FORMAT_STEREO16 = 4355;
  // AL_EXT_STEREO_ANGLES: two floats, the directions (radians, counter-
  // clockwise from straight ahead) of a stereo source's left and right
  // channel; by default +pi/6 and -pi/6.
  static constexpr int32_t AL_STEREO_ANGLES = 0x1030;

  // Replaces the backend (the old one is destroyed); null goes back to the
  // real output, made again on the next call.
  static void setBackend(std::unique_ptr<Backend> backend);
  // The current backend, making the real one when none is set; null once
  // the program's statics are gone.
  static Backend* backend();
  // Counts backend changes: names made under one backend mean nothing to the
  // next, so holders of names compare this before releasing them.
  static uint32_t generation();

  static int32_t genSource();
  static void deleteSource(int32_t source);
  static void sourcef(int32_t source, int32_t param, float value);
  static void sourcei(int32_t source, int32_t param, int32_t value);
  static void source3f(int32_t source, int32_t param, float x, float y, float z);
  static void sourcefv(int32_t source, int32_t param, const float* values, int32_t count);
  static int32_t getSourcei(int32_t source, int32_t param);
  static float getSourcef(int32_t source, int32_t param);
  static void sourcePlay(int32_t source);
  static void sourceStop(int32_t source);

  static int32_t genBuffer();
  static std::vector<int32_t> genBuffers(int32_t n);
  static void deleteBuffer(int32_t buffer);
  static void deleteBuffers(const std::vector<int32_t>& buffers);
  static void deleteBuffers(int32_t n, const int32_t* buffers);
  // size bytes of PCM at rate samples per second.
  static void bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate);
  static void sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers);
  // The oldest processed buffer of the source's queue, taken off it.
  static int32_t sourceUnqueueBuffer(int32_t source);
  static std::vector<int32_t> sourceUnqueueBuffers(int32_t source, int32_t n);

  static bool isExtensionPresent(const char* name);
  static bool hasOutput();
};

}  // namespace platform::audio
