#include "external/accessory.h"

#include "external/accdefinition.h"
#include "external/acccommand.h"
#include "external/TAccInterfaceForm.h"
#include "external/feed.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace external {

namespace {

int gRunning = 0;

// The folder of one run (and of the runs it chains); removed when the last of them ends.
class RunFolder {
 public:
  RunFolder() {
    std::string base = plat::privateTempFolder();
    if (!base.empty()) path = plat::makeUniquePrivateFolder(base);
  }
  ~RunFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// Writes a file of the run without following a link planted under its name.
bool writeRunFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

std::string readAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = bool(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// A name of a file in the run folder only.
bool plainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string lastLines(const std::string& text, int count) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  size_t pos = t.size();
  for (int i = 0; i < count && pos != std::string::npos && pos > 0; ++i) pos = t.rfind('\n', pos - 1);
  return pos == std::string::npos ? t : t.substr(pos + 1);
}

class AccessoryRun {
 public:
  AccessoryRun(std::string programDir, QWidget* source, std::string name, QWidget* mainWindow,
               std::shared_ptr<RunFolder> folder)
      : programDir_(std::move(programDir)),
        source_(source),
        name_(std::move(name)),
        main_(mainWindow),
        folder_(std::move(folder)) {
    ++gRunning;
  }
  ~AccessoryRun() { --gRunning; }

  // Runs the UI-thread steps up to starting the program; the rest follows its end. A feed
  // through readseq is a run of its own that the steps after it wait for.
  void start() {
    if (!CheckAccessoryDefined() || !LoadAccessorySettings() || !ShowInterface() || !ChooseInput()) {
      FinishRun();
      return;
    }
    FeedInput([this](bool fed) {
      if (!fed || !BuildCommandLine()) {
        FinishRun();
        return;
      }
      StartProgram();
    });
  }

 private:
  AccessoryHost* host() const { return dynamic_cast<AccessoryHost*>(main_.data()); }

  bool CheckAccessoryDefined() {
    iniPath_ = accAppPath(programDir_);
    // Where the program folder could not take accApp.ini, the menus read the shipped copy.
    if (!plat::fileExists(iniPath_) && plat::fileExists(plat::changeExtension(iniPath_, ".def")))
      iniPath_ = plat::changeExtension(iniPath_, ".def");
    if (!plat::IniFile(iniPath_).sectionExists(name_)) {
      plat::showMessage("Error: Can't load application parameters");
      return false;
    }
    return true;
  }

  bool LoadAccessorySettings() {
    readAccessory(iniPath_, name_, def_);
    resolveFolderTags(def_, programDir_);
    if (def_.program == "undefined") {
      plat::showMessage("Error: No executable defined");
      return false;
    }
    // A dialog that is never shown is not built: its default values and prompts serve.
    if (def_.dontUseInterface) return true;
    QWidget* owner = source_ ? source_.data() : main_.data();
    form_ = new TAccInterfaceForm(owner);
    form_->mainWindow = host();
    form_->fill(def_, name_);
    return true;
  }

  bool ShowInterface() {
    if (def_.dontUseInterface) {
      approved_ = promptForRunFiles(def_.promptInput, def_.promptOutput, inputChosen_, outputChosen_);
      choices_ = defaultChoices(def_);
      return true;
    }
    form_->promptInput = def_.promptInput;
    form_->promptOutput = def_.promptOutput;
    form_->docFileName = def_.documentationFile;
    form_->accessoryName = name_;
    form_->runner = &keys_;
    form_->showModal();
    // The owner may have closed while the dialog was up, taking the dialog with it.
    if (form_.isNull()) return false;
    approved_ = form_->runApproved;
    choices_ = form_->choices();
    inputChosen_ = form_->inputFileName;
    outputChosen_ = form_->outputFileName;
    return true;
  }

  // A program named by a path is taken as it stands; a bare name is looked up in apps/,
  // then on PATH.
  std::string findProgram() const {
    const std::string& p = def_.program;
    if (p.find('/') != std::string::npos) return plat::fileExists(p) ? p : std::string();
    return plat::locateProgram(p, programDir_);
  }

