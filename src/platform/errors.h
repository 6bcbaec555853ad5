#pragma once
// Exception types and the guard that every UI entry point runs its work in.
#include <functional>
#include <stdexcept>
#include <string>

namespace plat {

// An error with a message meant for the user.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends an operation without any report (the user already saw why, or cancelled).
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "aborted"; }
};

// Runs fn; an escaping error is shown as the standard report (its message text) and
// swallowed. Returns false when fn did not finish.
bool guard(const std::function<void()>& fn);

// As guard, but first shows "Error: " + operation, then the standard report, the way
// whole set-up routines report their failures.
bool guardOperation(const std::string& operation, const std::function<void()>& fn);

// The text of the standard report of the current exception.
std::string currentErrorText();

}  // namespace plat
