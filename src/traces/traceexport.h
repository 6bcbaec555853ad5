#pragma once
// The trace values as tab-delimited text: a header block of the trace's texts, two
// heading lines, then one row per sample with the channel values, the base calls beside
// their peaks and, in the ABI layout, the raw channel values.
#include "traces/tracerecord.h"

namespace traces {

struct ExportOptions {
  std::string_view versionText;
  // The bases listed, in file order so that each letter stands beside its peak: the
  // forward text of the kind shown (called or editable).
  std::string_view bases;
  // The contig panel's file: always the ABI layout, line 3 this notice followed by an
  // empty line. Empty for the trace window's file.
  std::string_view panelNotice;
};

// The notice line of the contig panel's export.
inline constexpr const char* kPanelExportNotice =
    "Tab-delimited trace values: analysed channels, base calls with peak positions, raw channels";

// The export text; the SCF layout when t.fromScf is set (and no panel notice is given).
std::string traceValuesText(const TraceRecord& t, const ExportOptions& o);

// Writes the export, replacing path atomically (flushed to disk first unless a batch asks
// otherwise); false when the file could not be written.
bool exportTraceValues(const std::string& path, const TraceRecord& t, const ExportOptions& o, bool syncToDisk = true);

}  // namespace traces
