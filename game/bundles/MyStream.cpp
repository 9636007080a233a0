/*
 * Reads and writes a file through C stdio, flipping a sparse set of bytes on the way so that
 * callers handle plain data while the disk holds the scrambled form. Open turns the requested mode
 * and access into an fopen mode string. Read and Write pass the current file offset to Scramble,
 * which finds the affected bytes from that offset alone, so seeking needs no extra state. A caller
 * that switches between reading and writing has to Seek in between, as C streams require.
 */
#include "game/bundles/MyStream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// The error_code overload makes a path that cannot be examined count as missing instead of
// throwing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

MyStream::MyStream(const std::string& path, FileMode mode)
    : MyStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite,
               FileShare::Read, 4096, false) {}

MyStream::MyStream(const std::string& path, FileMode mode, FileAccess access, FileShare, int, bool)
    : path_(path) {
  Open(mode, access);
}

MyStream::~MyStream() { Close(); }

void MyStream::Fail(const std::string& why) const { throw std::runtime_error(path_ + ": " + why); }

void MyStream::Open(FileMode mode, FileAccess access) {
  canRead_ = access != FileAccess::Write;
  canWrite_ = access != FileAccess::Read;
  const bool exists = Exists(path_);
  const char* how = nullptr;
  switch (mode) {
    case FileMode::CreateNew:
      if (exists) Fail("already exists");
      // The x flag makes fopen itself fail if the file appears after the check above.
      how = canRead_ ? "w+bx" : "wbx";
      break;
    case FileMode::Create:
      how = canRead_ ? "w+b" : "wb";
      break;
    case FileMode::Open:
      if (!exists) Fail("no such file");
      // Write-only access uses r+b too, because wb would empty the file; canRead_ is what then
      // refuses Read.
      how = canWrite_ ? "r+b" : "rb";
      break;
    case FileMode::OpenOrCreate:
      how = exists ? (canWrite_ ? "r+b" : "rb") : (canRead_ ? "w+b" : "wb");
      break;
    case FileMode::Truncate:
      if (!exists) Fail("no such file");
      how = canRead_ ? "w+b" : "wb";
      break;
    case FileMode::Append:
      how = canRead_ ? "a+b" : "ab";
      break;
  }
  // This test must come before fopen: Create with read access has chosen w+b by now, which would
  // empty the file.
  if ((mode == FileMode::CreateNew || mode == FileMode::Create || mode == FileMode::Truncate ||
       mode == FileMode::Append) &&
      !canWrite_)
    Fail("this mode needs write access");
  file_ = std::fopen(path_.c_str(), how);
  if (!file_) Fail(std::strerror(errno));
  // Position must report the real end before the first write, since Scramble depends on it.
  if (mode == FileMode::Append) std::fseek(file_, 0, SEEK_END);
}

// The flipped offsets are 0, 32, 80, 144, 224 and so on. For 100 bytes at position 50 the first
// loop stops at 80 with a gap of 64, so indexes 30 and 94 (offsets 80 and 144) change, and 224
// lies past the end.
void MyStream::Scramble(std::span<std::uint8_t> bytes, std::int64_t position) {
  if (bytes.empty() || position < 0) return;
  std::int64_t at = 0, gap = kFirstGap;
  while (at < position) {
    at += gap;
    gap += kGapStep;
  }
  const std::int64_t end = position + static_cast<std::int64_t>(bytes.size());
  for (; at < end; at += gap, gap += kGapStep) bytes[static_cast<std::size_t>(at - position)] ^= KEY;
}

void MyStream::WriteData(std::span<std::uint8_t> bytes) { Scramble(bytes, 0); }

void MyStream::WriteData(std::string& bytes) {
  WriteData(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
}

int MyStream::Read(std::span<std::uint8_t> bytes, int offset, int count) {
  if (offset < 0 || count < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
    throw std::out_of_range(path_ + ": read outside the given array");
  if (!file_) Fail("the stream is closed");
  if (!canRead_) Fail("not open for reading");
  // Taken before fread, which moves the position.
  const std::int64_t at = Position();
  const std::size_t n = std::fread(bytes.data() + offset, 1, static_cast<std::size_t>(count), file_);
  if (n < static_cast<std::size_t>(count) && std::ferror(file_)) Fail("cannot be read");
  Scramble(bytes.subspan(static_cast<std::size_t>(offset), n), at);
  return static_cast<int>(n);
}

void MyStream::Write(std::span<const std::uint8_t> bytes, int offset, int count) {
  if (offset < 0 || count < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
    throw std::out_of_range(path_ + ": write outside the given array");
  if (!file_) Fail("the stream is closed");
  if (!canWrite_) Fail("not open for writing");
  std::vector<std::uint8_t> chunk(bytes.begin() + offset, bytes.begin() + offset + count);
  Scramble(chunk, Position());
  if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size()) Fail("cannot be written");
}

std::int64_t MyStream::Position() const { return file_ ? static_cast<std::int64_t>(std::ftell(file_)) : 0; }

std::int64_t MyStream::Length() const {
  if (!file_) return 0;
  // Buffered bytes would otherwise be missing from the size on disk.
  std::fflush(file_);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

void MyStream::Seek(std::int64_t position) {
  if (!file_) Fail("the stream is closed");
  if (position < 0 || std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
    Fail("cannot seek there");
}

void MyStream::Flush() {
  if (file_ && std::fflush(file_) != 0) Fail("cannot be written");
}

void MyStream::Close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}
