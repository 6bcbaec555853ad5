#pragma once
// Reading frames in the alignment window: the six-frame translation listings and Find next
// ORF (TAlignForm_readingframes.cpp); the scans are analysis/sixframe and model/orfsearch.
// Their menu items: TAlignForm_menus.cpp.

class QObject;
class TAlignForm;

namespace alignform {

// A part of TAlignForm: the window derives from it, so the menus, the contig window and
// the tests name these commands on the window itself.
class ReadingFrameCommands {
 public:
  void Sixframetranslation1Click(QObject* sender = nullptr);
  void UnsortedSixFrameTranslation1Click(QObject* sender = nullptr);
  void FindnextORF1Click(QObject* sender = nullptr);
  void FindNextORF();

 private:
  void sixFrameTranslation(bool sorted);
  void showOrf(int row, int first, int last);

  friend class ::TAlignForm;  // only the window makes its parts
  ReadingFrameCommands() = default;
  ReadingFrameCommands(const ReadingFrameCommands&) = delete;
  ReadingFrameCommands& operator=(const ReadingFrameCommands&) = delete;
};

}  // namespace alignform
