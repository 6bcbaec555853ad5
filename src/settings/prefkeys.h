#pragma once
// Folder src/settings: the settings file keys and defaults.
// The keys of Velmora.ini with their types and defaults, in one table that every reader
// and writer uses, so that no default is spelled twice. Section and key texts are the
// file's own, misspellings and blanks included: old settings files must keep working.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {
class IniFile;
}

namespace settings {

enum class KeyType : std::uint8_t { Bool, Int, Colour, String };

// Literal: `def` is the default as it stands. ProgramFolder: the default is the program
// folder joined with `def` (which may be empty), so it follows wherever the program lives.
enum class DefaultBase : std::uint8_t { Literal, ProgramFolder };

struct PrefKey {
  std::string_view section;
  std::string_view key;
  KeyType type;
  std::string_view def;  // as the Preferences dialog defaults it; colours in decimal
  DefaultBase base = DefaultBase::Literal;
};

// A window that reads a key with a default of its own.
struct ReaderDefault {
  const PrefKey* key;
  std::string_view def;
};

namespace sections {
inline constexpr std::string_view PhrapContigEditor = "phrap contig editor";
inline constexpr std::string_view MutualInformation = "Mutual Information";
inline constexpr std::string_view Covariation = "Covariation";
inline constexpr std::string_view PotentialPairings = "Potential Pairings";
inline constexpr std::string_view OrfSearching = "ORF searching";
inline constexpr std::string_view Translation = "Translation";
inline constexpr std::string_view ConsensusSequence = "Consensus Sequence";
inline constexpr std::string_view PairwiseAlignment = "Pairwise Alignment";
inline constexpr std::string_view General = "General";
inline constexpr std::string_view GeneralDefaults = "General Defaults";
inline constexpr std::string_view RnaBasePairs = "RNA Base Pairs";
inline constexpr std::string_view Preferences = "Preferences";
inline constexpr std::string_view Www = "WWW";
inline constexpr std::string_view CodonTable = "Codon Table";
}  // namespace sections

namespace keys {
using enum KeyType;

// ---- "phrap contig editor" ----
inline constexpr std::string_view P = sections::PhrapContigEditor;
inline constexpr PrefKey RelativeTraceDirectory{P, "relative trace directory", String, "Traces"};
inline constexpr PrefKey RelativePhdFileDirectory{P, "relative phd file directory", String, "phd_Dir"};
inline constexpr PrefKey DirectionTestLength{P, "length of subsequence to test for directional orientation", Int, "150"};
// The four alignment scores are kept as texts.
inline constexpr PrefKey GapInitiationPenalty{P, "gap initiation penalty", String, "12"};
inline constexpr PrefKey GapExtensionPenalty{P, "gap extension penalty", String, "6"};
inline constexpr PrefKey MatchScore{P, "match score", String, "1"};
inline constexpr PrefKey MismatchPenalty{P, "mismatch penalty", String, "1"};
// The contig window's own protein matrix, a file of the tables folder (see matrixNameAllowed).
inline constexpr PrefKey ContigSimilarityMatrix{P, "Similarity Matrix", String, "Blosum62"};
// Quality shading levels: index 0 is level 1 ("threshhold 1", "color 1", "font color 1").
inline constexpr PrefKey LevelThreshold[10] = {
    {P, "threshhold 1", Int, "0"}, {P, "threshhold 2", Int, "0"}, {P, "threshhold 3", Int, "0"},
    {P, "threshhold 4", Int, "0"}, {P, "threshhold 5", Int, "0"}, {P, "threshhold 6", Int, "0"},
    {P, "threshhold 7", Int, "0"}, {P, "threshhold 8", Int, "0"}, {P, "threshhold 9", Int, "0"},
    {P, "threshhold 10", Int, "0"}};
inline constexpr PrefKey LevelColour[10] = {
    {P, "color 1", Colour, "16777215"}, {P, "color 2", Colour, "16777215"}, {P, "color 3", Colour, "16777215"},
    {P, "color 4", Colour, "16777215"}, {P, "color 5", Colour, "16777215"}, {P, "color 6", Colour, "16777215"},
    {P, "color 7", Colour, "16777215"}, {P, "color 8", Colour, "16777215"}, {P, "color 9", Colour, "16777215"},
    {P, "color 10", Colour, "16777215"}};
inline constexpr PrefKey LevelFontColour[10] = {
    {P, "font color 1", Colour, "0"}, {P, "font color 2", Colour, "0"}, {P, "font color 3", Colour, "0"},
    {P, "font color 4", Colour, "0"}, {P, "font color 5", Colour, "0"}, {P, "font color 6", Colour, "0"},
    {P, "font color 7", Colour, "0"}, {P, "font color 8", Colour, "0"}, {P, "font color 9", Colour, "0"},
    {P, "font color 10", Colour, "0"}};
inline constexpr PrefKey ShadeQualityAboveOrEqual{P, "shade phrap quality above or equal to", Int, "99"};
inline constexpr PrefKey AboveThresholdBackColour{P, "above threshhold back color", Colour, "16777215"};
inline constexpr PrefKey AboveThresholdFontColour{P, "above threshhold font color", Colour, "0"};
inline constexpr PrefKey UndoLevels{P, "number of undo levels", Int, "4"};
inline constexpr PrefKey AutoSyncTraceScrolling{P, "auto-synchronize trace scrolling", Bool, "1"};
inline constexpr PrefKey SynchronizationPoint{P, "synchronization point", Int, "10"};
inline constexpr PrefKey AutoOpenCloseTraces{P, "auto open and close traces", Bool, "1"};
inline constexpr PrefKey DefaultNumberOfTraces{P, "default number of traces", Int, "1"};
inline constexpr PrefKey DefaultTraceHeight{P, "default trace height (pixels)", Int, "200"};
inline constexpr PrefKey AutoConvertEdits{P, "auto convert edits", Bool, "1"};
inline constexpr PrefKey ConvertEditsToQuality{P, "convert edits to quality of", Int, "99"};
inline constexpr PrefKey TraceNumberingMode{P, "trace numbering mode", Int, "1"};  // 1 ABI .. 4 alignment
// Stored as typed; the contig window reads it as an integer (readInt gives 60 for bad text).
inline constexpr PrefKey ContigConsensusThreshold{P, "threshhold for contig consensus", String, "60"};
inline constexpr PrefKey ContigNonConsensusCharacter{P, "non-consensus phrap character", String, " "};
inline constexpr PrefKey DefaultGlobalContigSpacing{P, "default global contig spacing", Int, "11"};
inline constexpr PrefKey ShowAbiBaseCalls{P, "show ABI base calls on traces", Bool, "1"};
inline constexpr PrefKey ShowPhredBaseCalls{P, "show phred base calls on traces", Bool, "1"};
inline constexpr PrefKey ShowContigOnTraces{P, "show contig on traces", Bool, "1"};
inline constexpr PrefKey ShowTitleBarOnTraces{P, "show title bar on traces", Bool, "1"};
inline constexpr PrefKey ShowQualityBarsOnTraces{P, "show quality bars on traces", Bool, "1"};
inline constexpr PrefKey LowQualityScanning{P, "low quality scanning", Bool, "1"};
inline constexpr PrefKey LowQualityScanningNonMatches{P, "low quality scanning for non-matches to consensus", Bool, "1"};
inline constexpr PrefKey LowQualityScanWindow{P, "Low Quality Scan Window", Int, "10"};
inline constexpr PrefKey LowQualityScanThreshold{P, "Low Quality Scan Thresshold", Int, "20"};
inline constexpr PrefKey LowQualityScanWindowNonMatches{P, "Low Quality Scan Window for non-matches to consensus", Int, "10"};
inline constexpr PrefKey LowQualityScanThresholdNonMatches{P, "Low Quality Scan Thresshold for non-matches to consensus", Int, "20"};
inline constexpr PrefKey LowQualityNumberOfBases{P, "Low Quality Threshhold Number of Bases", Int, "7"};
inline constexpr PrefKey LowQualityNumberOfBasesNonMatches{P, "Low Quality Threshhold Number of Bases for non-matches to consensus", Int, "7"};
inline constexpr PrefKey StandardEdgeToIgnore{P, "Edge of triangular matrix area to ignore for standard", Int, "0"};
inline constexpr PrefKey AutoAdjustSpeedUp{P, "auto-adjust alignment speed-up parameter", Bool, "1"};
inline constexpr PrefKey AutoChooseSpeedUp{P, "auto-choose alignment speed-up parameter", Bool, "0"};
inline constexpr PrefKey CountGapsForConsensus{P, "count gaps for consensus", Bool, "0"};
inline constexpr PrefKey IncludeGapsInContigConsensus{P, "include gaps in the consensus", Bool, "0"};
inline constexpr PrefKey NexusConvertTerminalGaps{P, "Convert terminal gaps in nexus output", Bool, "1"};
inline constexpr PrefKey NexusSaveConsensus{P, "Save consensus in nexus output", Bool, "0"};
inline constexpr PrefKey NexusSaveStandard{P, "Save standard in nexus output", Bool, "0"};
inline constexpr PrefKey NexusSaveSingleSequences{P, "Save single sequences in nexus output", Bool, "0"};
inline constexpr PrefKey NexusTitlesInSingleQuotes{P, "Put titles in single quotes in nexus output", Bool, "0"};
inline constexpr PrefKey NexusIncludeGeneticCode{P, "Include genetic code in nexus output", Bool, "0"};
inline constexpr PrefKey UsePrimerNamingConvention{P, "Use a primer naming convention", Bool, "0"};
inline constexpr PrefKey NamingConventionLeft{P, "Left side of naming convention", String, "-"};
inline constexpr PrefKey NamingConventionRight{P, "Right side of naming convention", String, "_"};

// ---- "Mutual Information" ----
inline constexpr std::string_view MI = sections::MutualInformation;
inline constexpr PrefKey MiSaveTable{MI, "Save Table", Bool, "1"};
inline constexpr PrefKey MiMxy{MI, "Mxy", Bool, "1"};
inline constexpr PrefKey MiFullTable{MI, "Full Table", Bool, "1"};
inline constexpr PrefKey MiHalfTable{MI, "Half Table", Bool, "0"};
inline constexpr PrefKey MiR1{MI, "R1", Bool, "0"};
inline constexpr PrefKey MiR2{MI, "R2", Bool, "0"};
inline constexpr PrefKey MiMxyHxWhenXIsY{MI, "Set Mxy to Hx when X is Y", Bool, "1"};
inline constexpr PrefKey MiMxyZeroWhenXIsY{MI, "Set Mxy to zero when X is Y", Bool, "0"};
inline constexpr PrefKey MiPcFile{MI, "PC File", Bool, "1"};
inline constexpr PrefKey MiMacFile{MI, "Mac File", Bool, "0"};
inline constexpr PrefKey MiPbest{MI, "Pbest", Bool, "0"};
inline constexpr PrefKey MiPbestMxy{MI, "Pbest Mxy", Bool, "1"};
inline constexpr PrefKey MiPbestR1{MI, "Pbest R1", Bool, "0"};
inline constexpr PrefKey MiPbestR2{MI, "Pbest R2", Bool, "0"};
inline constexpr PrefKey MiPbestNumber{MI, "Pbest number", Int, "95"};  // scroll position; 100 - it is the percentage
inline constexpr PrefKey MiNbest{MI, "Nbest", Bool, "0"};
inline constexpr PrefKey MiNbestMxy{MI, "Nbest Mxy", Bool, "1"};
inline constexpr PrefKey MiNbestR1{MI, "Nbest R1", Bool, "0"};
inline constexpr PrefKey MiNbestR2{MI, "Nbest R2", Bool, "0"};
inline constexpr PrefKey MiNbestNumber{MI, "Nbest number", Int, "90"};  // scroll position
inline constexpr PrefKey MiLinkToApp{MI, "Link To App", Bool, "0"};
inline constexpr PrefKey MiAppPath{MI, "App Path", String, "0"};
inline constexpr PrefKey MiOpenInMatrixPlotter{MI, "Open in matrix plotter", Bool, "0"};
inline constexpr PrefKey MiAlignmentNumbering{MI, "Alignment Numbering", Bool, "1"};
inline constexpr PrefKey MiMaskNumbering{MI, "Mask Numbering", Bool, "0"};
inline constexpr PrefKey MiNbestByPosition{MI, "Nbest By Position", Bool, "1"};
inline constexpr PrefKey MiNbestAllData{MI, "Nbest All Data", Bool, "0"};
inline constexpr PrefKey MiPbestByPosition{MI, "Pbest By Position", Bool, "1"};
inline constexpr PrefKey MiPbestAllData{MI, "Pbest All Data", Bool, "0"};

// ---- "Covariation" ----
inline constexpr std::string_view CV = sections::Covariation;
inline constexpr PrefKey CovList{CV, "List", Bool, "1"};
inline constexpr PrefKey CovShowNucleotides{CV, "Show Nucleotides", Bool, "1"};
inline constexpr PrefKey CovPositionsOnly{CV, "Positions Only", Bool, "0"};
inline constexpr PrefKey CovTable{CV, "Table", Bool, "0"};
inline constexpr PrefKey CovAlignmentNumbering{CV, "Alignment Numbering", Bool, "1"};
inline constexpr PrefKey CovMaskNumbering{CV, "Mask Numbering", Bool, "0"};
inline constexpr PrefKey CovShowInvariant{CV, "Show Invariant", Bool, "0"};
inline constexpr PrefKey CovListAlignmentNumbering{CV, "List Alignment Numbering", Bool, "1"};
inline constexpr PrefKey CovListMaskNumbering{CV, "List Mask Numbering", Bool, "0"};
inline constexpr PrefKey CovPcFileFormat{CV, "PC File Format", Bool, "1"};
inline constexpr PrefKey CovMacintoshFileFormat{CV, "Macintosh File Format", Bool, "0"};

// ---- "Potential Pairings" ----
inline constexpr std::string_view PP = sections::PotentialPairings;
inline constexpr PrefKey PpAU{PP, "A-U pairs", Bool, "1"};
inline constexpr PrefKey PpGC{PP, "G-C pairs", Bool, "1"};
inline constexpr PrefKey PpGU{PP, "G-U pairs", Bool, "1"};
inline constexpr PrefKey PpGapGap{PP, "gap-gap pairs", Bool, "1"};
inline constexpr PrefKey PpCU{PP, "C-U pairs", Bool, "0"};
inline constexpr PrefKey PpCA{PP, "C-A pairs", Bool, "0"};
inline constexpr PrefKey PpGA{PP, "G-A pairs", Bool, "0"};
inline constexpr PrefKey PpAA{PP, "A-A pairs", Bool, "0"};
inline constexpr PrefKey PpGG{PP, "G-G pairs", Bool, "0"};
inline constexpr PrefKey PpCC{PP, "C-C pairs", Bool, "0"};
inline constexpr PrefKey PpUU{PP, "U-U pairs", Bool, "0"};
inline constexpr PrefKey PpAGap{PP, "A-gap pairs", Bool, "0"};
inline constexpr PrefKey PpCGap{PP, "C-gap pairs", Bool, "0"};
inline constexpr PrefKey PpGGap{PP, "G-gap pairs", Bool, "0"};
inline constexpr PrefKey PpUGap{PP, "U-gap pairs", Bool, "0"};
inline constexpr PrefKey PpAlignmentNumbering{PP, "Alignment Numbering", Bool, "1"};
inline constexpr PrefKey PpMaskNumbering{PP, "Mask Numbering", Bool, "0"};
inline constexpr PrefKey PpList{PP, "List", Bool, "1"};
inline constexpr PrefKey PpAllowedMismatches{PP, "Allowed Mismatches", Int, "1"};
inline constexpr PrefKey PpTable{PP, "Table", Bool, "0"};
inline constexpr PrefKey PpTableIntegers{PP, "Table Integers", Bool, "0"};
inline constexpr PrefKey PpTableFrequencies{PP, "Table Frequencies", Bool, "1"};
inline constexpr PrefKey PpShowNucleotides{PP, "Show Nucleotides", Bool, "1"};
inline constexpr PrefKey PpPositionsOnly{PP, "Positions Only", Bool, "0"};
inline constexpr PrefKey PpPcFileFormat{PP, "PC File Format", Bool, "1"};
inline constexpr PrefKey PpMacFileFormat{PP, "Mac File Format", Bool, "0"};
inline constexpr PrefKey PpInvariantFiltering{PP, "Invariant Filtering", Bool, "0"};

// ---- "ORF searching" and "Translation" ----
inline constexpr PrefKey OrfStartCodon{sections::OrfSearching, "start codon", String, "ATG"};
inline constexpr PrefKey OrfMinimumSize{sections::OrfSearching, "minimum ORF size", Int, "50"};
inline constexpr PrefKey OrfStopCodons{sections::OrfSearching, "stop codons", String, "UGA;UAA;UAG"};
inline constexpr PrefKey ThreeLetterCodes{sections::Translation, "three letter codes", Bool, "1"};
inline constexpr PrefKey OneLetterCodes{sections::Translation, "one letter codes", Bool, "0"};
inline constexpr PrefKey ShowSelectedNucleicAcidOnly{sections::Translation, "show selected nucleic acid only", Bool, "0"};
inline constexpr PrefKey ShowEntireNucleicAcid{sections::Translation, "show entire nucleic acid sequence", Bool, "1"};
inline constexpr PrefKey ShowCodonUsage{sections::Translation, "show codon usage", Bool, "1"};

// ---- "Consensus Sequence" (alignments; contigs use the phrap keys) ----
// Scroll position: the threshold is 100 - value percent.
inline constexpr PrefKey ConsensusThreshold{sections::ConsensusSequence, "threshhold", Int, "40"};
inline constexpr PrefKey ConsensusNonConsensusCharacter{sections::ConsensusSequence, "non consensus character", String, " "};
inline constexpr PrefKey ConsensusIncludeGaps{sections::ConsensusSequence, "include gaps", Bool, "1"};

// ---- "Pairwise Alignment" ----
inline constexpr std::string_view PA = sections::PairwiseAlignment;
inline constexpr PrefKey AminoGapInitiatePenalty{PA, "amino acid gap initiate penalty", Int, "8"};
inline constexpr PrefKey AminoGapExtendPenalty{PA, "amino acid gap extend penalty", Int, "2"};
inline constexpr PrefKey NucleotideGapInitiatePenalty{PA, "nucleotide gap initiate penalty", Int, "3"};
inline constexpr PrefKey NucleotideGapExtendPenalty{PA, "nucleotide gap extend penalty", Int, "1"};
inline constexpr PrefKey NucleotideMatchScore{PA, "nucleotide match score", Int, "2"};
inline constexpr PrefKey NucleotideMismatchPenalty{PA, "nucleotide mismatch penalty", Int, "1"};

// ---- "General", "General Defaults", "RNA Base Pairs" ----
inline constexpr PrefKey VerifyRevertToSaved{sections::General, "Verify revert to saved", Bool, "0"};
inline constexpr PrefKey NucleotideCharacters{sections::General, "Nucleotide characters included in calculations", String, "AGCT"};
inline constexpr PrefKey AminoAcidCharacters{sections::General, "Amino acid characters included in calculations", String, "ACDEFGHIKLMNPQRSTVWY"};
inline constexpr PrefKey CountNonIncludedResidues{sections::General, "Count non-included residues as positions", Bool, "1"};
inline constexpr PrefKey TempDirectory{sections::GeneralDefaults, "temp directory", String, "\\Temp", DefaultBase::ProgramFolder};
inline constexpr PrefKey BlastDatabaseDirectory{sections::GeneralDefaults, "BLAST database directory", String, "\\database", DefaultBase::ProgramFolder};
inline constexpr PrefKey RnaWatsonCrick{sections::RnaBasePairs, "Watson-Crick", Colour, "32768"};
inline constexpr PrefKey RnaWobble{sections::RnaBasePairs, "Wobble", Colour, "65535"};
inline constexpr PrefKey RnaMismatch{sections::RnaBasePairs, "Mismatch", Colour, "255"};
inline constexpr PrefKey RnaUnknownOrGap{sections::RnaBasePairs, "involving unknown characters or gaps", Colour, "0"};
inline constexpr PrefKey RnaSingleStranded{sections::RnaBasePairs, "single stranded", Colour, "0"};

// ---- "Preferences" ----
inline constexpr PrefKey CurrentPage{sections::Preferences, "Current Page", Int, "0"};

// ---- Other keys of the file, outside the Preferences dialog ----
inline constexpr PrefKey RecentFile[4] = {
    {sections::GeneralDefaults, "Recent File 0", String, ""},
    {sections::GeneralDefaults, "Recent File 1", String, ""},
    {sections::GeneralDefaults, "Recent File 2", String, ""},
    {sections::GeneralDefaults, "Recent File 3", String, ""}};
inline constexpr PrefKey OpenFileFilter{sections::GeneralDefaults, "Open File Filter", Int, "1"};
inline constexpr PrefKey OpenFileDirectory{sections::GeneralDefaults, "Open File Directory", String, "", DefaultBase::ProgramFolder};
inline constexpr PrefKey SaveFileFilter{sections::GeneralDefaults, "Save File Filter", Int, "1"};
inline constexpr PrefKey SaveFileDirectory{sections::GeneralDefaults, "Save File Directory", String, "", DefaultBase::ProgramFolder};
// Full path of the browser; "none" until one is chosen.
inline constexpr PrefKey DefaultBrowser{sections::Www, "Default Browser", String, "none"};
inline constexpr PrefKey CodonTable{sections::CodonTable, "Codon Table", String, "\\tables\\codon.tab", DefaultBase::ProgramFolder};

}  // namespace keys

// Defaults of windows that read a key with a default other than the dialog's.
namespace readerDefaults {
// Commands that add .ace contigs to an open contig window.
inline constexpr ReaderDefault AddAceContigsDirectionTestLength{&keys::DirectionTestLength, "100"};
// The trace review window.
inline constexpr ReaderDefault TraceReviewAutoSync{&keys::AutoSyncTraceScrolling, "0"};
inline constexpr ReaderDefault TraceReviewAutoOpen{&keys::AutoOpenCloseTraces, "0"};
// The contig aligner and the command that realigns a new standard.
inline constexpr ReaderDefault ContigAlignerAutoChoose{&keys::AutoChooseSpeedUp, "1"};
// The alignment window counts every letter and the gap characters unless told otherwise.
inline constexpr ReaderDefault AlignmentNucleotideCharacters{&keys::NucleotideCharacters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-."};
inline constexpr ReaderDefault AlignmentAminoAcidCharacters{&keys::AminoAcidCharacters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ~-."};
// The main frame at start-up, before it resolves the program-folder prefix.
inline constexpr ReaderDefault MainFrameTempDirectory{&keys::TempDirectory, "<Tervala>\\Temp"};
inline constexpr ReaderDefault MainFrameDatabaseDirectory{&keys::BlastDatabaseDirectory, "<Tervala>\\database"};
}  // namespace readerDefaults

// The 175 keys that the Preferences dialog reads and writes, in its order.
std::span<const PrefKey> preferenceKeys();
// The other keys above (recent files, file dialogs, browser, codon table).
std::span<const PrefKey> otherKeys();
// Every reader default above.
std::span<const ReaderDefault> readerDefaultList();

// The default as text; program-folder defaults are joined to programDir.
std::string defaultText(const PrefKey& k, std::string_view programDir);
// The default of an int, bool or colour key as a number.
int defaultInt(const PrefKey& k);

// Reads with the key's default (program-folder defaults use plat::programFolder()).
// A missing key, or for int/bool/colour a text that is not an integer, gives the default.
int readInt(const plat::IniFile& ini, const PrefKey& k);
bool readBool(const plat::IniFile& ini, const PrefKey& k);
// 0x00BBGGRR; a stored value outside 0..0xFFFFFF is taken to the nearer end, as shown.
std::uint32_t readColour(const plat::IniFile& ini, const PrefKey& k);
std::string readString(const plat::IniFile& ini, const PrefKey& k);

// Reads with a window's own default.
int readInt(const plat::IniFile& ini, const ReaderDefault& r);
bool readBool(const plat::IniFile& ini, const ReaderDefault& r);
std::string readString(const plat::IniFile& ini, const ReaderDefault& r);

// The first folder of an open or save dialog: the folder the key stores while it exists,
// else the folder of the last file opened, else the home folder (never the program folder).
std::string dialogFolder(const plat::IniFile& ini, const PrefKey& folderKey);
// The open dialogs' file type: the one last chosen, at first 0 (the all-files entry).
int openDialogFilter(const plat::IniFile& ini);

// Writes at once; false when the file could not be written. Bool keys are always
// written "1" or "0", whatever the value's type.
bool write(plat::IniFile& ini, const PrefKey& k, bool v);
bool write(plat::IniFile& ini, const PrefKey& k, int v);
bool write(plat::IniFile& ini, const PrefKey& k, std::uint32_t colour);
bool write(plat::IniFile& ini, const PrefKey& k, std::string_view v);
bool write(plat::IniFile& ini, const PrefKey& k, const std::string& v);
bool write(plat::IniFile& ini, const PrefKey& k, const char* v);
// No silent conversions (a long, a double, a char*-to-bool slip).
template <class T>
bool write(plat::IniFile&, const PrefKey&, T) = delete;

// The similarity matrix setting ("View Default" "Similarity Matrix"): one file of the
// program's tables folder, read by the shading and the aligners alike.
std::string readSimilarityMatrixName(const plat::IniFile& ini);
// A matrix setting names a plain file of the tables folder: no separators, no "..".
bool matrixNameAllowed(std::string_view name);
// The matrix file the setting names in `tablesDir`, also when only its case differs (the
// default is spelt "Blosum62", the file "BLOSUM62"); empty when the name is refused or no
// such file exists.
std::string similarityMatrixFile(const std::string& tablesDir, std::string_view name);

}  // namespace settings
