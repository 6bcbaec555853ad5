#pragma once
// Map commands of the alignment window, two small concerns in one part: "Restriction &Map"
// of the Nucleic Acid submenu and the Options menu's enzyme browser (TAlignForm_restmap.cpp),
// whose map window is src/maps, opened through the frame; and "Create Plasmid from Sequence"
// (TAlignForm_plasmid.cpp), whose window is plasmid/TvecMapForm.
#include <QPointer>

class QObject;
class QWidget;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class MapCommands {
 public:
  void wireRestMapCommands();
  void RestrictionMap1Click(QObject* sender = nullptr);
  void ViewRestrictionEnzymesbyCompany1Click(QObject* sender = nullptr);

  void wirePlasmidCommands();
  // The last plasmid map opened, for tests.
  QPointer<QWidget> plasmidWindow;

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  MapCommands() = default;
  MapCommands(const MapCommands&) = delete;
  MapCommands& operator=(const MapCommands&) = delete;
};

}  // namespace alignform
