#pragma once
// The program's look: the platform's own style with two changes of behaviour, and icons
// whose pictures are made only when first drawn.
#include <QIcon>
#include <QSize>

#include <functional>

namespace plat {

// Installs the program's style over the platform's: hints show at once, and the overflow
// arrows of menu bars and tool bars are read only when one is shown (reading that picture
// loads every image reader Qt has, for a button seldom seen). Called once the application
// is made and before the first window, so no window is built twice.
void installAppStyle();

// An icon whose picture `make` gives the first time it is drawn. `size`, when valid, is
// what the icon says its size is without making it.
QIcon lazyIcon(std::function<QIcon()> make, QSize size = {});

}  // namespace plat
