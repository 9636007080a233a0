#pragma once
#include <exception>
#include <string>

// Raised by the bus when a handler of one type is added to, or removed from, an event whose
// handlers have another type; the event's handlers are left as they were.
class InvalidCastException : public std::exception {
 public:
  InvalidCastException(std::string eventType, std::string registeredType, std::string handlerType);

  const char* what() const noexcept override { return message_.c_str(); }

  const std::string& eventType() const { return eventType_; }
  const std::string& registeredType() const { return registeredType_; }
  const std::string& handlerType() const { return handlerType_; }

 private:
  std::string eventType_;
  std::string registeredType_;
  std::string handlerType_;
  std::string message_;
};
