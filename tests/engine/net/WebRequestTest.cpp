/*
 * Runs web requests against a loopback HTTP server owned by the fixture and against local files,
 * then checks the outcome, the error text and the bytes handed over. The tests start a request
 * with Get, and where a transfer is involved they play frames until it reports done.
 * SendWebRequest is needed only to obtain the task, which completes even for a request that
 * failed. Refused addresses and aborted requests are finished without a frame.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/net/StoragePaths.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class WebRequestTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    // Ends whatever a failed test left running while the server member still exists, since the
    // fixture is destroyed only after TearDown.
    WebRequest::AbortAll();
    EngineTest::TearDown();
  }
  // Plays frames until the request ends; the frames never wait on the network themselves.
  static int FramesUntilDone(const std::shared_ptr<WebRequest>& r) {
    int frames = 0;
    // The cap turns a request that never ends into a failed check in the caller instead of a hang:
    // 5000 frames with a 1 ms sleep each give it at least 5 s.
    while (!r->isDone() && frames < 5000) {
      RunFrames(1);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
  LoopbackServer server;
};

TEST_F(WebRequestTest, HttpGetDownloadsTheBodyAcrossFramesAndCompletesItsTask) {
  std::string body(300000, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats. A body cut at a zero byte or treated as text would not compare equal.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.Serve("/level.bundle", body);
  auto r = WebRequest::Get(server.url("/level.bundle"));
  std::shared_ptr<WebRequest> done;
  r->SendWebRequest().OnCompleted([&](const Task<std::shared_ptr<WebRequest>>& t) { done = t.Result(); });
  EXPECT_FALSE(r->isDone()) << "nothing happens before a frame";
  const int frames = FramesUntilDone(r);
  EXPECT_GT(frames, 0);
  ASSERT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->downloadedBytes(), body.size());
  EXPECT_EQ(r->data(), body);
  // Compares pointers: the task must hand over the very request it was started from.
  EXPECT_EQ(done, r);
  EXPECT_EQ(WebRequest::runningCount(), 0u);
}

struct FailCase {
  const char* name;
  int status;  // 0: dropped half way
  WebRequest::Result result;
  const char* reason;
};

TEST_F(WebRequestTest, ServerErrorsAndDroppedConnectionsFailNamingTheAddress) {
  const FailCase cases[] = {
      {"missing", 404, WebRequest::Result::ProtocolError, "HTTP 404"},
      {"broken", 500, WebRequest::Result::ProtocolError, "HTTP 500"},
      {"dropped", 0, WebRequest::Result::ConnectionError, "before the whole body arrived"},
  };
  // https is built in: a TLS handshake with a plain HTTP server fails as a connection error.
  std::string plainPort = server.url("/missing").substr(std::string("http://").size());
  // With the scheme cut off, plainPort still holds host, port and path, so this reaches the same
  // plain listener.
  auto tls = WebRequest::Get("https://" + plainPort);
  FramesUntilDone(tls);
  EXPECT_EQ(tls->result(), WebRequest::Result::ConnectionError) << tls->error();
  EXPECT_NE(tls->error().find("https://" + plainPort + ": "), std::string::npos) << tls->error();
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/") + c.name;
    // A 404 case registers nothing, because the server's answer to an unknown path is what it
    // tests.
    if (c.status == 0)
      server.Drop(path, std::string(200000, 'x'));
    else if (c.status != 404)
      server.Fail(path, c.status);
    auto r = WebRequest::Get(server.url(path));
    FramesUntilDone(r);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), c.result);
    EXPECT_NE(r->error().find(server.url(path)), std::string::npos) << r->error();
    EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
    EXPECT_EQ(r->downloadedBytes(), 0u) << "a failed body is not handed on";
  }
}

TEST_F(WebRequestTest, FileAddressesReadLocalFilesAndOtherSchemesAreRefused) {
  const fs::path dir = fs::temp_directory_path() / ("tethered net test " + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // request reads them.
  std::ofstream(dir / "a file.bin", std::ios::binary) << "plain bytes";
  auto r = WebRequest::Get("file://" + WebRequest::EscapePath((dir / "a file.bin").string()));
  FramesUntilDone(r);
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->data(), "plain bytes");

  auto missing = WebRequest::Get("file://" + WebRequest::EscapePath((dir / "none.bin").string()));
  FramesUntilDone(missing);
  EXPECT_EQ(missing->result(), WebRequest::Result::ConnectionError);
  EXPECT_NE(missing->error().find("none.bin"), std::string::npos) << missing->error();

  for (const char* url : {"ftp://127.0.0.1/x", "/etc/passwd", ""}) {
    auto refused = WebRequest::Get(url);
    // No frame has run since Get, so the refusal must already be settled when it returns.
    EXPECT_TRUE(refused->isDone()) << url;
    EXPECT_EQ(refused->result(), WebRequest::Result::DataProcessingError);
    EXPECT_TRUE(refused->SendWebRequest().IsSucceeded()) << "the task still hands over the request";
  }
  // Reached even after a failed check, because EXPECT macros do not leave the test.
  fs::remove_all(dir);
}

TEST_F(WebRequestTest, AbortEndsARunningRequestAndTheFoldersFollowTheApplication) {
  server.Drop("/slow", std::string(100, 'y'));
  auto r = WebRequest::Get(server.url("/slow"));
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_NE(r->error().find("aborted"), std::string::npos);
  EXPECT_EQ(WebRequest::runningCount(), 0u);

  // These paths are shared by the whole process, so they are saved here and put back below for
  // later tests.
  const std::string data = Application::dataPath, persistent = Application::persistentDataPath;
  Application::dataPath = "/game/assets";
  Application::persistentDataPath = "/home/player/.local/share/tethered";
  EXPECT_EQ(StoragePaths::streamingAssetsPath(), "/game/assets/StreamingAssets");
  EXPECT_EQ(StoragePaths::persistentDataPath(), "/home/player/.local/share/tethered");
  Application::dataPath = data;
  Application::persistentDataPath = persistent;
  // Escaping works on UTF-8 bytes: ü is two bytes and becomes two escapes, while the slash stays a
  // separator.
  EXPECT_EQ(WebRequest::EscapePath("/a b/ü%"), "/a%20b/%C3%BC%25");
}

}  // namespace
