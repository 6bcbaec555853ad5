/*
 * Lists the program's setting keys and reads and writes their values through an ini file. A key
 * carries its section, name, type and default, the default always as text, which the integer
 * readers parse when they need a number. Some readers use a different default for the same entry;
 * a ReaderDefault points to the key and brings its own text. Paths and dialog settings get extra
 * steps, because a missing entry or a vanished folder needs a usable answer.
 */
#include "settings/prefkeys.h"

#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace settings {

namespace {

using namespace keys;

// Array settings such as LevelThreshold are listed element by element, because each element is a
// key of its own with its own ini entry.
constexpr PrefKey kPreferenceKeys[] = {
    // phrap contig editor
    RelativeTraceDirectory, RelativePhdFileDirectory, DirectionTestLength, GapInitiationPenalty,
    GapExtensionPenalty, MatchScore, MismatchPenalty,
    LevelThreshold[0], LevelThreshold[1], LevelThreshold[2], LevelThreshold[3], LevelThreshold[4],
    LevelThreshold[5], LevelThreshold[6], LevelThreshold[7], LevelThreshold[8], LevelThreshold[9],
    LevelColour[0], LevelColour[1], LevelColour[2], LevelColour[3], LevelColour[4],
    LevelColour[5], LevelColour[6], LevelColour[7], LevelColour[8], LevelColour[9],
    LevelFontColour[0], LevelFontColour[1], LevelFontColour[2], LevelFontColour[3], LevelFontColour[4],
    LevelFontColour[5], LevelFontColour[6], LevelFontColour[7], LevelFontColour[8], LevelFontColour[9],
    ShadeQualityAboveOrEqual, AboveThresholdBackColour, AboveThresholdFontColour, UndoLevels,
    AutoSyncTraceScrolling, SynchronizationPoint, AutoOpenCloseTraces, DefaultNumberOfTraces,
    DefaultTraceHeight, AutoConvertEdits, ConvertEditsToQuality, TraceNumberingMode,
    ContigConsensusThreshold, ContigNonConsensusCharacter, DefaultGlobalContigSpacing, ShowAbiBaseCalls,
    ShowPhredBaseCalls, ShowContigOnTraces, ShowTitleBarOnTraces, ShowQualityBarsOnTraces,
    LowQualityScanning, LowQualityScanningNonMatches, LowQualityScanWindow, LowQualityScanThreshold,
    LowQualityScanWindowNonMatches, LowQualityScanThresholdNonMatches, LowQualityNumberOfBases,
    LowQualityNumberOfBasesNonMatches, StandardEdgeToIgnore, AutoAdjustSpeedUp, AutoChooseSpeedUp,
    CountGapsForConsensus, IncludeGapsInContigConsensus, NexusConvertTerminalGaps, NexusSaveConsensus,
    NexusSaveStandard, NexusSaveSingleSequences, NexusTitlesInSingleQuotes, NexusIncludeGeneticCode,
    UsePrimerNamingConvention, NamingConventionLeft, NamingConventionRight,
    // Mutual Information
    MiSaveTable, MiMxy, MiFullTable, MiHalfTable, MiR1, MiR2, MiMxyHxWhenXIsY, MiMxyZeroWhenXIsY,
    MiPcFile, MiMacFile, MiPbest, MiPbestMxy, MiPbestR1, MiPbestR2, MiPbestNumber, MiNbest,
    MiNbestMxy, MiNbestR1, MiNbestR2, MiNbestNumber, MiLinkToApp, MiAppPath, MiOpenInMatrixPlotter,
    MiAlignmentNumbering, MiMaskNumbering, MiNbestByPosition, MiNbestAllData, MiPbestByPosition,
    MiPbestAllData,
    // Covariation
    CovList, CovShowNucleotides, CovPositionsOnly, CovTable, CovAlignmentNumbering, CovMaskNumbering,
    CovShowInvariant, CovListAlignmentNumbering, CovListMaskNumbering, CovPcFileFormat,
    CovMacintoshFileFormat,
    // Potential Pairings
    PpAU, PpGC, PpGU, PpGapGap, PpCU, PpCA, PpGA, PpAA, PpGG, PpCC, PpUU, PpAGap, PpCGap, PpGGap,
    PpUGap, PpAlignmentNumbering, PpMaskNumbering, PpList, PpAllowedMismatches, PpTable,
    PpTableIntegers, PpTableFrequencies, PpShowNucleotides, PpPositionsOnly, PpPcFileFormat,
    PpMacFileFormat, PpInvariantFiltering,
    // ORF searching, Translation
    OrfStartCodon, OrfMinimumSize, OrfStopCodons, ThreeLetterCodes, OneLetterCodes,
    ShowSelectedNucleicAcidOnly, ShowEntireNucleicAcid, ShowCodonUsage,
    // Consensus Sequence
    ConsensusThreshold, ConsensusNonConsensusCharacter, ConsensusIncludeGaps,
    // Pairwise Alignment
    AminoGapInitiatePenalty, AminoGapExtendPenalty, NucleotideGapInitiatePenalty,
    NucleotideGapExtendPenalty, NucleotideMatchScore, NucleotideMismatchPenalty,
    // General, General Defaults, RNA Base Pairs
    VerifyRevertToSaved, NucleotideCharacters, AminoAcidCharacters, CountNonIncludedResidues,
    TempDirectory, BlastDatabaseDirectory, RnaWatsonCrick, RnaWobble, RnaMismatch, RnaUnknownOrGap,
    RnaSingleStranded,
    // Preferences
    CurrentPage,
};
// Adding or removing a key stops the build until this count is changed too. It checks the number
// only: a key listed twice in place of another would pass.
static_assert(std::size(kPreferenceKeys) == 175);

// Kept apart from the preference list, so code walking preferenceKeys() does not meet the recent
// files, dialog state, browser or codon table.
constexpr PrefKey kOtherKeys[] = {
    RecentFile[0], RecentFile[1], RecentFile[2], RecentFile[3], OpenFileFilter, OpenFileDirectory,
    SaveFileFilter, SaveFileDirectory, DefaultBrowser, CodonTable,
};

constexpr ReaderDefault kReaderDefaults[] = {
    readerDefaults::AddAceContigsDirectionTestLength, readerDefaults::TraceReviewAutoSync,
    readerDefaults::TraceReviewAutoOpen, readerDefaults::ContigAlignerAutoChoose,
    readerDefaults::AlignmentNucleotideCharacters, readerDefaults::AlignmentAminoAcidCharacters,
    readerDefaults::MainFrameTempDirectory, readerDefaults::MainFrameDatabaseDirectory,
};

// Passes 0 as the fallback for a default text that is not a number.
int intOf(std::string_view text) { return plat::strToIntDef(text, 0); }

}  // namespace

