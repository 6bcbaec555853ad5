// The work document's translation: nucleotide rows to protein and protein rows back,
// with the genetic code and codon preferences of the codon table file.
#include "contigimport/workdocument.h"

#include "analysis/translation.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

void TAlignForm2::RunTranslation(bool inPlace, int frame, bool toggle, bool fromSelection) {
  plat::guard([&] {
    if (selectedRows().empty()) {
      plat::showMessage("No sequence selected");
      return;
    }
    if (toggle) undoEnabled = false;
    // The hidden document asks nobody: without a table the command ends silently.
    const std::optional<analysis::CodonTable> table =
        analysis::LoadCodonTable(programDir, [] { return false; }, /*quiet=*/true);
    if (!table) return;
    // The frame report modes only wrote a report that nothing read: they change nothing.
    if (!inPlace) {
      UpdateAlignmentLength();
      return;
    }
    std::vector<analysis::TranslationInput> in(static_cast<size_t>(rowCount()));
    for (int i = 0; i < rowCount(); ++i) {
      const seqStruct& s = row(i);
      in[size_t(i)] = {s.data.residues.view(), s.data.savedResidues, s.data.residueClass == 1 ? 1 : 0, s.selected,
                       s.data.hasSelection,    s.data.selStart,     s.data.selEnd,
                       s.gapsLocked,           &s.data.residues,    &s.data.savedResidues};
    }
    analysis::TranslationArgs args;
    args.frame = frame;
    args.toggle = toggle;
    args.fromSelection = fromSelection;
    args.lowerCaseLetters = false;
    args.restore = analysis::GapRestore::SameChar;
    args.skipGapsLockedWhenPermanent = false;
    std::vector<analysis::TranslationChange> changes = analysis::runTranslation(*table, in, args);
    for (analysis::TranslationChange& c : changes) {
      if (!c.textChanged) continue;
      seqStruct& s = row(c.index);
      s.data.residues = std::move(c.residues);
      s.data.savedResidues = std::move(c.saved);
      s.data.residueClass = c.residueClass;
      s.typeText = c.typeText;
      if (c.moveSelection) SetResidueSelection(c.index, c.newSelStart - 1, c.newSelEnd - 1, 0);
    }
    UpdateAlignmentLength();
  });
}
