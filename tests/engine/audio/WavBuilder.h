/*
 * Assembles a WAV file in memory from a handful of settings. Build() writes the chunks into a body
 * and then puts the RIFF header in front, because that header states the body's size. Settings can
 * leave chunks out or misstate sizes without changing the rest, which is how the broken files are
 * made. Build() is const, so one builder can be built repeatedly.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

// Builds WAV files byte by byte, including broken ones.
struct WavBuilder {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  // Negative means "work it out"; 0 is a real override.
  std::int32_t blockAlignOverride = -1;
  std::vector<std::uint8_t> samples;
  bool withFmt = true;
  bool withData = true;
  bool extensible = false;
  // 64 bits wide, so that 0xFFFFFFFF fits beside the negative marker.
  std::int64_t dataSizeOverride = -1;

  static void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Copies exactly four characters without the terminating zero, hence the space in "fmt ".
  static void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

  WavBuilder& Samples16(std::initializer_list<std::int16_t> values) {
    for (auto v : values) Put16(samples, static_cast<std::uint16_t>(v));
    return *this;
  }

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> body;
    PutTag(body, "WAVE");
    // An unrelated chunk first, odd-sized, to exercise skipping and padding.
    PutTag(body, "LIST");
    Put32(body, 3);
    // Three bytes and a pad byte, which the size above does not count.
    body.insert(body.end(), {'a', 'b', 'c', 0});
    if (withFmt) {
      PutTag(body, "fmt ");
      // The extensible form adds a 2-byte length and the 22 bytes it announces: 2 + 4 + 16 for the
      // GUID.
      Put32(body, extensible ? 40 : 16);
      Put16(body, extensible ? 0xFFFE : format);
      Put16(body, channels);
      Put32(body, rate);
      const std::uint16_t align = blockAlignOverride >= 0 ? static_cast<std::uint16_t>(blockAlignOverride)
                                                          : static_cast<std::uint16_t>(channels * bits / 8);
      Put32(body, rate * align);
      Put16(body, align);
      Put16(body, bits);
      if (extensible) {
        Put16(body, 22);
        Put16(body, bits);
        Put32(body, 0);
        Put16(body, format);  // sub-format GUID: the format code, then the fixed tail
        body.insert(body.end(),
                    {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
      }
    }
    if (withData) {
      PutTag(body, "data");
      // An override changes just the stated size; the same samples follow.
      Put32(body, dataSizeOverride >= 0 ? static_cast<std::uint32_t>(dataSizeOverride)
                                        : static_cast<std::uint32_t>(samples.size()));
      body.insert(body.end(), samples.begin(), samples.end());
    }
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

}  // namespace audio_test
