#pragma once
// Comparing sequences in the alignment window: identity and similarity of two sequences, the
// identity-dot copy, pairwise alignment, the identity matrix and the consensus row
// (TAlignForm_compare.cpp); the work is done by analysis/pairwise, analysis/identitymatrix
// and analysis/consensus.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class TAlignForm;
namespace plat {
struct MenuDecl;
}

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class CompareCommands {
 public:
  static plat::MenuDecl pairwiseMenuDecl(TAlignForm* w);                // Sequence menu
  static std::vector<plat::MenuDecl> alignmentCompareItems(TAlignForm* w);  // Alignment menu
  void Calculateidentitysimilarityfortwosequences1Click(QObject* sender = nullptr);
  void Plotidentitiestofirstsequencewithadot1Click(QObject* sender = nullptr);
  void AligntwosequencesoptimalGLOBALalignment1Click(QObject* sender = nullptr);
  void Aligntwosequenceallowendstoslide1Click(QObject* sender = nullptr);
  // False (after telling the user) when the pair does not fit in the memory available.
  bool ComputePairAlignment(std::string_view a, std::string_view b, int residueClass, int match, int mismatch,
                            int gapInitiate, int gapExtend, bool global, std::string& alignedA, std::string& alignedB,
                            int64_t& score);
  void SequenceSimilarityMatrix1Click(QObject* sender = nullptr);
  void CreateConsensusSequence1Click(QObject* sender = nullptr);
  // Text windows of the main-frame subsystem, installed by the main frame.
  struct CompareHooks {
    // The summary: a text window with these lines, normal state, 400 x 350, no word wrap.
    std::function<void(const std::string& caption, const std::vector<std::string>& lines)> showSummary;
    // The identity matrix report: the saved file in a maximised text window, no word wrap.
    std::function<void(const std::string& caption, const std::string& path)> showReport;
  };
  static CompareHooks& compareHooks();

 private:
  double PairIdentity(std::string_view a, std::string_view b) const;
  double PairSimilarity(std::string_view a, std::string_view b) const;  // the shading matrix
  void ShowPairSummary(bool pairwise, bool global, const std::string& matrixName, double similarity, double identity,
                       const std::string& title2, const std::string& title1, int64_t score);
  void AlignSelectedPair(bool global);
  void ComputeIdentityMatrix();
  // The first two selected sequences of class below 2 in record order (false after the message).
  bool selectedPair(int& first, int& second);

  friend class ::TAlignForm;  // only the window makes its parts
  CompareCommands() = default;
  CompareCommands(const CompareCommands&) = delete;
  CompareCommands& operator=(const CompareCommands&) = delete;
};

}  // namespace alignform
