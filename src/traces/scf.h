#pragma once
// SCF chromatogram reader (every version) and writer (version 3.00).
#include "traces/tracerecord.h"

namespace traces {

// Reads an SCF file's bytes; path names the record's file and gives the sample name
// when the comment has none. Never reads outside [data, data + size).
TraceRead readScf(const uint8_t* data, size_t size, std::string_view path = {});

// The comment block the writer stores: built anew for a trace from ABI, or the existing
// block with its EDIT= and PRGM= lines brought up to date for a trace from SCF.
std::string scfComment(const TraceRecord& t, std::string_view versionText, std::string_view dateText);

// A version 3.00 file of the record with the given comment block: channels A, C, G, T by
// baseOrder (zeros for a missing letter), samples clamped to 0..65535, every editable base.
std::string scfBytes(const TraceRecord& t, std::string_view comment);

// Writes the record as SCF 3.00, replacing path atomically (flushed to disk first unless a
// batch asks otherwise). The record takes the new comment, path as its file name and the
// SCF header values even when the write fails, as a saved window does; false when the file
// could not be written.
bool writeScfFile(TraceRecord& t, const std::string& path, std::string_view versionText, std::string_view dateText,
                  bool syncToDisk = true);

}  // namespace traces
