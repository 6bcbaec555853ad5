#pragma once
// The alignment window's commands that hand its sequences to other programs: ClustalW
// (TAlignForm_clustal.cpp), the Accessory menu's local BLAST search and database creation
// (TAlignForm_blast.cpp; the work is in blast/), and Export > "Rich Text with current
// shaded view settings", every sequence through a hidden graphic view whose library
// installs the hook (TAlignForm_richtext.cpp).
#include <functional>
#include <string>
#include <vector>

class AlignMainWindow;
class QObject;
class QWidget;
class TAlignForm;
namespace external {
struct FeedSet;
}
namespace plat {
struct MenuDecl;
}

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself. The sequences fed to ClustalW and
// the accessories (feedSet) are the window's own.
class LaunchCommands {
 public:
  // ClustalW (TAlignForm_clustal.cpp).
  void ClustalWMultiplealignment1Click(QObject* sender = nullptr);
  // The ClustalW command of a window: the options dialog, then `gather`'s sequences sent
  // under numbers, the result in a new alignment window in their order, and `restore`
  // putting back what they had: sentOf[r] is the sent sequence that result record r is
  // (-1: none, as the consensus row). contig: the contig window's wording.
  static void runClustalW(QWidget* owner, AlignMainWindow* mainWindow, const std::string& programDir, bool contig,
                          const std::function<external::FeedSet()>& gather,
                          const std::function<void(TAlignForm& result, const external::FeedSet& sent,
                                                   const std::vector<int>& sentOf)>& restore);

  // Local BLAST (TAlignForm_blast.cpp).
  plat::MenuDecl blastMenuDecl();
  void LocalBLAST1Click(QObject* sender = nullptr);
  void Createalocaldatabasefile1Click(QObject* sender = nullptr);
  void Createalocalnucleotidedatabasefile1Click(QObject* sender = nullptr);

  // Rich text (TAlignForm_richtext.cpp).
  void RichTextwithcurrentshadedviewsettingspreferences1Click(QObject* sender = nullptr);
  static std::function<void(TAlignForm& source)>& richTextHook();

 private:
  friend class ::TAlignForm;  // only the window makes its parts
  LaunchCommands() = default;
  LaunchCommands(const LaunchCommands&) = delete;
  LaunchCommands& operator=(const LaunchCommands&) = delete;
};

}  // namespace alignform
