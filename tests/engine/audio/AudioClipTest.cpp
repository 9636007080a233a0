/*
 * Decodes WAV bytes with AudioClip::FromWav and compares the floats, or the error, with what each
 * case states. WavBuilder makes nearly all the input in memory, so a case is a few settings plus
 * sample bytes. Two parameterised suites share that pattern: WavFormats holds input that must
 * decode, MalformedWav input that must throw LoadError. The last test leaves the builder aside and
 * loads the game's own .wav files through Resources, which means pointing the process-wide
 * Application::dataPath at the assets and putting it back afterwards.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Application.h"
#include "engine/io/Resources.h"
#include "engine/io/SerializeContext.h"
#include "tests/engine/audio/WavBuilder.h"

using namespace engine;
using audio_test::WavBuilder;

namespace {

// Keeps the builder rather than finished bytes; the test body calls Build().
struct FormatCase {
  const char* name;
  WavBuilder wav;
  std::vector<float> expected;  // interleaved
  int channels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing case is printed as a dump of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Leaves the rate and the overrides at the builder's defaults, which is why the test can expect
// 22050 Hz of each case.
WavBuilder Make(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                std::vector<std::uint8_t> bytes, bool extensible = false) {
  WavBuilder w;
  w.format = format;
  w.channels = channels;
  w.bits = bits;
  w.samples = std::move(bytes);
  w.extensible = extensible;
  return w;
}

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodeToFloats) {
  const FormatCase& c = GetParam();
  auto clip = AudioClip::FromWav(c.wav.Build(), "t.wav");
  EXPECT_EQ(clip->channels, c.channels);
  EXPECT_EQ(clip->frequency, 22050);
  // Must be an ASSERT: the loop below indexes clip->data by the expected size and would read past
  // the end of a shorter clip.
  ASSERT_EQ(clip->data.size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->data[i], c.expected[i], 1e-6f) << i;
  // samples() counts frames, not floats: the 4 floats of Signed16Stereo over 2 channels give 2.
  EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size()) / c.channels);
}

// Copies the float's bits unchanged, so NaN gets through too. The bytes come out in the host's
// order, which matches WAV's little-endian order on a little-endian host.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> fs) {
  std::vector<std::uint8_t> b;
  for (float f : fs) {
    std::uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  return b;
}

// Integer samples are little-endian and scaled by half their range. 8-bit is unsigned around 128,
// so 255 gives (255 - 128) / 128; 16-bit 0x00 0x40 is 16384 / 32768 = 0.5; 32-bit 0x40000000 is
// 2^30 / 2^31 = 0.5. PartialFrame has 5 bytes at 4 per stereo frame, so one frame remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFormats,
    ::testing::Values(
        FormatCase{"Unsigned8", Make(1, 1, 8, {0, 128, 255}), {-1.0f, 0.0f, 127.0f / 128.0f}, 1},
        FormatCase{"Signed16Stereo",
                   Make(1, 2, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}),
                   {-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f},
                   2},
        FormatCase{
            "Signed24", Make(1, 1, 24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF}), {-1.0f, -1.0f / 8388608.0f}, 1},
        FormatCase{"Signed32", Make(1, 1, 32, {0x00, 0x00, 0x00, 0x40}), {0.5f}, 1},
        // Out-of-range and NaN floats are clamped and silenced before they reach the mixer.
        FormatCase{"Float32", Make(3, 1, 32, FloatBytes({0.25f, -2.0f, NAN})), {0.25f, -1.0f, 0.0f}, 1},
        FormatCase{"Extensible16", Make(1, 1, 16, {0x00, 0x20}, true), {0.25f}, 1},
        // A trailing partial frame is dropped.
        FormatCase{"PartialFrame", Make(1, 2, 16, {0x00, 0x40, 0x00, 0x40, 0x00}), {0.5f, 0.5f}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds finished bytes, since some cases are not something WavBuilder can produce. The reason is a
// fragment looked for inside the error's text, not the whole message.
struct BadWav {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* reason;
};

void PrintTo(const BadWav& c, std::ostream* os) { *os << c.name; }

// Starts from a valid mono file with 6 bytes of samples and lets f alter it just before Build(),
// so a case differs from a good file in one setting.
std::vector<std::uint8_t> With(std::function<void(WavBuilder&)> f) {
  WavBuilder w;
  w.Samples16({1, 2, 3});
  f(w);
  return w.Build();
}

class MalformedWav : public ::testing::TestWithParam<BadWav> {};

TEST_P(MalformedWav, FailsNamingTheFileAndReason) {
  // Caught by hand rather than with EXPECT_THROW, because the file and the reason inside the
  // exception are checked as well.
  try {
    AudioClip::FromWav(GetParam().bytes, "Audio/Broken.wav");
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "Audio/Broken.wav");
    EXPECT_NE(e.reason().find(GetParam().reason), std::string::npos) << e.what();
  }
}

// DataPastEnd announces 1000 bytes where 6 follow. HugeChunk announces the largest 32-bit size,
// with which a 32-bit sum of offset and size would wrap round to a small number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedWav,
    ::testing::Values(
        BadWav{"Empty", {}, "not a WAV file"},
        BadWav{"NotRiff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        BadWav{"NoFormat", With([](WavBuilder& w) { w.withFmt = false; }), "no format chunk"},
        BadWav{"NoData", With([](WavBuilder& w) { w.withData = false; }), "no data chunk"},
        BadWav{"DataPastEnd", With([](WavBuilder& w) { w.dataSizeOverride = 1000; }), "truncated"},
        BadWav{"HugeChunk", With([](WavBuilder& w) { w.dataSizeOverride = 0xFFFFFFFF; }), "truncated"},
        BadWav{"Compressed", With([](WavBuilder& w) { w.format = 2; }), "only PCM and float"},
        BadWav{"NoChannels", With([](WavBuilder& w) { w.channels = 0; }), "0 channels"},
        BadWav{"OddBits", With([](WavBuilder& w) { w.bits = 12; }), "12-bit"},
        BadWav{"ZeroRate", With([](WavBuilder& w) { w.rate = 0; }), "sample rate"},
        BadWav{"BlockSize", With([](WavBuilder& w) { w.blockAlignOverride = 0; }), "block size"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's committed clips all load, are short, mono and not silent.
TEST(AudioClipTest, GameClipsLoadThroughResources) {
  RegisterAudioComponents();
  std::string saved = Application::dataPath;
  Application::dataPath = TETHERED_ASSETS_DIR;
  // Emptied on both sides of the path change, so that clips loaded under one data path do not
  // answer for the other.
  Resources::UnloadAll();
  int count = 0;
  for (auto& entry :
       std::filesystem::directory_iterator(std::string(TETHERED_ASSETS_DIR) + "/Resources/Audio")) {
    if (entry.path().extension() != ".wav") continue;
    ++count;
    // Resource paths start below Resources and carry no extension: Resources/Audio/Bite.wav is
    // loaded as "Audio/Bite".
    std::string path = "Audio/" + entry.path().stem().string();
    auto clip = Resources::Load<AudioClip>(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->resourcePath(), path);
    EXPECT_EQ(clip->channels, 1) << path;
    EXPECT_EQ(clip->frequency, 22050) << path;
    EXPECT_GT(clip->length(), 0.02f) << path;
    EXPECT_LT(clip->length(), 1.5f) << path;
    float peak = 0;
    for (float s : clip->data) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f) << path;
  }
  // Without a minimum count an empty folder would pass, as the loop would check nothing.
  EXPECT_GE(count, 5);
  for (const char* name : {"Audio/Bite", "Audio/Click", "Audio/Win", "Audio/Lose"})
    EXPECT_TRUE(Resources::Load<AudioClip>(name)) << name;
  Resources::UnloadAll();
  Application::dataPath = saved;
}

}  // namespace
