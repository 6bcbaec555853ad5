#pragma once
// Folder src/web: web form pages, the browser hand-over and internet BLAST.
// Web form pages: a page of the apps folder with the selected sequence written into its
// text area, every inserted text HTML-escaped.
#include "documents/sharedtext.h"

#include <string>
#include <string_view>

namespace web {

// The six form kinds (1-6) and the restriction map (0), in menu order.
struct FormPage {
  int kind;
  const char* page;   // file name in the apps folder
  bool titleLine;     // ">" title LF before the residues
};
const FormPage& formPage(int kind);  // kind 0..6
extern const char* const kRestrictionTag;  // looked for exactly
extern const char* const kHomePage;        // "Tervala.html"

// '&', '<', '>' and '"' as entities, appended to out.
void appendEscaped(std::string& out, std::string_view text);
std::string htmlEscaped(std::string_view text);

// The residues with every '-', '~' and '.' removed.
std::string degapped(std::string_view residues);

// Restriction page: the sequence right after the exact tag, and the first "Untitled
// sequence" replaced by the title ("Restriction Map for " + title, or
// "Restriction Map: Untitled Sequence" when untitled is set).
std::string fillRestrictionPage(std::string_view page, std::string_view sequence, std::string_view title,
                                bool untitled);
// Other pages: after the first '>' that follows "<textarea name=" (any case), or at the
// end when no '>' follows; with titleLine, ">" + title + LF goes first. A page without
// the tag comes back unchanged.
docs::SharedText fillFormPage(std::string_view page, std::string_view sequence, std::string_view title,
                              bool titleLine);

// file:///… for a local path, percent-encoded as a browser expects.
std::string fileUrl(const std::string& path);

// Outcome of one web form command.
struct FilledPage {
  std::string message;  // shown instead of opening, when not empty
  std::string path;     // the filled page, when written
};
// Reads the kind's page from programDir/apps, fills it and writes it as 10.html into a
// new folder of its own inside tempDir.
FilledPage writeFilledPage(const std::string& programDir, const std::string& tempDir, int kind,
                           std::string_view sequence, std::string_view title, bool haveTitle);

// The message for a page that is not there.
std::string missingPageMessage(const std::string& path);

}  // namespace web
