/*
 * Turns sequences into the text layouts that outside programs read and writes them to the fed
 * file. Titles are settled first, by cutting, replacing spaces and numbering duplicates; the
 * writers then take them as a list parallel to the sequences, so both must keep the same length
 * and order. FASTA is streamed to disk record by record, while GenBank, PHYLIP and PIR are built
 * as whole texts. MSF, GCG and EMBL start as GenBank text that readseq converts in the run folder
 * before the fed file is replaced. The outcome of a write reaches the caller through its callback.
 */
#include "external/feed.h"

#include "platform/app.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/stringlist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <set>

namespace external {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  // Equal lengths are settled first, so the loop can index both strings by k. The casts are needed
  // because tolower is undefined for negative char values.
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

// Replaces the last `count` characters by `digits`; a shorter title is padded first.
void numberTitle(std::string& t, const std::string& digits, size_t count) {
  // "ab" with "2" becomes "a2", and "a" with "10" is padded to "a_" and then becomes "10". A title
  // at least count long keeps its length, so one cut to ten characters stays at ten.
  if (t.size() < count) t.append(count - t.size(), '_');
  t.erase(t.size() - count);
  t += digits;
}

// Titles equal to an earlier one (ignoring case) are numbered from 2, the first from 1.
void renameDuplicates(FeedTitles& f) {
  const size_t n = f.titles.size();
  // Written as i + 1 < n because n - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < n; ++i) {
    // For ab, ab, AB the second becomes a2 and the third A3. Later passes compare the titles as
    // already renamed, which is why collisions still have to be settled afterwards.
    int c = 2;
    for (size_t j = i + 1; j < n; ++j) {
      if (!sameIgnoringCase(f.titles[j], f.titles[i])) continue;
      const std::string digits = std::to_string(c);
      numberTitle(f.titles[j], digits, digits.size());
      f.changed[j] = true;
      ++c;
    }
    // c has moved past 2 only if a duplicate was found. The first title is numbered after the
    // inner loop because its old form is what the others are compared with.
    if (c > 2) {
      numberTitle(f.titles[i], "1", 1);
      f.changed[i] = true;
    }
  }
}

std::string lower(std::string t) {
  for (auto& ch : t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return t;
}

// After the numbering a renamed title can equal another fed title (ab, ab, a2): such a
// title takes the next number that no earlier title holds.
void settleCollisions(FeedTitles& f) {
  // Holds the earlier titles in lower case, so the test ignores case just as the numbering does.
  std::set<std::string> seen;
  for (size_t k = 0; k < f.titles.size(); ++k) {
    if (seen.count(lower(f.titles[k]))) {
      const std::string base = f.titles[k];
      // The titles ab, ab, a2 leave the numbering as a1, a1, a2. Here the second becomes a2; the
      // third then finds a2 taken and becomes a3. The loop ends because only finitely many titles
      // are held while the numbers go on.
      for (int c = 2; seen.count(lower(f.titles[k])); ++c) {
        f.titles[k] = base;
        const std::string digits = std::to_string(c);
        numberTitle(f.titles[k], digits, digits.size());
      }
      f.changed[k] = true;
    }
    seen.insert(lower(f.titles[k]));
  }
}

const char* word(int residueClass) { return residueClass == 1 ? " bases" : " amino acids"; }

std::string residuesOf(const FeedSequence& s, bool degap) { return degap ? degapText(s.text) : std::string(s.text); }

// PHYLIP rows: the residues padded with '-' to the longest window length, '.' and '~' as '-'.
std::vector<std::string> phylipRows(const std::vector<FeedSequence>& seqs, bool degap, size_t& longest) {
  longest = 0;
  // Measured before any gaps are removed. Degapping can only shorten a row, so padding is enough
  // to bring each row to exactly this length, and the PHYLIP writers rely on that when they index
  // up to it. With degapping, "AC-GT." gives "ACGT--".
  for (const auto& s : seqs) longest = std::max(longest, s.text.size());
  std::vector<std::string> rows;
  rows.reserve(seqs.size());
  for (const auto& s : seqs) {
    std::string r = residuesOf(s, degap);
    if (r.size() < longest) r.append(longest - r.size(), '-');
    std::replace(r.begin(), r.end(), '.', '-');
    std::replace(r.begin(), r.end(), '~', '-');
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string nameField(const std::string& title) {
  std::string n = title.substr(0, 10);
  // The name is at most ten characters by now, so the subtraction cannot wrap and at least three
  // blanks follow. The 13 matches the indent of the PHYLIP continuation lines.
  n.append(13 - n.size(), ' ');
  return n;
}

}  // namespace

FeedTitles prepareFeedTitles(const std::vector<FeedSequence>& seqs, bool truncate, bool changeSpaces,
                             bool removeRedundancies) {
  FeedTitles f;
  f.titles.reserve(seqs.size());
  for (const auto& s : seqs) {
    std::string t = s.title;
    // Cutting and replacing spaces come before the search for duplicates, since both can make
    // different titles equal: "a b" and "a_b", for example.
    if (truncate && t.size() > 10) t.resize(10);
    if (changeSpaces) std::replace(t.begin(), t.end(), ' ', '_');
    f.titles.push_back(std::move(t));
  }
  // Records renaming only. A title that was merely cut or had its spaces replaced stays false and
  // so does not appear in the change report.
  f.changed.assign(seqs.size(), false);
  if (!removeRedundancies) return f;
  renameDuplicates(f);
  settleCollisions(f);
  f.titlesChanged = std::find(f.changed.begin(), f.changed.end(), true) != f.changed.end();
  return f;
}

std::string titleChangeReport(const std::string& accessoryName, const std::string& dateTime,
                              const std::string& fileName, const std::vector<FeedSequence>& seqs,
                              const FeedTitles& titles) {
  std::string r = "Sequence title change report file\n" + accessoryName + "\nRun date and time: " + dateTime +
                  "\nTitles are reported in order of original file\n"
                  "Sequences are numbered according to the original file\nFile: " +
                  fileName + "\n\n";
  // The number shown is the sequence's place in its window, not in the fed list: index 4 is
  // reported as 5, whichever sequences were fed.
  for (size_t k = 0; k < seqs.size() && k < titles.titles.size(); ++k)
    if (titles.changed[k])
      r += std::to_string(seqs[k].index + 1) + ": " + seqs[k].title + "  -->  " + titles.titles[k] + "\n";
  return r;
}

std::string degapText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '.' && c != '-' && c != '~') out += c;
  return out;
}