  // The program, the run's folder and the input file the command line names.
  bool ChooseInput() {
    programPath_ = findProgram();
    if (programPath_.empty()) {
      const std::string file = plat::fileNameOf(def_.program);
      const std::string folder = plat::folderOf(def_.program);
      // A bare name was looked for in the apps folder and on PATH: the message names both.
      const std::string where = folder.empty() ? " was not found in " + plat::joinPath(programDir_, "apps") +
                                                     " or on the search path (PATH)."
                                               : " does not exist on the specified path:\n" + folder + "/";
      plat::showMessage("The program " + file + where + "\nPlease get a working copy of " + file + ".");
      return false;
    }
    if (!approved_) return false;
    auto* feedSource = dynamic_cast<FeedSource*>(source_.data());
    if (def_.autoFeed && !feedSource) {
      plat::showMessage("This accessory must be run from within an alignment doc");
      return false;
    }
    if (!folder_) folder_ = std::make_shared<RunFolder>();
    const std::string& dir = folder_->path;
    if (dir.empty()) {
      plat::showMessage("Error: could not make a folder for the run of " + name_);
      return false;
    }
    auto inFolder = [&](const std::string& n) { return isAbsolute(n) ? n : plat::joinPath(dir, n); };
    // Input: an existing file is named and left as it is; a missing one is left off.
    std::string in = def_.inputArbitrary ? plat::joinPath(dir, "~inTemp.tmp")
                     : def_.inputFileName.empty() ? std::string()
                                                  : inFolder(def_.inputFileName);
    if (def_.promptInput) in = inputChosen_;
    if (def_.autoFeed && def_.autoFeedNameRequired && !def_.specificFileName.empty()) in = def_.specificFileName;
    inputFile_ = in;
    return true;
  }

  // Feeds the source window's sequences when the definition asks for it; `next` follows,
  // false when the run must stop.
  void FeedInput(std::function<void(bool)> next) {
    auto* feedSource = dynamic_cast<FeedSource*>(source_.data());
    if (!def_.autoFeed) return next(true);
    if (!feedSource) return next(false);  // the window closed before its sequences went
    WriteTitleChangeReport(*feedSource, inputFile_, std::move(next));
  }

  bool BuildCommandLine() {
    const std::string& dir = folder_->path;
    auto inFolder = [&](const std::string& n) { return isAbsolute(n) ? n : plat::joinPath(dir, n); };
    std::string in = inputFile_;
    if (!in.empty() && !plat::fileExists(in)) in.clear();
    std::string out = def_.outputArbitrary ? plat::joinPath(dir, "~outTemp.tmp")
                      : def_.outputFileName.empty() ? std::string()
                                                    : inFolder(def_.outputFileName);
    if (def_.promptOutput) out = outputChosen_;
    // "To stdout": what the program prints is its output, caught in the run folder when the
    // definition names no file.
    if (def_.stdoutRedirect) {
      if (out.empty()) out = plat::joinPath(dir, "~outTemp.tmp");
      def_.addOutput = true;
    }
    if (!out.empty() && !inputFile_.empty() && out == inputFile_) {
      plat::showMessage("The output file cannot be the input file:\n" + out);
      return false;
    }
    outputFile_ = out;
    // The placeholder shows whether the program wrote its output; a file the user chose at
    // the prompt keeps its contents until the program writes it.
    if (!out.empty() && !(def_.promptOutput && plat::fileExists(out))) writeRunFile(out, "..");
    // Redirection files named without a folder belong to the run's folder, as they did to
    // the folder the batch file ran in.
    if (!def_.stdinFile.empty()) def_.stdinFile = inFolder(def_.stdinFile);
    if (!def_.stdoutFile.empty()) def_.stdoutFile = inFolder(def_.stdoutFile);
    cmd_ = buildCommandLine(def_, choices_, in, out);
    writeRunFile(plat::joinPath(dir, "~check.txt"), checkFileText(programPath_, cmd_));
    writeRunFile(plat::joinPath(dir, "accessory.bat"), batchFileText(dir, programPath_, cmd_));
    return true;
  }

