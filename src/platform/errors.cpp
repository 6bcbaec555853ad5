/*
 * Turns an exception that escapes a piece of work into message boxes and a false result. Both
 * guards catch SilentAbort first, because the catch-all after it would otherwise report it.
 */
#include "platform/errors.h"

#include "platform/dialogs.h"

#include <exception>

namespace plat {

std::string currentErrorText() {
  try {
    // Rethrows the exception being handled to sort it by type, so this may only run inside a catch
    // block; elsewhere a bare throw ends the program.
    throw;
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

bool guard(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const SilentAbort&) {
    return false;
  } catch (...) {
    messageBox(currentErrorText(), "", Ok, Icon::Error);
    return false;
  }
}

bool guardOperation(const std::string& operation, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const SilentAbort&) {
    return false;
  } catch (...) {
    std::string report = currentErrorText();
    showMessage("Error: " + operation);
    messageBox(report, "", Ok, Icon::Error);
    return false;
  }
}

}  // namespace plat
