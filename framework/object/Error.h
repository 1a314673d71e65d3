// The one error report of the framework. An error is reported once, through kivError, and the
// operation then returns its neutral result (nil, 0, false or -1) with its data unchanged. The
// running program installs handlers that make every report fatal; tests install a handler that
// records the message and returns 0 so that the neutral results can be checked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"

// Called with the message; returning 0 lets the caller go on.
using KivErrorHandler = std::function<int(const char* message)>;
// Called with the exit code (-1) when an error is not let go; what it returns kivError returns.
using KivExitHandler = std::function<int(int code)>;

// Where kivError reports: the framework's first layer. With none, a report is let go (it returns
// 0) and an allocation failure aborts.
class ErrorLayer {
 public:
  ErrorLayer() = default;
  ErrorLayer(KivErrorHandler handler, KivExitHandler exit) : handler_(std::move(handler)), exit_(std::move(exit)) {}
  ErrorLayer(const ErrorLayer&) = delete;
  ErrorLayer& operator=(const ErrorLayer&) = delete;

  const KivErrorHandler& handler() const { return handler_; }
  const KivExitHandler& exitHandler() const { return exit_; }
  // Replaces the handler and gives back the one it replaces (ScopedErrorHandler's swap).
  KivErrorHandler exchangeHandler(KivErrorHandler handler);
  KivExitHandler exchangeExitHandler(KivExitHandler exit);
  // Runs the exit handler with `code`; 0 when there is none.
  int exit(int code) const;

 private:
  KivErrorHandler handler_;
  KivExitHandler exit_;
  LayerSlot<ErrorLayer> slot_{&CurrentLayers::errors, this};
};

// Reports `message`, a string value (anything else is reported as a bogus argument).
int kivError(const Value& message);
int kivError(std::string_view message);
// "Bad type for argument " + argument + " of " + signature + "."
int kivTypeError(std::string_view signature, int argument);
// Allocation failure: straight to the exit handler with -1.
void kivOutOfMemory();

// Builds a message by concatenation: a fixed text and the printed form of a value.
std::string messageWith(std::string_view text, const Value& value);

// Installs a handler for the lifetime of the object and restores the previous one afterwards:
// in the current error layer, or, with none, in a layer of its own for the scope.
class ScopedErrorHandler {
 public:
  explicit ScopedErrorHandler(KivErrorHandler handler);
  ~ScopedErrorHandler();
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

 private:
  std::unique_ptr<ErrorLayer> own_;
  ErrorLayer* layer_ = nullptr;
  KivErrorHandler previous_;
};