  // Feeds the source window's sequences to `fed` (its folder tag resolved here), writing the
  // title change report first when titles were renamed; `next` gets false when the run must
  // stop.
  void WriteTitleChangeReport(FeedSource& source, std::string& fed, std::function<void(bool)> next) {
    FeedSet set = source.feedSet();
    if (!set.contigRows) fed = resolveFolderTag(fed, programDir_);
    // A name without a folder is the run folder's.
    if (!fed.empty() && !isAbsolute(fed)) fed = plat::joinPath(folder_->path, fed);
    FeedTitles titles = prepareFeedTitles(set.seqs, def_.truncateTitles, def_.changeSpaces, def_.removeRedundancies);
    titlesChanged_ = titles.titlesChanged;
    if (titlesChanged_) {
      plat::FileRequest q;
      q.title = "Save Report file as ...";
      q.filter = "All Files (*.*)|*.*";
      const plat::FileAnswer a = plat::dialogs().saveFile(q);
      // Unchosen, the report stays in the run's own folder and goes with it.
      defaultReport_ = a.files.empty();
      reportFile_ = defaultReport_ ? plat::joinPath(folder_->path, "~out.tmp") : a.files.front();
      const QDateTime now = QDateTime::fromMSecsSinceEpoch(plat::services().millisecondsSinceEpoch());
      const QLocale loc;
      const std::string when = plat::toDocText(loc.toString(now.date(), QLocale::ShortFormat) + " " +
                                               loc.toString(now.time(), QLocale::LongFormat));
      std::string reason;
      if (!plat::writeFileAtomic(reportFile_, titleChangeReport(name_, when, set.fileName, set.seqs, titles), reason))
        plat::showMessage("Error: the title change report " + reportFile_ + " could not be written.\n" + reason);
    }
    if (def_.autoFeedFormat == FeedNone) def_.autoFeed = false;
    if (fed.empty()) return next(true);
    FeedRequest r;
    r.format = def_.autoFeedFormat;
    r.fedFile = fed;
    r.runFolder = folder_->path;
    r.programDir = programDir_;
    r.degap = def_.degap;
    r.separateFiles = def_.separateFiles;
    writeFeed(
        r, set.seqs, titles.titles,
        [next = std::move(next)](bool ok, const std::string& error) {
          if (!ok && !error.empty()) plat::showMessage(error);  // empty: the user cancelled readseq
          next(ok);
        },
        source_.data());
  }

  void StartProgram() {
    plat::ProcessRequest r;
    r.program = programPath_;
    r.args = cmd_.args;
    r.workDir = folder_->path;
    r.wait = false;
    r.stdinFile = cmd_.stdinFile;
    r.stdoutFile = cmd_.stdoutFile;
    // A viewer the program opened in the background stays after a normal end.
    r.leavesItsChildren = true;
    // The user waits for it like for ClustalW: its progress window's Cancel ends it.
    // Named for the window it was fed from, which need not wait for it.
    const std::string document = source_ ? plat::toDocText(source_->windowTitle()) : std::string();
    plat::runWaiting(
        r, name_,
        [this](const plat::ProcessResult& res) {
          // Ended on purpose (the user's Cancel, or quitting): nothing more to say or open.
          if (!res.cancelled && ranWell(res)) HandleAccessoryOutputs();
          FinishRun();
        },
        nullptr, document);
  }

  bool ranWell(const plat::ProcessResult& res) {
    const std::string file = plat::fileNameOf(programPath_);
    if (!res.started) {
      plat::showMessage("Error: the program " + file + " could not be started.");
      return false;
    }
    if (res.exitCode != 0) {
      std::string msg = "Error: the program " + file + " ended with code " + std::to_string(res.exitCode) + ".";
      const std::string tail = lastLines(res.errorTail, 5);
      if (!tail.empty()) msg += "\n" + tail;
      plat::showMessage(msg);
      return false;
    }
    return true;
  }