// The spans point into constant arrays that live as long as the program, so callers may keep them
// but cannot change the entries.
std::span<const PrefKey> preferenceKeys() { return kPreferenceKeys; }
std::span<const PrefKey> otherKeys() { return kOtherKeys; }
std::span<const ReaderDefault> readerDefaultList() { return kReaderDefaults; }

// A key based on the program folder holds a relative default: an empty one means the folder
// itself, any other is joined to it. The folder is a parameter, so the result can be worked out
// for any directory.
std::string defaultText(const PrefKey& k, std::string_view programDir) {
  if (k.base == DefaultBase::ProgramFolder) return k.def.empty() ? std::string(programDir) : plat::joinPath(programDir, k.def);
  return std::string(k.def);
}

int defaultInt(const PrefKey& k) { return intOf(k.def); }

int readInt(const plat::IniFile& ini, const PrefKey& k) {
  return ini.readInteger(k.section, k.key, defaultInt(k));
}

// Reads through the integer path, so a stored 2 or -1 counts as true, not just 1.
bool readBool(const plat::IniFile& ini, const PrefKey& k) { return readInt(ini, k) != 0; }

std::uint32_t readColour(const plat::IniFile& ini, const PrefKey& k) {
  // Clamping comes before the unsigned cast; otherwise a stored -1 would become 0xFFFFFFFF. Here
  // it becomes 0, and 0x1000000 becomes 0xFFFFFF.
  return std::uint32_t(std::clamp(readInt(ini, k), 0, 0xFFFFFF));
}