namespace {

// One FASTA record: the title line, then the residues 50 a line.
void appendFastaRecord(std::string& out, const FeedSequence& s, const std::string& title, bool degap) {
  out += '>';
  out += title;
  out += "       ";
  out += std::to_string(s.text.size());
  out += word(s.residueClass);
  out += '\n';
  // The degapped copy needs a name of its own because res is only a view; a view of a temporary
  // would dangle. Without degapping nothing is copied.
  const std::string owned = degap ? degapText(s.text) : std::string();
  const std::string_view res = degap ? std::string_view(owned) : s.text;
  for (size_t p = 0; p < res.size(); p += 50) {
    out.append(res.substr(p, 50));
    out += '\n';
  }
  // A count that is a multiple of 50 (none included) ends with an empty line.
  if (res.size() % 50 == 0) out += '\n';
}

}  // namespace

std::string fastaFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap,
                          size_t from, size_t to) {
  std::string out;
  size_t room = 0;
  // Estimates residues, one line break per 50, the title and 40 for the rest of the record. The
  // range must lie within both lists, as titles[k] belongs to seqs[k].
  for (size_t k = from; k < to; ++k) room += seqs[k].text.size() + seqs[k].text.size() / 50 + titles[k].size() + 40;
  out.reserve(room);
  for (size_t k = from; k < to; ++k) appendFastaRecord(out, seqs[k], titles[k], degap);
  return out;
}

std::string genBankFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
                            bool degap) {
  std::string out;
  for (size_t k = 0; k < seqs.size(); ++k) {
    const FeedSequence& s = seqs[k];
    const std::string len = std::to_string(s.text.size()) + word(s.residueClass);
    out += "LOCUS       " + titles[k] + "       " + len + "\n";
    out += "DEFINITION  " + titles[k] + "     " + len + "\n";
    out += "ORIGIN\n";
    const std::string res = residuesOf(s, degap);
    // i counts from 1 so that it can serve as the printed position: rows are labelled 1, 51, 101
    // and so on. Blanks part groups of five, but none follows the fiftieth residue, where a new
    // row begins.
    for (size_t i = 1; i <= res.size(); ++i) {
      if ((i - 1) % 50 == 0) out += "\n\t" + std::to_string(i) + "\t";
      out += res[i - 1];
      if (i % 5 == 0 && i % 50 != 0) out += ' ';
    }
    out += "\n//\n";
  }
  return out;
}