  // A main output the program did not write is reported instead of opened.
  bool mainOutputWritten() {
    bool ok = false;
    std::string text = readAll(outputFile_, ok);
    if (ok && text != "..") return true;
    plat::showMessage("Error: " + name_ + " wrote no output to " + outputFile_);
    return false;
  }

  void HandleAccessoryOutputs() {
    AccessoryHost* h = host();
    const bool reformat = keys_.shiftHeld || keys_.ctrlHeld;
    auto isOutfile = [](const std::string& path) {
      std::string n = plat::fileNameOf(path);
      for (auto& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
      return n == "outfile";
    };
    if (!outputFile_.empty() && reformat && isOutfile(outputFile_) && !reformatOutfile(outputFile_, keys_.ctrlHeld)) {
      plat::showMessage("File not found");
      return;
    }
    const bool opens = def_.openAsAlignment || def_.openAsText || def_.openWithAccessory || def_.openExternal;
    if (opens && outputFile_.empty())
      plat::showMessage("Error: " + name_ + " has no output file to open.\nGive it an output file name, or choose "
                        "Arbitrary or To stdout for its output, with \"Add / Modify / Remove an Accessory Application\".");
    if (!outputFile_.empty() && opens && mainOutputWritten()) {
      if (def_.openAsAlignment && h) h->openOutputAsAlignment(outputFile_, name_ + " Output");
      if (def_.openAsText && h) h->openOutputAsText(outputFile_, name_ + " Output", "Untitled");
      if (def_.openWithAccessory) {
        chain(def_.accessory);
        keepMainOutput_ = true;
      }
      if (def_.openExternal) startExternal(def_.externalProgram, outputFile_);
    }
    for (size_t p = 0; p < def_.outputs.size(); ++p) {
      const AccOutput& o = def_.outputs[p];
      std::string rest = o.name;
      const bool tagged = o.name.size() >= 8 && resolveInfile(o.name, "") != o.name;
      if (tagged) rest = o.name.substr(8);
      // Additional outputs name files of the run folder only.
      if (!(tagged ? rest.find('/') == std::string::npos && rest.find("..") == std::string::npos : plainName(rest))) {
        plat::showMessage("Error: the output name " + o.name + " must name a file in the run's folder.");
        continue;
      }
      std::string path = tagged ? resolveInfile(o.name, inputFile_) : o.name;
      if (!isAbsolute(path)) path = plat::joinPath(folder_->path, path);
      bool missing = false;
      if (o.openAsAlignment || o.openAsText || o.openExternal || o.openWithAccessory) {
        if (!plat::canOpenForReading(path)) {
          plat::showMessage("Error:  couldn't find " + (tagged ? path : o.name));
          missing = true;
        }
      }
      if (!missing && reformat && isOutfile(path) && !reformatOutfile(path, keys_.ctrlHeld)) {
        plat::showMessage("File not found");
        return;
      }
      const std::string caption = name_ + " Output file " + std::to_string(p) + ": " + plat::fileNameOf(path);
      if (o.openAsAlignment && !missing) {
        if (h) h->openOutputAsAlignment(path, caption);
        if (!o.openExternal && !o.openAsText && !o.openWithAccessory) plat::removeFile(path);
      }
      if (o.openAsText && !missing) {
        if (h) h->openOutputAsText(path, caption, "Untitled");
        if (!o.openExternal && !o.openWithAccessory) plat::removeFile(path);
      }
      if (p == 0 && def_.removeRedundancies && titlesChanged_ && h) {
        h->openOutputAsText(reportFile_, name_ + " title change report", reportFile_);
        if (defaultReport_) plat::removeFile(reportFile_);
      }
      if (o.openWithAccessory && !missing) {
        if (o.rename) {
          if (plainName(o.newFileName)) {
            std::error_code ec;
            std::filesystem::copy_file(path, plat::joinPath(folder_->path, o.newFileName),
                                       std::filesystem::copy_options::overwrite_existing, ec);
          } else {
            plat::showMessage("Error: the new name " + o.newFileName + " must name a file in the run's folder.");
          }
        }
        chain(o.accessory);
      }
      if (o.openExternal && !missing) startExternal(o.externalProgram, path);
    }
  }

  void chain(const std::string& accessory) {
    // The next run starts once this one has finished with the outputs.
    auto* next = new AccessoryRun(programDir_, nullptr, accessory, main_.data(), folder_);
    QTimer::singleShot(0, QCoreApplication::instance(), [next] { next->start(); });
  }

  // The viewer outlives the run: it gets a copy in a folder of its own, removed when the
  // program ends, as the run's folder goes with the run.
  void startExternal(const std::string& program, const std::string& file) {
    std::string prog = program.find('/') != std::string::npos ? program : plat::locateProgram(program, programDir_);
    if (prog.empty()) {
      plat::showMessage("Error: the program " + program + " that opens the output was not found.");
      return;
    }
    const std::string base = plat::privateTempFolder();
    const std::string keep = base.empty() ? std::string() : plat::makeUniquePrivateFolder(base);
    const std::string copy = keep.empty() ? std::string() : plat::joinPath(keep, plat::fileNameOf(file));
    std::error_code ec;
    if (copy.empty() || !std::filesystem::copy_file(file, copy, ec)) {
      plat::showMessage("Error: the output " + file + " could not be kept for " + plat::fileNameOf(prog) + ".");
      return;
    }
    if (!plat::processRunner().run({prog, {copy}, keep, false}).started)
      plat::showMessage("Error: the program " + prog + " could not be started.");
  }

  void FinishRun() {
    delete form_.data();
    if (!outputFile_.empty() && !def_.promptOutput && !def_.openExternal && !keepMainOutput_)
      plat::removeFile(outputFile_);
    delete this;
  }

  std::string programDir_;
  QPointer<QWidget> source_;
  std::string name_;
  QPointer<QWidget> main_;
  std::shared_ptr<RunFolder> folder_;
  std::string iniPath_;
  AccDefinition def_;
  QPointer<TAccInterfaceForm> form_;
  AccKeyFlags keys_;
  bool approved_ = false;
  AccChoices choices_;
  std::string inputChosen_, outputChosen_;
  std::string programPath_, inputFile_, outputFile_;
  AccCommand cmd_;
  bool keepMainOutput_ = false;
  bool titlesChanged_ = false, defaultReport_ = false;
  std::string reportFile_;
};

}  // namespace

void startAccessoryApplication(const std::string& programDir, QWidget* sourceWindow, const std::string& name,
                               QWidget* mainWindow) {
  (new AccessoryRun(programDir, sourceWindow, name, mainWindow, nullptr))->start();
}

int runningAccessoryCount() { return gRunning; }

std::string reformatOutfileText(std::string t, bool ctrlHeld) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // 1-based positions p from n-1 down to 1: index p-1, its follower p.
  for (size_t p = t.size() >= 1 ? t.size() - 1 : 0; p >= 1; --p) {
    const char c = t[p - 1];
    if ((c == '\r' || c == '\n') && !letter(t[p])) t.erase(p - 1, 1);
  }
  if (ctrlHeld && t.size() >= 3) {
    for (size_t q = t.size() - 1; q >= 2; --q) {
      if (q - 1 >= t.size()) continue;
      if (t[q - 1] == ' ') {
        t.erase(q - 1, 1);
        if (t[q - 2] != ' ') t.insert(q - 1, 1, '\t');
      }
    }
  }
  return t;
}

bool reformatOutfile(const std::string& path, bool ctrlHeld) {
  bool ok = false;
  std::string text = readAll(path, ok);
  if (!ok) return false;
  return writeRunFile(path, reformatOutfileText(std::move(text), ctrlHeld));
}

}  // namespace external
