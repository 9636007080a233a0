#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// A file stream that scrambles what it writes and unscrambles what it reads, by file position:
// the byte at offset 0 and at a sparse, growing series of offsets after it (each gap kGapStep
// longer than the one before, starting at kFirstGap) is XOR-ed with KEY; every other byte is
// stored plain. Bundle files other than the manifests are stored this way. A file read or written
// in any chunks comes out the same, and the caller's array is never changed by Write.
class MyStream {
 public:
  static constexpr std::uint8_t KEY = 0xA5;
  static constexpr std::int64_t kFirstGap = 32;
  static constexpr std::int64_t kGapStep = 16;

  enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
  enum class FileAccess { Read, Write, ReadWrite };
  enum class FileShare { None, Read, Write, ReadWrite, Delete };

  // Throws std::runtime_error naming the file when it cannot be opened as asked.
  MyStream(const std::string& path, FileMode mode);
  MyStream(const std::string& path, FileMode mode, FileAccess access, FileShare share, int bufferSize,
           bool useAsync);
  ~MyStream();
  MyStream(const MyStream&) = delete;
  MyStream& operator=(const MyStream&) = delete;

  // Reads up to `count` bytes into bytes[offset...], unscrambled; the number read (0 at the end).
  // Throws std::out_of_range when the range is not inside the array.
  int Read(std::span<std::uint8_t> bytes, int offset, int count);
  // Writes bytes[offset, offset + count) scrambled; the array stays as it was.
  void Write(std::span<const std::uint8_t> bytes, int offset, int count);

  std::int64_t Position() const;
  std::int64_t Length() const;
  void Seek(std::int64_t position);
  void Flush();
  void Close();
  const std::string& path() const { return path_; }

  // Scrambles (or unscrambles: it is its own inverse) a whole file's bytes in place, from offset 0.
  static void WriteData(std::span<std::uint8_t> bytes);
  static void WriteData(std::string& bytes);
  // The same for bytes that lie at `position` in the file.
  static void Scramble(std::span<std::uint8_t> bytes, std::int64_t position);

 private:
  void Open(FileMode mode, FileAccess access);
  [[noreturn]] void Fail(const std::string& why) const;

  std::string path_;
  std::FILE* file_ = nullptr;
  bool canRead_ = false, canWrite_ = false;
};
