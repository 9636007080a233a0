/*
 * Builds the message once, in the constructor, so what() only hands out a stored string. It reads
 * the members because the parameters were moved from.
 */
#include "game/core/InvalidCastException.h"

InvalidCastException::InvalidCastException(std::string eventType, std::string registeredType,
                                           std::string handlerType)
    : eventType_(std::move(eventType)),
      registeredType_(std::move(registeredType)),
      handlerType_(std::move(handlerType)) {
  message_ = "event \"" + eventType_ + "\" has handlers of type " + registeredType_ + "; a handler of type " +
             handlerType_ + " does not fit";
}
