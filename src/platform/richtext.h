#pragma once
// Rich text: our own RTF reader and writer over QTextDocument, and the rich-edit control
// (a plain-text view for plain files of any size, a rich view once text is formatted).
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QMargins>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;
class QStackedLayout;
class QTimer;

namespace plat {

// True when the bytes begin as an RTF file does ("{\rtf").
bool looksLikeRtf(std::string_view bytes);

// Writes the document as RTF (code page 1252; other characters as \u escapes). Every
// text, font names included, escapes \ { } and bytes of 128 and above.
std::string writeRtf(const QTextDocument& doc);

// Replaces the document's contents with the RTF text; false (document untouched) when
// the bytes are not RTF. Unknown destinations are skipped.
bool readRtf(std::string_view rtf, QTextDocument& doc);

// Escapes a text for an RTF body: a document text (UTF-8 when valid, else cp1252) or letters.
std::string rtfEscape(std::string_view text);
std::string rtfEscapeLetters(const QString& text);

// How a plain-text file was read, so that it is saved back the same way.
enum class TextEncoding { Cp1252, Utf8, Utf8Bom };
// UTF-8 with its byte-order mark, else UTF-8 when valid, else code page 1252.
TextEncoding detectEncoding(std::string_view bytes);

// Plain text as the controls hold it: CR LF, LF and CR end lines; one final line break
// adds no empty line.
QString plainFromBytes(std::string_view cp1252);
QString plainFromBytes(std::string_view bytes, TextEncoding encoding);
// Each line followed by LF (an empty text gives no bytes).
std::string bytesFromPlain(const QString& text);

class PlainView;
class RichView;

// The rich-edit control. Plain text goes into a plain-text view that copes with very large
// files (big loads are appended in slices while the window is already usable); formatting
// switches it to a rich view holding the same text.
class RichEdit : public QWidget {
  Q_OBJECT
 public:
  explicit RichEdit(QWidget* parent = nullptr);
  ~RichEdit() override;

  // The encoding the last plain-text load found; plain-text saves write it back.
  TextEncoding encoding() const { return encoding_; }
  void setEncoding(TextEncoding e) { encoding_ = e; }

  // Load and save mode: plain-text mode reads and writes files as plain text.
  bool plainTextMode() const { return plainMode_; }
  void setPlainTextMode(bool on) { plainMode_ = on; }

  // Loads a file (RTF unless in plain-text mode or not RTF); throws plat::Error when the
  // file cannot be read. Returns true when the text came in as rich text.
  bool loadFromFile(const std::string& path);
  bool loadFromBytes(std::string bytes);
  // Writes RTF, or in plain-text mode each line with LF, through an atomic save;
  // throws plat::Error naming the file and the reason when it cannot be written.
  void saveToFile(const std::string& path);
  std::string saveToBytes();

  // The lines, as a string list would see them.
  void clear();
  void addLine(std::string_view text);      // a document text: UTF-8 when valid, else cp1252
  std::string text() const;                 // every line followed by LF
  void setText(std::string_view text);      // read as UTF-8 when valid, else cp1252
  QString plainText() const;
  int lineCount() const;

  bool modified() const;
  void setModified(bool m);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  // Blank space around the text in pixels, as a page's margins on screen.
  void setMargins(int left, int right, int top = 0);
  QMargins margins() const { return QMargins(marginLeft_, marginTop_, marginRight_, 0); }

  // Selection, in characters from the start of the text (soft breaks, below, are no text).
  QTextCursor textCursor() const;
  void setTextCursor(const QTextCursor& c);
  int selStart() const;
  int selLength() const;
  void setSelection(int start, int length);
  void selectAll();
  QString selText() const;
  void ensureCursorVisible();

  // Formatting of the selection and of its paragraph; setting any switches to rich view.
  QTextCharFormat selAttributes() const;
  void mergeSelAttributes(const QTextCharFormat& f);
  QTextBlockFormat paragraph() const;
  void setParagraph(const QTextBlockFormat& f);
  bool numbering() const;
  void setNumbering(bool on);

  // Forward search from a position; -1 when there is no hit.
  int find(const QString& what, int from, bool wholeWord, bool matchCase);

  void undo();
  void cut();
  void copy();
  void paste();

  QTextDocument* document() const;
  QWidget* view() const;    // the widget that shows the text now
  bool isRich() const { return current_ != nullptr && current_ == richWidget(); }
  // Text still being appended from a big load; finishLoading appends it at once.
  bool loading() const { return !pending_.empty(); }
  void finishLoading();

  static constexpr int kMaxLength = 50'000'000;
  // A line longer than this many characters is held in the plain view as several blocks, so
  // that no layout of it holds the window (a block is laid out whole, at every change). The
  // breaks between them are no text: every read of the text, a save, a copy and a search go
  // over them; on screen a long line shows a short row where one falls.
  static constexpr int kSoftLine = 16384;
  // The soft breaks in the plain view now.
  int softBreakCount() const { return int(soft_.size() + loadSoft_.size()); }
  // The document with the soft breaks taken out, for printing; nullptr when it has none.
  std::unique_ptr<QTextDocument> withoutSoftBreaks() const;

 signals:
  void selectionChanged();
  void modificationChanged(bool);
  void loaded(bool rich);  // after every load from bytes or a file

 private:
  QWidget* richWidget() const;
  void useRich();
  void usePlain();
  void applyViewSettings(QWidget* w);
  void loadPlain(std::string bytes);
  void appendSlice();
  QTextCursor cursor() const;
  // Inserts plain text at c in the plain view with soft breaks in lines longer than
  // kSoftLine; `run` characters of the line the text continues are there already.
  void insertWithSoftBreaks(QTextCursor& c, const QString& text, int run);
  void noteSoftBreaks(int start, const std::vector<int>& at);  // soft breaks at start + each of at
  // Once the text is in: the soft breaks noted as places become breaks that follow edits.
  void settleSoftBreaks();
  // After an edit: soft breaks it took away are forgotten, and no undo brings them back.
  void softBreaksEdited(int position, int removed, int added);
  bool hasSoftBreaks() const { return !soft_.empty() || !loadSoft_.empty(); }
  std::vector<int> softPositions() const;  // document positions of the soft breaks, ascending
  QString rawWithoutSoftBreaks() const;    // the plain view's raw text without them
  int textPosition(int documentPosition) const;
  int documentPosition(int textPosition, bool selectionEnd) const;
  friend class PlainView;

  QStackedLayout* stack_;
  PlainView* plain_ = nullptr;
  RichView* rich_ = nullptr;
  QWidget* current_ = nullptr;
  bool plainMode_ = false;
  TextEncoding encoding_ = TextEncoding::Cp1252;
  bool wordWrap_ = true;
  bool readOnly_ = false;
  bool fresh_ = true;         // cleared and nothing added since
  int marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0;
  std::string pending_;       // bytes of a big load not appended yet
  size_t pendingPos_ = 0;
  bool lineOpen_ = false;     // the last slice appended was cut inside a line
  QTimer* sliceTimer_ = nullptr;
  size_t sliceBytes_ = 0;     // what the next slice takes, after how long the last one took
  // A soft break: `at` on its separator, `after` just past it. Both follow every edit; an
  // edit that takes the separator away leaves them at one place.
  struct SoftBreak {
    QTextCursor at, after;
  };
  std::vector<SoftBreak> soft_;
  // While a text loads: its soft breaks as places, ascending. Slices only add at the end,
  // and a cursor for each would be moved at every line a slice adds.
  std::vector<int> loadSoft_;
  bool insertingSoft_ = false;
};

}  // namespace plat
