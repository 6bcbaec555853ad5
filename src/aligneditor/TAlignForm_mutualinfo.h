#pragma once
// The RNA commands of the alignment window: whole-alignment mutual information and the plot
// openers (TAlignForm_mutualinfo.cpp), the pairwise dot plot (TAlignForm_dotplot.cpp), and
// covariation, potential pairings and the positional nucleotide summary
// (TAlignForm_covariation.cpp). What the window keeps between runs is AlignMutualInfoState.
#include <QPointer>

#include <string>

class QObject;
class QWidget;

struct AlignMutualInfoState {
  int tableFilter = 1;       // SaveDialog1 keeps the filter last used in this window
  std::string listFileName;  // SaveDialog2 shows the name last chosen in it
  bool running = false;      // the window stays open and unchanged meanwhile
  const char* analysis = "";  // the one running, as a message names it ("mutual information")
};

class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class MutualInfoCommands {
 public:
  void mutualinfoClick(QObject* sender = nullptr);
  void MatrixPlotter1Click(QObject* sender = nullptr);
  void DotPlot1Click(QObject* sender = nullptr);  // TAlignForm_dotplot.cpp
  void EntropyHxplot1Click(QObject* sender = nullptr);
  AlignMutualInfoState mutualInfo;

  // Covariation, potential pairings and the positional nucleotide summary
  // (TAlignForm_covariation.cpp); a run sets mutualInfo.running as well.
  void Covariation1Click(QObject* sender = nullptr);
  void PotentialPairings1Click(QObject* sender = nullptr);
  void PositionalNucleotideNumericalSummary1Click(QObject* sender = nullptr);

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  MutualInfoCommands() = default;
  MutualInfoCommands(const MutualInfoCommands&) = delete;
  MutualInfoCommands& operator=(const MutualInfoCommands&) = delete;
};

// An analysis under way in the window (mutual information, covariation, potential pairings),
// from its start to its end on the UI thread: both panes stay disabled and open, so the
// document cannot change or go, and the window keeps its place as the frame's active one.
class AnalysisRunning {
 public:
  AnalysisRunning(TAlignForm& w, const char* analysis);
  ~AnalysisRunning();
  AnalysisRunning(const AnalysisRunning&) = delete;
  AnalysisRunning& operator=(const AnalysisRunning&) = delete;

 private:
  TAlignForm& w_;
  QPointer<TAlignForm> partner_;
  QPointer<QWidget> focused_, parked_;  // the focus before, and where it waits meanwhile
};

}  // namespace alignform
