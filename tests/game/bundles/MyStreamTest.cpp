/*
 * Checks the byte scramble of MyStream on plain arrays and then through files on disk. WriteData
 * changes an array in place and undoes itself when applied twice, so one array scrambled whole
 * serves as the expected file content for every way of cutting the writes. The file tests work in
 * a folder that the fixture makes before each test and deletes after it.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bundles/MyStream.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The bytes wrap at 256, and as 31 is odd all 256 values turn up before the pattern repeats.
Bytes Sample(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return b;
}

Bytes FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class MyStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("tethered-mystream-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(MyStreamTest, ScramblesASparseGrowingSeriesOfOffsetsAndTwiceGivesTheStartingBytes) {
  Bytes zero(300, 0);
  MyStream::WriteData(zero);
  std::vector<std::size_t> touched;
  for (std::size_t i = 0; i < zero.size(); ++i)
    if (zero[i]) touched.push_back(i);
  // 0, then gaps of 32, 48, 64, 80...
  EXPECT_EQ(touched, (std::vector<std::size_t>{0, 32, 80, 144, 224}));
  EXPECT_EQ(zero[0], MyStream::KEY);

  const Bytes start = Sample(5000);
  Bytes b = start;
  MyStream::WriteData(b);
  EXPECT_NE(b, start);
  MyStream::WriteData(b);
  EXPECT_EQ(b, start);
  Bytes empty;
  MyStream::WriteData(empty);
}

TEST_F(MyStreamTest, ChunkedWritesAndReadsRoundTripAndLeaveTheCallersArrayAlone) {
  const Bytes plain = Sample(10000);
  Bytes whole = plain;
  MyStream::WriteData(whole);
  // Sizes 1, 7 and 33 cut across the scrambled offsets, so the stream has to carry its position
  // over from call to call; 4096 gives writes of 4096, 4096 and 1808 bytes.
  for (int chunk : {1, 7, 33, 4096, 10000}) {
    SCOPED_TRACE(chunk);
    const fs::path file = dir / ("chunks" + std::to_string(chunk));
    {
      // The inner block destroys the writer, so the file is complete before it is read back.
      MyStream out(file.string(), MyStream::FileMode::Create);
      for (int at = 0; at < static_cast<int>(plain.size()); at += chunk)
        out.Write(plain, at, std::min<int>(chunk, static_cast<int>(plain.size()) - at));
    }
    EXPECT_EQ(FileBytes(file), whole) << "stored as one whole-file scramble";

    MyStream in(file.string(), MyStream::FileMode::Open, MyStream::FileAccess::Read,
                MyStream::FileShare::Read, 4096, false);
    EXPECT_EQ(in.Length(), static_cast<std::int64_t>(plain.size()));
    Bytes back(plain.size() + 5, 0xEE);
    // Reading starts behind five marker bytes. Once the array is full the count asked for is 0,
    // and the 0 returned ends the loop.
    int at = 5, n = 0;
    while ((n = in.Read(back, at, std::min<int>(chunk, static_cast<int>(back.size()) - at))) > 0) at += n;
    EXPECT_EQ(Bytes(back.begin() + 5, back.end()), plain);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 5), Bytes(5, 0xEE)) << "bytes before the offset untouched";
  }
  EXPECT_EQ(plain, Sample(10000)) << "Write never scrambles the caller's array";
}

TEST_F(MyStreamTest, ModesAndRangesFailNamingTheFile) {
  const std::string file = (dir / "f.bin").string();
  EXPECT_THROW(MyStream(file, MyStream::FileMode::Open), std::runtime_error);
  try {
    MyStream s(file, MyStream::FileMode::Truncate);
    // Reached only if opening the missing file wrongly succeeded.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  { MyStream s(file, MyStream::FileMode::CreateNew); }
  EXPECT_THROW(MyStream(file, MyStream::FileMode::CreateNew), std::runtime_error);
  Bytes b(4);
  MyStream s(file, MyStream::FileMode::Append);
  s.Write(b, 0, 4);
  // 2 + 3 is one past the 4 bytes of the array. The file size of 4 at the end shows that the
  // refused writes added nothing.
  EXPECT_THROW(s.Write(b, 2, 3), std::out_of_range);
  EXPECT_THROW(s.Write(b, -1, 1), std::out_of_range);
  EXPECT_THROW(s.Read(b, 0, 1), std::runtime_error) << "append is write-only";
  s.Close();
  EXPECT_THROW(s.Write(b, 0, 1), std::runtime_error);
  EXPECT_EQ(fs::file_size(file), 4u);
}

}  // namespace
