#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <httplib.h>

namespace publisher_test {

// An HTTP server on 127.0.0.1 in a thread of its own, for the length of a test.
class LoopbackServer {
 public:
  httplib::Server http;

  ~LoopbackServer() { Stop(); }

  // Listens on `port` (0: any free one); false when it cannot.
  bool Start(int port = 0) {
    http.set_keep_alive_max_count(1);  // no idle connection holds Stop back
    port_ = port ? (http.bind_to_port("127.0.0.1", port) ? port : -1) : http.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { http.listen_after_bind(); });
    for (int i = 0; i < 500 && !http.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return http.is_running();
  }
  void Stop() {
    if (!thread_.joinable()) return;
    http.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A loopback port nobody listens on (for now).
  static int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    ::close(fd);
    return port;
  }

 private:
  std::thread thread_;
  int port_ = -1;
};

}  // namespace publisher_test
