#pragma once
// Charts and column analyses of the alignment window: composition, the entropy plot and the
// conserved-regions search (TAlignForm_composition.cpp), and the Protein submenu's profile
// commands and helical wheel (TAlignForm_profiles.cpp). The models are analysis/composition,
// entropy, conserved and hydrophobicity, the chart window analysis/TcForm.
#include <functional>

class QObject;
class QWidget;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class ChartCommands {
 public:
  void wireChartCommands();
  void AminoAcidComposition1Click(QObject* sender = nullptr);
  void NucleotideComposition1Click(QObject* sender = nullptr);
  void FindConservedRegions1Click(QObject* sender = nullptr);
  void openEntropyChart();
  // Tests take the chart and helical wheel windows a command opened.
  std::function<void(QWidget* chartWindow)> chartOpened;

  // The Protein submenu's profile commands and helical wheel (TAlignForm_profiles.cpp).
  void wireProfileCommands();

 private:
  void composition(bool protein);

  friend class ::TAlignForm;  // only the window makes its parts
  ChartCommands() = default;
  ChartCommands(const ChartCommands&) = delete;
  ChartCommands& operator=(const ChartCommands&) = delete;
};

}  // namespace alignform