std::string phylip3FeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
                            bool degap) {
  size_t L = 0;
  const std::vector<std::string> rows = phylipRows(seqs, degap, L);
  std::string out = " " + std::to_string(seqs.size()) + " " + std::to_string(L) + " I\n";
  for (size_t k = 0; k < rows.size(); ++k) {
    out += nameField(titles[k]);
    // Each sequence is written out whole before the next one. The test against L avoids an empty
    // continuation line when the length is a multiple of 50: at 100 the row breaks after 50 but
    // not after 100.
    for (size_t j = 1; j <= L; ++j) {
      out += rows[k][j - 1];
      if (j % 10 == 0 && j % 50 != 0) out += ' ';
      if (j % 50 == 0 && j != L) out += "\n" + std::string(13, ' ');
    }
    out += '\n';
  }
  return out;
}

std::string phylip4FeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
                            bool degap) {
  size_t L = 0;
  const std::vector<std::string> rows = phylipRows(seqs, degap, L);
  std::string out = " " + std::to_string(seqs.size()) + " " + std::to_string(L) + "\n";
  // Here the sequences are interleaved: each block holds up to 50 columns of every row, and names
  // appear only in the first. A length of 120 gives blocks of 50, 50 and 20. As b stops at L / 50,
  // first never exceeds L and the subtraction cannot wrap.
  for (size_t b = 0; b <= L / 50; ++b) {
    const size_t first = b * 50, count = std::min<size_t>(50, L - first);
    for (size_t k = 0; k < rows.size(); ++k) {
      out += b == 0 ? nameField(titles[k]) : std::string(13, ' ');
      for (size_t c = 1; c <= count; ++c) {
        out += rows[k][first + c - 1];
        if (c % 10 == 0) out += ' ';
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

std::string pirFeedText(const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles, bool degap) {
  std::string out;
  for (size_t k = 0; k < seqs.size(); ++k) {
    const FeedSequence& s = seqs[k];
    out += (s.residueClass == 1 ? ">DL;" : ">P1;") + titles[k] + "\n";
    // The line above carries the prepared title; this one keeps the original, so it can still be
    // read after a renaming. No line break is added because each residue row starts with its own.
    out += s.title + "  " + std::to_string(s.text.size()) + word(s.residueClass);
    const std::string res = residuesOf(s, degap);
    for (size_t i = 1; i <= res.size(); ++i) {
      if ((i - 1) % 50 == 0) out += "\n ";
      out += res[i - 1];
      if (i % 10 == 0 && i % 50 != 0) out += ' ';
    }
    out += "*\n\n";
  }
  return out;
}

void writeFeed(const FeedRequest& r, const std::vector<FeedSequence>& seqs, const std::vector<std::string>& titles,
               FeedDone done, QWidget* window) {
  // Moves the callback out of done, so it may be used once per call. Queuing keeps the callback
  // from running inside writeFeed, even when the outcome is known at once.
  auto finish = [&done](bool ok, std::string error) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done), ok, error = std::move(error)] { done(ok, error); });
  };
  std::string error;
  // A fed file is read by the run that follows at once: it is replaced whole, without waiting
  // for the disk.
  auto failed = [&](const std::string& path, const std::string& reason) {
    // Returning false lets both savers end in "|| failed(...)", so the message is set only after a
    // write has failed and the false travels up through own.
    error = "Error: the fed file " + path + " could not be written." + (reason.empty() ? "" : "\n" + reason);
    return false;
  };
  auto save = [&](const std::string& path, const std::string& text) {
    std::string reason;
    return plat::writeFileAtomic(path, text, reason, plat::Sync::None) || failed(path, reason);
  };
  // FASTA goes out record by record, so a large feed is never held whole.
  auto saveFasta = [&](const std::string& path, size_t from, size_t to) {
    std::string pending, reason;
    // These keep the place between calls of fill: next is the record to build, at the part of
    // pending already handed over. With room for 100, a record of 130 bytes goes out as 100 and
    // then 30, followed by the start of the next.
    size_t at = 0, next = from;
    auto fill = [&](char* dst, size_t room) {
      size_t done = 0;
      while (done < room) {
        if (at == pending.size()) {
          if (next == to) break;
          pending.clear();
          at = 0;
          appendFastaRecord(pending, seqs[next], titles[next], r.degap);
          ++next;
        }
        // A fresh record holds at least its title line, so n is never zero here and the loop moves
        // on. A count below room is returned only when the records have run out.
        const size_t n = std::min(room - done, pending.size() - at);
        std::memcpy(dst + done, pending.data() + at, n);
        at += n;
        done += n;
      }
      return done;
    };
    return plat::writeFileAtomic(path, fill, reason, plat::Sync::None) || failed(path, reason);
  };
  auto own = [&]() -> bool {
    switch (r.format) {
      case FeedFasta:
        if (!r.separateFiles) return saveFasta(r.fedFile, 0, seqs.size());
        // Three sequences fed to in.fa go to in.fa, in.fa1 and in.fa2. The first failure ends the
        // loop, and files written before it stay.
        for (size_t k = 0; k < seqs.size(); ++k)
          if (!saveFasta(k == 0 ? r.fedFile : r.fedFile + std::to_string(k), k, k + 1)) return false;
        return true;
      case FeedGenBank: return save(r.fedFile, genBankFeedText(seqs, titles, r.degap));
      case FeedPhylip3: return save(r.fedFile, phylip3FeedText(seqs, titles, r.degap));
      case FeedPhylip4: return save(r.fedFile, phylip4FeedText(seqs, titles, r.degap));
      case FeedPir: return save(r.fedFile, pirFeedText(seqs, titles, r.degap));
      default: return true;
    }
  };
  if (r.format != FeedMsf && r.format != FeedGcg && r.format != FeedEmbl) {
    // Must be a statement of its own: own fills in error, and the order in which call arguments
    // are evaluated is unspecified, so finish(own(), error) could copy the text too early.
    const bool ok = own();
    return finish(ok, error);
  }
  const std::string formatName = r.format == FeedMsf ? "MSF" : r.format == FeedGcg ? "GCG" : "EMBL";
  const char* number = r.format == FeedMsf ? "-f=15" : r.format == FeedGcg ? "-f=5" : "-f=4";
  const std::string input = plat::joinPath(r.runFolder, "~~temp.tmp");
  if (!save(input, genBankFeedText(seqs, titles, r.degap))) return finish(false, error);
  const std::string readseq = plat::locateProgram("readseq.exe", r.programDir);
  if (readseq.empty())
    return finish(false, "Error: readseq could not be found (apps folder, then PATH; Debian package readseq), so "
                         "the sequences could not be fed as " + formatName + ".");
  // readseq writes into the run's own folder; the fed file (maybe the user's own) is replaced
  // only by a conversion that worked.
  const std::string converted = plat::joinPath(r.runFolder, "~~readseq.tmp");
  // A file left from an earlier conversion would otherwise pass for the result of this one.
  plat::removeFile(converted);
  // The request is only a reference and may be gone when readseq ends, so the callback takes its
  // own copy of the path.
  const std::string fedFile = r.fedFile;
  plat::runWaiting(
      {readseq, {"-a", number, input, "-o=" + converted}, r.runFolder, true}, "readseq",
      [done = std::move(done), converted, fedFile, formatName](const plat::ProcessResult& res) {
        // Ends a conversion that gave nothing usable: the partial output goes, and the fed file is
        // left as it was.
        auto stop = [&](std::string error) {
          plat::removeFile(converted);
          done(false, error);
        };
        if (res.cancelled) return stop("");  // the user ended it: nothing to say
        if (!res.started || res.exitCode != 0)
          return stop("Error: readseq could not convert the fed sequences to " + formatName + ".\n" +
                      plat::runFailure("readseq", res));
        std::string bytes;
        std::error_code ec;
        // A zero exit code alone does not prove a result, so the file must also exist, have
        // content and load. ec is tested after file_size because that call sets it, and on an
        // error the size returned is not zero.
        if (!plat::fileExists(converted) || std::filesystem::file_size(converted, ec) == 0 || ec ||
            !plat::loadFile(converted, bytes))
          return stop("Error: readseq wrote no " + formatName + " file " + fedFile + ".");
        plat::removeFile(converted);
        std::string reason;
        // The fed file is touched only now, with the whole conversion already in memory. Each way
        // through this callback calls done exactly once.
        if (!plat::writeFileAtomic(fedFile, bytes, reason, plat::Sync::None))
          return done(false, "Error: the fed file " + fedFile + " could not be written." +
                                 (reason.empty() ? "" : "\n" + reason));
        done(true, std::string());
      },
      window);
}

}  // namespace external