std::string readString(const plat::IniFile& ini, const PrefKey& k) {
  // The default must be resolved here, since k.def alone would be only the part below the program
  // folder. A stored text is not joined to anything.
  if (k.base == DefaultBase::ProgramFolder) return ini.readString(k.section, k.key, defaultText(k, plat::programFolder()));
  return ini.readString(k.section, k.key, k.def);
}

// Tries the stored folder, then the folder of the most recent file, then HOME, and finally "/", so
// the result is never empty.
std::string dialogFolder(const plat::IniFile& ini, const PrefKey& folderKey) {
  // Read with an empty default instead of through readString, so that an unset entry moves on to
  // the recent file and the key's own default plays no part.
  const std::string stored = ini.readString(folderKey.section, folderKey.key, "");
  if (!stored.empty() && plat::folderExists(stored)) return stored;
  const std::string last = readString(ini, keys::RecentFile[0]);
  // Tests the folder, not the file, so a recent file that has since been deleted or renamed still
  // leads to its directory.
  if (!last.empty() && plat::folderExists(plat::folderOf(last))) return plat::folderOf(last);
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

int openDialogFilter(const plat::IniFile& ini) {
  // A missing entry gives 0 whatever default the key carries; readInt would return that default
  // instead.
  if (!ini.valueExists(keys::OpenFileFilter.section, keys::OpenFileFilter.key)) return 0;
  return readInt(ini, keys::OpenFileFilter);
}

// Uses r.def and not r.key->def. The same missing entry can therefore read differently here than
// through the PrefKey overload, while a stored value is the same for both.
int readInt(const plat::IniFile& ini, const ReaderDefault& r) {
  return ini.readInteger(r.key->section, r.key->key, intOf(r.def));
}

bool readBool(const plat::IniFile& ini, const ReaderDefault& r) { return readInt(ini, r) != 0; }

std::string readString(const plat::IniFile& ini, const ReaderDefault& r) {
  return ini.readString(r.key->section, r.key->key, r.def);
}

bool write(plat::IniFile& ini, const PrefKey& k, bool v) { return ini.writeBool(k.section, k.key, v); }

bool write(plat::IniFile& ini, const PrefKey& k, int v) {
  // The key's type decides the stored form, not the argument's: 5 written to a Bool key is stored
  // as true.
  if (k.type == KeyType::Bool) return ini.writeBool(k.section, k.key, v != 0);
  return ini.writeInteger(k.section, k.key, v);
}

// Chosen for unsigned arguments; a plain int goes to the overload above. The colour is stored as
// decimal text, so 0xFF8000 becomes "16744448", which readColour can read back as an integer.
bool write(plat::IniFile& ini, const PrefKey& k, std::uint32_t colour) {
  if (k.type == KeyType::Bool) return ini.writeBool(k.section, k.key, colour != 0);
  return ini.writeString(k.section, k.key, std::to_string(colour));
}

bool write(plat::IniFile& ini, const PrefKey& k, std::string_view v) { return ini.writeString(k.section, k.key, v); }
bool write(plat::IniFile& ini, const PrefKey& k, const std::string& v) { return ini.writeString(k.section, k.key, v); }
// Without this overload a string literal would pick the bool one, because C++ prefers the built-in
// pointer-to-bool conversion to building a string_view. A null pointer is written as an empty
// text, since a string_view must not be built from null.
bool write(plat::IniFile& ini, const PrefKey& k, const char* v) {
  return ini.writeString(k.section, k.key, std::string_view(v ? v : ""));
}

// Returns the stored name unchecked; similarityMatrixFile applies the name rules when it looks for
// the file.
std::string readSimilarityMatrixName(const plat::IniFile& ini) {
  return ini.readString("View Default", "Similarity Matrix", "Blosum62");
}

// Accepts a bare file name only: no separators, no colon and no two dots in a row. "Blosum62" and
// "my.mat" pass, while "a/b" and "a..b" do not.
bool matrixNameAllowed(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  return true;
}

std::string similarityMatrixFile(const std::string& tablesDir, std::string_view name) {
  // A refused name gives an empty path before the folder is searched. Otherwise the search ignores
  // case, so the stored name need not match the file's capitals.
  if (!matrixNameAllowed(name)) return {};
  return plat::findFileNoCase(plat::joinPath(tablesDir, std::string(name)));
}

}  // namespace settings
