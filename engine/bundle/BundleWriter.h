#pragma once
#include <string>
#include <vector>

namespace engine {

// Builds a bundle's bytes (the tool and the tests make bundles with it). The output depends only
// on the entries: times in the archive are fixed, so the same folder packs to the same bytes.
class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}
  // Adds an entry; false (with the reason) for an unsafe or repeated path.
  bool Add(const std::string& path, std::string bytes, std::string& error);
  // The archive; empty with the reason in `error` when libzip fails.
  std::string Finish(std::string& error) const;

 private:
  struct Entry {
    std::string path;
    std::string bytes;
  };
  std::string bundleName_;
  std::vector<Entry> entries_;
};

}  // namespace engine
