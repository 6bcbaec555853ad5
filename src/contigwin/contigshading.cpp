/*
 * Turns preferences and the residues of a contig's rows into grey shades, similarity codes and
 * mode flags that the row painters use. The loaders fill a ContigViewState from the ini file; the
 * two Compute functions then bring column statistics up to date, recalculate only when the
 * requested view differs from the remembered one, and pass the results on. Strength shades go to a
 * colour table shared between windows, while identity/similarity codes go to each painter. The
 * state therefore keeps its own copy of the shades, which ApplyViewMode puts back when the window
 * comes forward. Settings need loading before the first computation.
 */
#include "contigwin/contigshading.h"

#include "aligneditor/TColorTable.h"
#include "contig/contigdocument.h"
#include "contigwin/TSeqLabel2.h"
#include "platform/inifile.h"
#include "settings/prefkeys.h"

#include <algorithm>

namespace contigview {

namespace {
constexpr const char* kIni = "Velmora.ini";
// The contig window's own defaults for the two character sets.
constexpr settings::ReaderDefault kNucleotideChars{&settings::keys::NucleotideCharacters, "AGCT"};
constexpr settings::ReaderDefault kAminoChars{&settings::keys::AminoAcidCharacters, "ACDEFGHIKLMPQRSTVWY"};
constexpr settings::PrefKey kIdSimCutoff{settings::sections::PhrapContigEditor, "Id/Sim CutOff",
                                         settings::KeyType::Int, "50"};

// Painter lists may hold null slots, which are skipped here. ComputeColumnShading has its own loop
// with the same test because it also needs the slot's index.
void forEach(const std::vector<TSeqLabel2*>& painters, const auto& fn) {
  for (TSeqLabel2* p : painters)
    if (p) fn(*p);
}
}  // namespace

alignview::RowTexts rowTexts(const contig::ContigDocument& doc) {
  alignview::RowTexts rows(size_t(doc.rowCount()));
  for (int i = 0; i < doc.rowCount(); ++i) rows[size_t(i)] = {doc.row(i).sequence().view(), doc.row(i).seqType};
  return rows;
}

void LoadQualityShading(ContigViewState& s) {
  plat::IniFile ini(kIni);
  for (size_t n = 0; n < 10; ++n) {
    s.qualityLevels.thresholds[n] = settings::readInt(ini, settings::keys::LevelThreshold[n]);
    s.qualityLevels.colours[n] = settings::readColour(ini, settings::keys::LevelColour[n]);
    s.qualityLevels.fontColours[n] = settings::readColour(ini, settings::keys::LevelFontColour[n]);
  }
}

void LoadCalculationCharacters(ContigViewState& s) {
  plat::IniFile ini(kIni);
  s.nucleotideCalcChars = alignview::includedSet(settings::readString(ini, kNucleotideChars));
  s.aminoAcidCalcChars = alignview::includedSet(settings::readString(ini, kAminoChars));
  // The amino acid set is the first argument and the nucleotide set the second, the reverse of the
  // order in which they are read above.
  s.calc = alignview::IncludedChars::from(s.aminoAcidCalcChars, s.nucleotideCalcChars);
  // Cached counts were made with the former character sets, and the shading keys don't record
  // those sets, so both caches must go.
  invalidateShading(s);
}

bool LoadSimilarityMatrix(ContigViewState& s, const std::string& programDir) {
  plat::IniFile ini(kIni);
  s.similarityMatrixName = settings::readString(ini, settings::keys::ContigSimilarityMatrix);
  const bool ok = alignview::loadSimMatrix(programDir + "/tables", s.similarityMatrixName, s.matrix);
  // The identity/similarity key carries no matrix, so without this call codes scored with the
  // former matrix would be reused for an unchanged view. It runs after a failed load too, since
  // the scores have changed then as well.
  invalidateShading(s);
  return ok;
}

void loadPaintSettings(ContigViewState& s, const std::string& programDir) {
  LoadQualityShading(s);
  {
    plat::IniFile ini(kIni);
    s.highQualityThreshold = settings::readInt(ini, settings::keys::ShadeQualityAboveOrEqual);
    s.highQualityBackColor = settings::readColour(ini, settings::keys::AboveThresholdBackColour);
    s.highQualityFontColor = settings::readColour(ini, settings::keys::AboveThresholdFontColour);
    s.idSimCutoff = settings::readInt(ini, kIdSimCutoff);
  }
  LoadCalculationCharacters(s);
  LoadSimilarityMatrix(s, programDir);
}

WinColor ContrastColor(WinColor background) { return alignview::contrastColour(background); }

// Drops counts and keys but leaves the shades and codes in place; they are replaced at the next
// Compute call, so a repaint before that still shows the former ones.
void invalidateShading(ContigViewState& s) {
  s.strengthStats.invalidate();
  s.idSimStats.invalidate();
  s.strengthKey = s.idSimKey = {};
}

void ComputeStrengthShading(ContigViewState& s, TColorTable& table, int first, int n) {
  // With no document or no rows, the shared table keeps whatever shades it had.
  if (!s.doc || s.doc->rowCount() == 0) return;
  const alignview::RowTexts rows = rowTexts(*s.doc);
  s.strengthStats.sync(rows, s.calc);
  // Row count is part of the key, so adding or removing rows forces new shades. The two zeros fill
  // the top row and cutoff, which strength shading does not use.
  const ContigViewState::ShadingKey key{first, n, 0, int(rows.size()), 0};
  // A scroll position already shaded, over unchanged rows, needs no new shades.
  if (!(key == s.strengthKey) || s.strengthStats.blocksBuilt() == 0) {
    std::vector<int> levels;
    if (!alignview::strengthLevels(rows, s.strengthStats, first, std::min(n, colortab::kShadeColumns), levels,
                                   alignview::StrengthBase::AllRows))
      return;
    for (size_t k = 0; k < levels.size(); ++k) {
      // Each level becomes a neutral grey by repeating it in all three colour bytes, which also
      // makes byte order irrelevant. Level 64 gives 0x404040, and its inverse 191 gives 0xBFBFBF.
      const uint32_t g = uint32_t(levels[k]), inv = 255u - g;
      s.shades[k] = g | (g << 8) | (g << 16);
      s.inverseShades[k] = inv | (inv << 8) | (inv << 16);
    }
    s.strengthKey = key;
    ++s.shadingComputations;
  }
  // Copied even when nothing was recalculated, because the table may hold another window's shades.
  table.columnShades = s.shades;
  table.inverseColumnShades = s.inverseShades;
}

// The row count is cut to what can be shown: with 20 rows asked for, 12 painters, 10 document rows
// and topRow 8, it becomes 2. A topRow past the end gives 0 rather than a negative count. The
// function doesn't look at idSimShading, so calling it switches codes on for every painter.
void ComputeColumnShading(ContigViewState& s, int first, int n, int topRow, int rows,
                          const std::vector<TSeqLabel2*>& painters) {
  n = std::max(0, n);
  if (!s.doc) return;
  // Only rows with a painter are shaded: the pool bounds the rows on screen.
  rows = std::max(0, std::min({rows, int(painters.size()), s.doc->rowCount() - topRow}));
  const alignview::RowTexts texts = rowTexts(*s.doc);
  s.idSimStats.sync(texts, s.calc, alignview::nucleotideDocument(texts));
  // The cutoff is in the key, so changing it is enough to get new codes without calling
  // invalidateShading.
  const ContigViewState::ShadingKey key{first, n, topRow, rows, s.idSimCutoff};
  if (!(key == s.idSimKey) || s.idSimStats.blocksBuilt() == 0) {
    alignview::IdSimRequest req;
    req.first = first;
    req.columns = n;
    req.topRow = topRow;
    req.rows = rows;
    req.cutoff = s.idSimCutoff;
    req.countNonIncluded = false;  // the total counts included characters only
    req.shadeGaps = true;          // an included gap character is shaded like a base
    std::string ignored;
    alignview::idSimCodes(texts, s.idSimStats, s.calc, s.matrix, req, s.idSimCodes, ignored);
    s.idSimKey = key;
    ++s.shadingComputations;
  }
  for (size_t k = 0; k < painters.size(); ++k) {
    TSeqLabel2* p = painters[k];
    if (!p) continue;
    p->hasColumnShading = true;
    // Zeros come first so that painters below the last document row hold n blank codes instead of
    // those of a row they showed earlier.
    p->columnShading.assign(size_t(n), 0);
    if (int(k) < rows)
      std::copy_n(s.idSimCodes.begin() + std::ptrdiff_t(k * size_t(n)), n, p->columnShading.begin());
  }
}

// Phrap colouring wins if several flags are set. setViewMode leaves at most one set, so the order
// matters only for flags set elsewhere.
ViewMode viewMode(const ContigViewState& s) {
  if (s.phrapColoring) return ViewMode::Phrap;
  if (s.strengthInverseView) return ViewMode::StrengthInverse;
  if (s.strengthView) return ViewMode::Strength;
  if (s.inverseView) return ViewMode::Inverse;
  return ViewMode::Normal;
}

// Normal matches none of the comparisons and so clears all four flags. Only flags and background
// reach the table here; strength shades get there through ComputeStrengthShading or ApplyViewMode.
void setViewMode(ContigViewState& s, TColorTable& table, ViewMode mode, const std::vector<TSeqLabel2*>& painters) {
  s.inverseView = mode == ViewMode::Inverse;
  s.strengthView = mode == ViewMode::Strength;
  s.strengthInverseView = mode == ViewMode::StrengthInverse;
  s.phrapColoring = mode == ViewMode::Phrap;
  if (mode == ViewMode::Phrap && s.idSimShading) {
    s.idSimShading = false;
    forEach(painters, [](TSeqLabel2& p) { p.hasColumnShading = false; });
  }
  table.inverse = s.inverseView;
  table.strength = s.strengthView;
  table.strengthInverse = s.strengthInverseView;
  table.background = s.windowColor;
}

void ApplyViewMode(const ContigViewState& s, TColorTable& table, const std::vector<TSeqLabel2*>& painters) {
  table.inverse = s.inverseView;
  table.strength = s.strengthView;
  table.strengthInverse = s.strengthInverseView;
  table.background = s.windowColor;
  // Another window may have shaded the table since; this window's shades go back in.
  if (s.strengthView || s.strengthInverseView) {
    table.columnShades = s.shades;
    table.inverseColumnShades = s.inverseShades;
  }
  // Painters keep a pointer to the table, not a copy, so it must outlive their use of it.
  forEach(painters, [&](TSeqLabel2& p) { p.colorTable = &table; });
}

// Phrap colouring is left on here even when the result is true; the two modes exclude each other
// only once the caller has acted on that result.
bool toggleIdSimShading(ContigViewState& s, const std::vector<TSeqLabel2*>& painters) {
  s.idSimShading = !s.idSimShading;
  const bool on = s.idSimShading;
  forEach(painters, [on](TSeqLabel2& p) { p.hasColumnShading = on; });
  return on && s.phrapColoring;
}

std::vector<int> ToggleColor(contig::ContigDocument& doc) {
  std::vector<int> changed;
  for (int i = 0; i < doc.rowCount(); ++i) {
    auto& r = doc.row(i);
    if (!r.titleSelected) continue;
    // Each row flips its own flag, so a selection of coloured and plain rows swaps them rather
    // than becoming uniform.
    r.seqData.inColor = !r.seqData.inColor;
    changed.push_back(i);
  }
  return changed;
}

}  // namespace contigview
