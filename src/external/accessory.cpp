#include "external/accessory.h"

#include "platform/dialogs.h"

namespace external {

void startAccessoryApplication(const std::string&, QWidget*, const std::string& name, QWidget*) {
  // The runner comes with the external-programs work; until then say so plainly.
  plat::showMessage("Running accessory applications is not available yet (" + name + ").");
}

}  // namespace external
