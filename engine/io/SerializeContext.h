#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class GameObject;
class Component;

using Json = nlohmann::json;

// A malformed scene, template or resource: which file, where in it (a JSON pointer) and why.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string jsonPath, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, jsonPath_, reason_;
};

// State shared by the field readers while one file is read: the file's name, the current JSON
// path, and the objects of the file by id, for {"ref": id}.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  std::string path() const;
  [[noreturn]] void Fail(const std::string& reason) const;
  // A key that matches nothing here: a warning naming the file, the current path and the key.
  void WarnUnknownKey(const std::string& key) const;

  // Scoped path segment: `auto s = ctx.Enter("components"); ...`
  class Scope {
   public:
    Scope(ReadContext& c, std::string seg) : c_(c) { c_.segments_.push_back(std::move(seg)); }
    ~Scope() { c_.segments_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& c_;
  };
  Scope Enter(std::string seg) { return Scope(*this, std::move(seg)); }
  Scope Enter(std::size_t index) { return Scope(*this, std::to_string(index)); }
  // The current path as segments, to come back to it later (fields are read after the structure).
  const std::vector<std::string>& segments() const { return segments_; }
  void SetSegments(std::vector<std::string> s) { segments_ = std::move(s); }

  std::unordered_map<std::string, GameObject*> objectsById;
  // References to objects outside the file being read (copies of live objects) by instance id.
  bool allowExternalRefs = false;

  GameObject* ResolveObject(const Json& refValue);

 private:
  std::string file_;
  std::vector<std::string> segments_;
};

// The key an object id ({"id": 5}, {"id": "lamp"}, {"ref": 5}) is filed under: a string as it is,
// an integer in decimal. Anything else, or an integer beyond 64-bit signed range, fails.
std::string ObjectIdKey(const Json& id, const ReadContext& ctx);

// State of a write: the id written for each object of the tree, and whether references to objects
// outside it are kept (copies) or dropped to null (files).
class WriteContext {
 public:
  std::unordered_map<const GameObject*, std::string> idsByObject;
  bool keepExternalRefs = false;

  Json RefTo(const GameObject* go, const char* componentType = nullptr) const;
};

}  // namespace engine
