/*
 * Checks that ReadJsonFile reports bad text as a LoadError with the file and a reason, and that
 * nesting up to kMaxJsonDepth still reads. The JsonFiles fixture owns one temporary file per
 * process; each case writes its text there, reads it back through ReadJsonFile and compares the
 * error or the parsed value. Repeat builds the deeply nested inputs.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/FileRead.h"

using namespace engine;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class JsonFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  const std::string& Write(const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before a caller reads it. Opening truncates, so nothing of the previous case
    // remains.
    std::ofstream(file_, std::ios::binary) << text;
    return file_;
  }
  std::string file_ =
      (std::filesystem::temp_directory_path() / ("tethered-json-" + std::to_string(::getpid()) + ".json"))
          .string();
};

struct BadText {
  const char* name;
  std::string text;
  std::string reason;  // the whole reason, or its start when it ends in "..."
};

// Every loader reads through this one function, so each of these is refused here for all of them.
TEST_F(JsonFiles, BadTextIsALoadErrorNamingTheFile) {
  const BadText cases[] = {
      {"NumberBeyondDouble", R"({"speed": 1e400})",
       "holds a number out of range: number overflow parsing '1e400'"},
      {"NegativeBeyondDouble", "[-1e400]", "holds a number out of range: number overflow parsing '-1e400'"},
      {"FuzzerFind", "1e3081nu&", "holds a number out of range: number overflow parsing '1e3081'"},
      {"Truncated", R"({"a": )", "is not valid JSON: parse error at line 1, column 7: ..."},
      {"DeepArrays", Repeat("[", 30000) + Repeat("]", 30000),
       "arrays and objects nest deeper than 1024 levels (line 1, column 1025)"},
      {"DeepObjects", "{\n" + Repeat(R"({"a": )", 30000),
       "arrays and objects nest deeper than 1024 levels (line 2, column 6139)"},
      {"OneLevelTooDeep", Repeat("[", 1025) + Repeat("]", 1025),
       "arrays and objects nest deeper than 1024 ..."},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& file = Write(c.text);
    try {
      ReadJsonFile(file);
      ADD_FAILURE() << "read without an error";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), file);
      EXPECT_EQ(e.jsonPath(), "");
      if (c.reason.ends_with("..."))
        EXPECT_EQ(e.reason().substr(0, c.reason.size() - 3), c.reason.substr(0, c.reason.size() - 3));
      else
        EXPECT_EQ(e.reason(), c.reason);
    }
  }
}

TEST_F(JsonFiles, NestingUpToTheLimitAndBracketsInStringsRead) {
  Json deep = ReadJsonFile(Write(Repeat("[", kMaxJsonDepth) + Repeat("]", kMaxJsonDepth)));
  int depth = 1;
  // Depth starts at 1 for the outermost array, and each step to element 0 adds one until the
  // innermost, which is empty.
  for (const Json* j = &deep; !j->empty(); j = &(*j)[0]) ++depth;
  EXPECT_EQ(depth, kMaxJsonDepth);

  // Brackets inside strings, escaped quotes among them, are text, not nesting.
  const std::string text = Repeat("[", 3000) + "\\\"{{" + Repeat("{", 3000);
  Json strings = ReadJsonFile(Write("[\"" + text + "\"]"));
  ASSERT_TRUE(strings.is_array());
  EXPECT_EQ(strings[0].get<std::string>(), Repeat("[", 3000) + "\"{{" + Repeat("{", 3000));
}

}  // namespace
