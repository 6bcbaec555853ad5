// Plasmid map files opened by their content.
#include "aligneditor/charthost.h"
#include "app/TAlignMainForm.h"
#include "plasmid/TvecMapForm.h"
#include "platform/folders.h"

void TAlignMainForm::openPlasmidFile(const std::string& fileName) {
  TvecMapForm::OpenPlasmidFile(fileName, chartHost(this), programDir, plat::settingsFolder());
}
