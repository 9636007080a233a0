/*
 * Decodes WAV bytes into interleaved float samples and makes silent clips. LoadFile passes a
 * file's bytes to FromWav, which walks the chunks to find the format and the sample data, checks
 * them, and only then converts each value through Sample. The checks must come first, because
 * Sample does not test the format or bit depth it is given.
 */
#include "engine/audio/AudioClip.h"

#include "engine/io/FileRead.h"

#include <algorithm>
#include <cstring>

#include "engine/io/SerializeContext.h"

namespace engine {

// Out-of-range arguments are clamped, not refused: 100 frames with 0 channels at 0 Hz becomes 100
// samples, one channel, 1 Hz. Negative frames give an empty clip.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency) {
  auto c = std::make_shared<AudioClip>();
  c->SetName(std::move(name));
  c->channels = std::max(channels, 1);
  c->frequency = std::max(frequency, 1);
  c->data.assign(static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(c->channels), 0.0f);
  return c;
}

namespace {

// Assembles little-endian bytes whatever the host's order. The top byte is widened to unsigned
// first, since 128 or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

float Sample(const std::uint8_t* p, std::uint16_t format, int bits) {
  if (format == kFloat) {
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    // FromWav lets through only 32 and 64 bits for float, so this is the 64-bit case.
    double d;
    std::memcpy(&d, p, 8);
    return static_cast<float>(d);
  }
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word and are shifted back down so the sign bit is
      // copied: FF FF FF becomes -1, not 16777215.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24) >>
                       8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes,
                                              const std::string& file) {
  auto fail = [&](const std::string& why) -> LoadError { return LoadError(file, "", why); };
  const std::size_t size = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    throw fail("is not a WAV file (no RIFF/WAVE header)");

  std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFmt = false;
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;

  std::size_t pos = 12;
  // A chunk header takes 8 bytes; a shorter remainder at the end is ignored.
  while (pos + 8 <= size) {
    const std::uint8_t* chunk = b + pos;
    const std::size_t chunkSize = U32(chunk + 4);
    const std::size_t body = pos + 8;
    // Compared with the bytes left instead of adding to body, so a huge chunkSize cannot wrap
    // around. The loop condition keeps body within size.
    if (chunkSize > size - body) {
      if (std::memcmp(chunk, "data", 4) == 0)
        throw fail("is truncated: the data chunk runs past the end of the file");
      throw fail("is truncated: a '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                 "' chunk runs past the end");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) throw fail("has a format chunk that is too short");
      const std::uint8_t* f = b + body;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kExtensible) {
        if (chunkSize < 40) throw fail("has an extensible format chunk that is too short");
        format = U16(f + 24);  // the sub-format GUID starts with the plain format code
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Only the place is noted, so the format chunk may come later in the file. The pointer
      // refers into bytes, and a later data chunk replaces an earlier one.
      samples = b + body;
      sampleBytes = chunkSize;
    }
    // Chunks are padded to an even size.
    pos = body + chunkSize + (chunkSize & 1);
  }
  if (!haveFmt) throw fail("has no format chunk");
  if (!samples) throw fail("has no data chunk");
  if (format != kPcm && format != kFloat)
    throw fail("uses format " + std::to_string(format) + "; only PCM and float WAV files are read");
  if (channels < 1 || channels > 8)
    throw fail("has " + std::to_string(channels) + " channels; 1 to 8 are supported");
  if (rate < 1000 || rate > 384000) throw fail("has a sample rate of " + std::to_string(rate) + " Hz");
  const bool bitsOk =
      format == kPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bitsOk) throw fail("has " + std::to_string(bits) + "-bit samples, which this format does not allow");
  const std::size_t bytesPerSample = bits / 8u;
  // 16-bit stereo must state 4 bytes. Passing this also means blockAlign is not zero, which the
  // division below needs.
  if (blockAlign != bytesPerSample * channels)
    throw fail("has a block size of " + std::to_string(blockAlign) + " bytes for " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");

  auto clip = std::make_shared<AudioClip>();
  clip->frequency = static_cast<int>(rate);
  clip->channels = channels;
  // A trailing partial frame carries no sound; it is dropped.
  const std::size_t frames = sampleBytes / blockAlign;
  // With 4-byte frames, 10 data bytes give 2 frames, or 4 stereo values, so the loop stays inside
  // the chunk.
  clip->data.resize(frames * channels);
  for (std::size_t i = 0; i < clip->data.size(); ++i) {
    float v = Sample(samples + i * bytesPerSample, format, bits);
    // Float files may hold NaN or values past full scale; neither should reach the mixer.
    if (!(v >= -1.0f)) v = v != v ? 0.0f : -1.0f;
    if (v > 1.0f) v = 1.0f;
    clip->data[i] = v;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file) {
  const std::string text = ReadFileBytes(file);
  return FromWav(std::vector<std::uint8_t>(text.begin(), text.end()), file);
}

}  // namespace engine
