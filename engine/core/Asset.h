#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Something loaded through Resources (material, sprite, clip, text). Its resource path names it in
// scene files and in the event log; instances made at run time have an empty path.
class Asset : public Object {
 public:
  using Object::Object;
  const std::string& resourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

 protected:
  // Assets are shared by whoever loaded them; Destroy only marks them.
  void DestroyNow() override {}

 private:
  std::string resourcePath_;
};

}  // namespace engine
