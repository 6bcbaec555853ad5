#include "platform/richtext.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/stringlist.h"
#include "platform/text.h"
#include "platform/textkeys.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- plain text

bool looksLikeRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

TextEncoding detectEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8Bom;
  return isUtf8Text(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1252;
}

QString plainFromBytes(std::string_view bytes) { return plainFromBytes(bytes, TextEncoding::Cp1252); }

QString plainFromBytes(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8Bom && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  QString s = encoding == TextEncoding::Cp1252 ? fromCp1252(bytes)
                                               : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  // One pass: CR LF and lone CR become LF.
  QChar* d = s.data();
  qsizetype out = 0, n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    QChar c = d[i];
    if (c == u'\r') {
      if (i + 1 < n && d[i + 1] == u'\n') continue;
      c = u'\n';
    }
    d[out++] = c;
  }
  if (out > 0 && d[out - 1] == u'\n') --out;
  s.truncate(out);
  return s;
}

namespace {
bool isLineEnd(char16_t u) { return u == u'\n' || u == 0x2029 || u == 0x2028; }

// Raw text of a document: paragraph and line separators kept, non-breaking spaces kept.
std::string bytesFromRaw(const QString& raw, TextEncoding encoding = TextEncoding::Cp1252) {
  if (raw.isEmpty()) return {};
  std::string out;
  if (encoding == TextEncoding::Utf8Bom) out = "\xEF\xBB\xBF";
  out.reserve(size_t(raw.size()) + size_t(raw.size()) / 16 + 2);
  qsizetype start = 0, n = raw.size();
  for (qsizetype i = 0; i <= n; ++i) {
    if (i == n || isLineEnd(raw[i].unicode())) {
      QString line = raw.mid(start, i - start);
      line.remove(QChar(0xFFFC));
      if (encoding == TextEncoding::Cp1252) {
        // A typed letter the code page lacks would become '?': such a text is saved as
        // UTF-8, which reads back unchanged.
        if (!fitsCp1252(line)) return bytesFromRaw(raw, TextEncoding::Utf8);
        out += toCp1252(line);
      } else {
        out += line.toStdString();
      }
      out += '\n';
      start = i + 1;
    }
  }
  return out;
}
}  // namespace

std::string bytesFromPlain(const QString& text) { return bytesFromRaw(text); }

// ---------------------------------------------------------------- RTF writer

namespace {

QString familyOf(const QTextCharFormat& f, const QFont& def) {
  QStringList l = f.property(QTextFormat::FontFamilies).toStringList();
  if (!l.isEmpty() && !l.front().isEmpty()) return l.front();
  QString one = f.property(QTextFormat::FontFamily).toString();
  if (!one.isEmpty()) return one;
  return def.family();
}

double pointSizeOf(const QTextCharFormat& f, const QFont& def) {
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) return f.fontPointSize();
  if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
    return f.intProperty(QTextFormat::FontPixelSize) * 0.75;
  if (def.pointSizeF() > 0) return def.pointSizeF();
  if (def.pixelSize() > 0) return def.pixelSize() * 0.75;
  return 10;
}

void escapeChar(std::string& out, char16_t u) {
  if (u == '\\' || u == '{' || u == '}') {
    out += '\\';
    out += char(u);
    return;
  }
  if (u == '\t') {
    out += "\\tab ";
    return;
  }
  if (u == 0x2028 || u == '\n' || u == '\r') {
    out += "\\line ";
    return;
  }
  if (u == 0xFFFC) return;
  if (u < 0x20) return;
  if (u < 0x80) {
    out += char(u);
    return;
  }
  std::string b = toCp1252(QString(QChar(u)));
  if (b != "?") {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\'%02x", unsigned(static_cast<unsigned char>(b[0])));
    out += hex;
    return;
  }
  // Outside code page 1252: Unicode escape with '?' for readers that do not know it.
  out += "\\u" + std::to_string(int(static_cast<int16_t>(u))) + "?";
}

void escapeText(std::string& out, const QString& s) {
  for (QChar c : s) escapeChar(out, c.unicode());
}

int twips(double pixels) { return int(std::lround(pixels * 15.0)); }  // 96 dpi: 1 px = 15 twips

}  // namespace

std::string rtfEscape(std::string_view text) { return rtfEscapeLetters(fromDocText(text)); }

std::string rtfEscapeLetters(const QString& text) {
  std::string out;
  escapeText(out, text);
  return out;
}

std::string writeRtf(const QTextDocument& doc) {
  const QFont def = doc.defaultFont();
  std::vector<QString> fonts{def.family()};
  std::vector<QColor> colors;
  auto fontIndex = [&](const QString& fam) {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == fam) return int(i);
    fonts.push_back(fam);
    return int(fonts.size() - 1);
  };
  auto colorIndex = [&](const QColor& c) {
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i] == c) return int(i) + 1;
    colors.push_back(c);
    return int(colors.size());
  };

  std::string body;
  body.reserve(size_t(doc.characterCount()) * 2 + 256);
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat bf = b.blockFormat();
    body += "\\pard";
    switch (bf.alignment() & Qt::AlignHorizontal_Mask) {
      case Qt::AlignHCenter: body += "\\qc"; break;
      case Qt::AlignRight: body += "\\qr"; break;
      case Qt::AlignJustify: body += "\\qj"; break;
      default: break;
    }
    int li = twips(bf.leftMargin()), fi = twips(bf.textIndent()), ri = twips(bf.rightMargin());
    if (fi) body += "\\fi" + std::to_string(fi);
    if (li) body += "\\li" + std::to_string(li);
    if (ri) body += "\\ri" + std::to_string(ri);
    if (b.textList()) {
      // A bullet: the marker text for plain readers, the numbering destination for rich ones.
      body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}";
    } else {
      body += ' ';
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      QTextCharFormat cf = frag.charFormat();
      body += "{\\f" + std::to_string(fontIndex(familyOf(cf, def)));
      body += "\\fs" + std::to_string(int(std::lround(pointSizeOf(cf, def) * 2)));
      if (cf.fontWeight() >= QFont::DemiBold) body += "\\b";
      if (cf.fontItalic()) body += "\\i";
      if (cf.fontUnderline()) body += "\\ul";
      if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
        body += "\\cf" + std::to_string(colorIndex(cf.foreground().color()));
      body += ' ';
      escapeText(body, frag.text());
      body += '}';
    }
    if (b.next().isValid()) body += "\\par\n";
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    escapeText(out, fonts[i]);
    out += ";}";
  }
  out += "}\n";
  if (!colors.empty()) {
    out += "{\\colortbl ;";
    for (const QColor& c : colors)
      out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
             std::to_string(c.blue()) + ";";
    out += "}\n";
  }
  out += "\\viewkind4\\uc1";
  out += body;
  out += "\n}\n";
  return out;
}

// ---------------------------------------------------------------- RTF reader

namespace {

enum class Dest { Text, Skip, FontTable, ColorTable };

struct State {
  Dest dest = Dest::Text;
  int font = 0;
  double size = 12;  // points; \fs24 is the RTF default
  bool bold = false, italic = false, underline = false;
  int color = 0;
  int ucSkip = 1;
  // Paragraph properties travel with the group as Word and the rich edit treat them.
  int align = 0;  // 0 left, 1 centre, 2 right, 3 justify
  int fi = 0, li = 0, ri = 0;
  bool bullet = false;
};

class RtfReader {
 public:
  RtfReader(std::string_view src, QTextDocument& doc) : s_(src), doc_(doc), cursor_(&doc) {}

  void run() {
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    stack_.push_back(State{});
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '{') {
        ++pos_;
        if (stack_.size() >= kMaxDepth) {
          skipGroup();
          continue;
        }
        stack_.push_back(st());
      } else if (c == '}') {
        ++pos_;
        if (st().dest == Dest::FontTable && !fontName_.isEmpty()) storeFont();
        if (stack_.size() > 1) stack_.pop_back();
      } else if (c == '\\') {
        controlWord();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        textByte(static_cast<unsigned char>(c));
      }
    }
    endParagraph(true);
  }

 private:
  // Deeper groups are skipped whole, so nesting costs no memory beyond this depth.
  static constexpr size_t kMaxDepth = 256;

  void skipGroup() {
    size_t depth = 1;
    while (pos_ < s_.size() && depth > 0) {
      const char c = s_[pos_++];
      if (c == '\\') ++pos_;  // an escaped brace does not count
      else if (c == '{') ++depth;
      else if (c == '}') --depth;
    }
    pos_ = std::min(pos_, s_.size());
  }

  State& st() { return stack_.back(); }

  void storeFont() {
    QString name = fontName_.trimmed();
    if (name.endsWith(';')) name.chop(1);
    fonts_[fontNo_] = name.trimmed();
    fontName_.clear();
  }

  void textByte(unsigned char b) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (b < 0x20 && b != '\t') return;  // control bytes are not text (the writer drops them too)
    QString ch = fromCp1252(std::string_view(reinterpret_cast<const char*>(&b), 1));
    text(ch[0]);
  }

  void text(QChar c) {
    switch (st().dest) {
      case Dest::Skip: return;
      case Dest::FontTable:
        if (c == u';') {
          storeFont();
        } else {
          fontName_ += c;
        }
        return;
      case Dest::ColorTable:
        if (c == u';') {
          colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
          red_ = green_ = blue_ = 0;
          colorSet_ = false;
        }
        return;
      case Dest::Text: break;
    }
    QTextCharFormat f = charFormat();
    if (!runs_.empty() && runs_.back().second == f)
      runs_.back().first += c;
    else
      runs_.push_back({QString(c), f});
    paraState_ = st();
    havePara_ = true;
  }

  QTextCharFormat charFormat() const {
    const State& s = stack_.back();
    QTextCharFormat f;
    auto it = fonts_.find(s.font);
    if (it != fonts_.end() && !it->second.isEmpty()) f.setFontFamilies(QStringList{it->second});
    f.setFontPointSize(s.size);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    // Entry 0 of the colour table is usually the empty "auto" entry.
    if (s.color >= 0 && size_t(s.color) < colors_.size() && colors_[size_t(s.color)].isValid())
      f.setForeground(colors_[size_t(s.color)]);
    return f;
  }

  void endParagraph(bool last) {
    // A last paragraph without text still counts when it carries a bullet.
    if (last && !havePara_ && runs_.empty() && !first_ && !bulletMarked_) return;
    State p = havePara_ ? paraState_ : st();
    if (bulletMarked_) p.bullet = true;
    bulletMarked_ = false;
    QTextBlockFormat bf;
    static const Qt::Alignment al[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    bf.setAlignment(al[p.align]);
    bf.setLeftMargin(p.li / 15.0);
    bf.setTextIndent(p.fi / 15.0);
    bf.setRightMargin(p.ri / 15.0);
    if (first_) {
      cursor_.setBlockFormat(bf);
      first_ = false;
    } else {
      cursor_.insertBlock(bf);
    }
    if (p.bullet) {
      if (list_)
        list_->add(cursor_.block());
      else
        list_ = cursor_.createList(QTextListFormat::ListDisc);
    } else {
      list_ = nullptr;
    }
    for (auto& [t, f] : runs_) cursor_.insertText(t, f);
    if (runs_.empty()) cursor_.setBlockCharFormat(charFormat());
    runs_.clear();
    havePara_ = false;
  }

  void controlWord() {
    ++pos_;  // backslash
    if (pos_ >= s_.size()) return;
    char c = s_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\\': case '{': case '}': textByte(static_cast<unsigned char>(c)); return;
        case '\'': {
          unsigned v = 0;
          int digits = 0;
          while (digits < 2 && pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            char h = s_[pos_++];
            v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            ++digits;
          }
          textByte(static_cast<unsigned char>(v));
          return;
        }
        case '~': textChar(QChar(0xA0)); return;
        case '_': textChar(QChar(u'-')); return;
        case '-': return;
        case '*': starred_ = true; return;
        case '\r': case '\n': endParagraph(false); return;
        default: return;
      }
    }
    size_t start = pos_;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    std::string word(s_.substr(start, pos_ - start));
    bool hasArg = false;
    long arg = 0;
    bool neg = false;
    if (pos_ < s_.size() && s_[pos_] == '-') {
      neg = true;
      ++pos_;
    }
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      hasArg = true;
      if (arg < 100000000) arg = arg * 10 + (s_[pos_] - '0');
      ++pos_;
    }
    if (neg) arg = -arg;
    if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    bool starred = starred_;
    starred_ = false;
    apply(word, hasArg, arg, starred);
  }

  void textChar(QChar c) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    text(c);
  }

  void apply(const std::string& w, bool hasArg, long arg, bool starred) {
    State& s = st();
    // Destinations.
    if (w == "fonttbl") { s.dest = Dest::FontTable; return; }
    if (w == "colortbl") { s.dest = Dest::ColorTable; return; }
    if (w == "pntext" || w == "listtext") {
      s.dest = Dest::Skip;
      if (stack_.size() >= 2) stack_[stack_.size() - 2].bullet = true;
      s.bullet = true;
      bulletMarked_ = true;
      return;
    }
    if (w == "pn") {
      s.dest = Dest::Skip;
      if (stack_.size() >= 2) stack_[stack_.size() - 2].bullet = true;
      bulletMarked_ = true;
      return;
    }
    static const char* skipped[] = {"stylesheet", "info", "pict", "header", "footer", "headerl", "headerr",
                                    "headerf", "footerl", "footerr", "footerf", "footnote", "object",
                                    "field", "fldinst", "xe", "tc", "bkmkstart", "bkmkend", "themedata",
                                    "colorschememapping", "latentstyles", "datastore", "listtable",
                                    "listoverridetable", "rsidtbl", "generator", "mmathPr", "filetbl"};
    for (const char* k : skipped)
      if (w == k) { s.dest = Dest::Skip; return; }
    if (starred && w != "pn") {
      // An unknown starred destination is ignorable by definition.
      s.dest = Dest::Skip;
      return;
    }
    if (s.dest == Dest::FontTable) {
      if (w == "f") {
        if (!fontName_.isEmpty()) storeFont();
        fontNo_ = int(arg);
      }
      return;
    }
    if (s.dest == Dest::ColorTable) {
      if (w == "red") { red_ = int(arg) & 255; colorSet_ = true; }
      else if (w == "green") { green_ = int(arg) & 255; colorSet_ = true; }
      else if (w == "blue") { blue_ = int(arg) & 255; colorSet_ = true; }
      return;
    }
    if (w == "par" || w == "sect" || w == "page" || w == "row") { if (s.dest == Dest::Text) endParagraph(false); return; }
    if (w == "line") { textChar(QChar(0x2028)); return; }
    if (w == "tab" || w == "cell") { textChar(QChar(u'\t')); return; }
    if (w == "emdash") { textChar(QChar(0x2014)); return; }
    if (w == "endash") { textChar(QChar(0x2013)); return; }
    if (w == "bullet") { textChar(QChar(0x2022)); return; }
    if (w == "lquote") { textChar(QChar(0x2018)); return; }
    if (w == "rquote") { textChar(QChar(0x2019)); return; }
    if (w == "ldblquote") { textChar(QChar(0x201C)); return; }
    if (w == "rdblquote") { textChar(QChar(0x201D)); return; }
    if (w == "u" && hasArg) {
      long v = arg < 0 ? arg + 65536 : arg;
      textChar(QChar(char16_t(v)));
      skipChars_ = s.ucSkip;
      return;
    }
    if (w == "uc") { s.ucSkip = int(std::max(0L, arg)); return; }
    if (w == "bin") {
      pos_ = std::min(s_.size(), pos_ + size_t(std::max(0L, arg)));
      return;
    }
    if (w == "pard") { s.align = 0; s.fi = s.li = s.ri = 0; s.bullet = false; bulletMarked_ = false; return; }
    if (w == "plain") {
      s.font = 0; s.size = 12; s.bold = s.italic = s.underline = false; s.color = 0;
      return;
    }
    if (w == "b") { s.bold = !hasArg || arg != 0; return; }
    if (w == "i") { s.italic = !hasArg || arg != 0; return; }
    if (w == "ul") { s.underline = !hasArg || arg != 0; return; }
    if (w == "ulnone") { s.underline = false; return; }
    if (w == "fs") { if (hasArg && arg > 0) s.size = arg / 2.0; return; }
    if (w == "f") { s.font = int(arg); return; }
    if (w == "cf") { s.color = int(arg); return; }
    if (w == "ql") { s.align = 0; return; }
    if (w == "qc") { s.align = 1; return; }
    if (w == "qr") { s.align = 2; return; }
    if (w == "qj") { s.align = 3; return; }
    if (w == "fi") { s.fi = int(arg); return; }
    if (w == "li") { s.li = int(arg); return; }
    if (w == "ri") { s.ri = int(arg); return; }
  }

  std::string_view s_;
  size_t pos_ = 0;
  QTextDocument& doc_;
  QTextCursor cursor_;
  std::vector<State> stack_;
  bool bulletMarked_ = false;  // the paragraph being read was given a bullet
  std::map<int, QString> fonts_;
  int fontNo_ = 0;
  QString fontName_;
  std::vector<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
  bool starred_ = false;
  int skipChars_ = 0;
  std::vector<std::pair<QString, QTextCharFormat>> runs_;
  State paraState_;
  bool havePara_ = false;
  bool first_ = true;
  QTextList* list_ = nullptr;
};

}  // namespace

bool readRtf(std::string_view rtf, QTextDocument& doc) {
  if (!looksLikeRtf(rtf)) return false;
  bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  RtfReader(rtf, doc).run();
  doc.setUndoRedoEnabled(undo);
  return true;
}

// ---------------------------------------------------------------- the control

class PlainView : public QPlainTextEdit {
 public:
  explicit PlainView(RichEdit* owner) : QPlainTextEdit(owner), owner_(owner) {}
  using QPlainTextEdit::setViewportMargins;

 protected:
  // Backspace just after a soft break, or Delete just before one, takes the character
  // beyond it: the break itself is no text to take.
  void keyPressEvent(QKeyEvent* e) override {
    const bool back = e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier);
    const bool forward = e->matches(QKeySequence::Delete);
    QTextCursor c = textCursor();
    if ((back || forward) && !c.hasSelection() && owner_->hasSoftBreaks()) {
      const std::vector<int> soft = owner_->softPositions();
      const int over = back ? c.position() - 1 : c.position();
      if (std::binary_search(soft.begin(), soft.end(), over)) {
        c.setPosition(back ? over : over + 1);
        setTextCursor(c);
      }
    }
    QPlainTextEdit::keyPressEvent(e);
  }

  // A drop moves text within the view in two steps, which an edit's report gives as one: the
  // soft breaks of a text still loading are placed to follow it first.
  void dropEvent(QDropEvent* e) override {
    if (owner_->loading()) owner_->finishLoading();
    QPlainTextEdit::dropEvent(e);
  }

  // A copy, a cut or a drag over a soft break takes the text without it.
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor c = textCursor();
    const std::vector<int> soft = owner_->softPositions();
    const auto first = std::lower_bound(soft.begin(), soft.end(), c.selectionStart());
    if (first == soft.end() || *first >= c.selectionEnd()) return QPlainTextEdit::createMimeDataFromSelection();
    // As the plain-text flavour of a selection reads: line ends, and blanks for hard spaces.
    QString t = owner_->selText();
    for (QChar& ch : t) {
      if (ch == QChar(QChar::ParagraphSeparator) || ch == QChar(QChar::LineSeparator)) ch = u'\n';
      else if (ch == QChar(QChar::Nbsp)) ch = u' ';
    }
    auto* data = new QMimeData;
    data->setText(t);
    return data;
  }

 private:
  RichEdit* owner_;
};

class RichView : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;
  using QTextEdit::setViewportMargins;
};

namespace {
constexpr size_t kWholeLoad = 4u << 20;   // loaded at once up to this size
constexpr size_t kFirstSlice = 256u << 10;
constexpr size_t kSlice = 512u << 10;     // the most a later slice takes
constexpr size_t kLeastSlice = 16u << 10;
constexpr qint64 kSliceAim = 40;          // ms a slice should hold the window, at most about

QFont defaultFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(12);
  return f;
}

// Ends a slice after a line break at or beyond the wanted size. A line longer than a few
// slices is cut inside, at a character's start, so that no slice holds the rest of a
// file that has no more line breaks.
size_t sliceEnd(const std::string& s, size_t from, size_t want, bool utf8) {
  const size_t limit = std::min(s.size(), from + 4 * want);
  size_t end = std::min(s.size(), from + want);
  while (end < limit && s[end - 1] != '\n' && s[end - 1] != '\r') ++end;
  if (end < s.size() && s[end - 1] == '\r' && s[end] == '\n') ++end;
  if (utf8 && end < s.size() && s[end - 1] != '\n' && s[end - 1] != '\r')
    while (end > from + 1 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return end;
}

bool endsLine(std::string_view slice) { return !slice.empty() && (slice.back() == '\n' || slice.back() == '\r'); }

// The text with a soft break (a line break, at `at`) after every kSoftLine characters of a
// line, never inside a surrogate pair; `run` characters of its first line come before it.
QString withSoftBreaks(const QString& text, int run, std::vector<int>& at) {
  const auto endsBlock = [](QChar c) { return c == u'\n' || c == QChar(QChar::ParagraphSeparator); };
  qsizetype line = run;
  bool needed = false;
  for (const QChar c : text) {
    line = endsBlock(c) ? 0 : line + 1;
    if (line > RichEdit::kSoftLine) {
      needed = true;
      break;
    }
  }
  if (!needed) return text;
  QString out;
  out.reserve(text.size() + text.size() / RichEdit::kSoftLine + 1);
  line = run;
  for (const QChar c : text) {
    if (endsBlock(c)) {
      line = 0;
    } else {
      if (line >= RichEdit::kSoftLine && !c.isLowSurrogate()) {
        at.push_back(int(out.size()));
        out += u'\n';
        line = 0;
      }
      ++line;
    }
    out += c;
  }
  return out;
}

// The text without the characters at the given ascending positions (from `offset` on).
QString without(const QString& text, const std::vector<int>& positions, int offset = 0) {
  if (positions.empty()) return text;
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  for (const int p : positions) {
    const qsizetype k = p - offset;
    if (k < from || k >= text.size()) continue;
    out += QStringView(text).mid(from, k - from);
    from = k + 1;
  }
  out += QStringView(text).mid(from);
  return out;
}
}  // namespace

RichEdit::RichEdit(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  guardTextKeys();
  stack_->setContentsMargins(0, 0, 0, 0);
  plain_ = new PlainView(this);
  plain_->setObjectName(QStringLiteral("plainView"));
  connect(plain_->document(), &QTextDocument::contentsChange, this, &RichEdit::softBreaksEdited);
  applyViewSettings(plain_);
  stack_->addWidget(plain_);
  current_ = plain_;
  setFocusProxy(plain_);
  sliceTimer_ = new QTimer(this);
  sliceTimer_->setInterval(0);
  connect(sliceTimer_, &QTimer::timeout, this, &RichEdit::appendSlice);
}

RichEdit::~RichEdit() = default;

QWidget* RichEdit::richWidget() const { return rich_; }

void RichEdit::applyViewSettings(QWidget* w) {
  QPalette p = w->palette();
  // Selection stays visible when the control has no focus.
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  p.setColor(QPalette::Text, Qt::black);
  w->setPalette(p);
  if (auto* pv = dynamic_cast<PlainView*>(w)) {
    pv->document()->setDefaultFont(defaultFont());
    pv->setFont(defaultFont());
    pv->setTabChangesFocus(false);
    pv->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    pv->setReadOnly(readOnly_);
    pv->setViewportMargins(marginLeft_, marginTop_, marginRight_, 0);
    connect(pv, &QPlainTextEdit::selectionChanged, this, &RichEdit::selectionChanged);
    connect(pv, &QPlainTextEdit::cursorPositionChanged, this, &RichEdit::selectionChanged);
    connect(pv, &QPlainTextEdit::modificationChanged, this, &RichEdit::modificationChanged);
  } else if (auto* rv = dynamic_cast<RichView*>(w)) {
    rv->document()->setDefaultFont(defaultFont());
    rv->setFont(defaultFont());
    rv->setTabChangesFocus(false);
    rv->setAcceptRichText(true);
    rv->setLineWrapMode(wordWrap_ ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    rv->setReadOnly(readOnly_);
    rv->setViewportMargins(marginLeft_, marginTop_, marginRight_, 0);
    connect(rv, &QTextEdit::selectionChanged, this, &RichEdit::selectionChanged);
    connect(rv, &QTextEdit::cursorPositionChanged, this, &RichEdit::selectionChanged);
    connect(rv->document(), &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
  }
}

QTextDocument* RichEdit::document() const {
  return current_ == rich_ && rich_ ? rich_->document() : plain_->document();
}

QWidget* RichEdit::view() const { return current_; }

void RichEdit::useRich() {
  if (isRich()) return;
  finishLoading();
  if (!rich_) {
    rich_ = new RichView(this);
    rich_->setObjectName(QStringLiteral("richView"));
    applyViewSettings(rich_);
    stack_->addWidget(rich_);
  }
  // The same text, the same selection and modified flag, now in the rich view; the
  // selection does not change for the user, so no selection signal.
  const QSignalBlocker quietRich(rich_), quietPlain(plain_);
  const QTextCursor old = plain_->textCursor();
  const int anchor = textPosition(old.anchor()), position = textPosition(old.position());
  bool mod = plain_->document()->isModified();
  bool hadFocus = plain_->hasFocus();
  rich_->document()->setUndoRedoEnabled(false);
  // Long lines whole again: the rich view holds the text as it is.
  rich_->document()->setPlainText(rawWithoutSoftBreaks().replace(QChar(0x2029), u'\n'));
  rich_->document()->setUndoRedoEnabled(true);
  rich_->document()->setModified(mod);
  QTextCursor c(rich_->document());
  c.setPosition(std::min(anchor, rich_->document()->characterCount() - 1));
  c.setPosition(std::min(position, rich_->document()->characterCount() - 1), QTextCursor::KeepAnchor);
  rich_->setTextCursor(c);
  soft_.clear();
  loadSoft_.clear();
  plain_->document()->clear();
  current_ = rich_;
  stack_->setCurrentWidget(rich_);
  setFocusProxy(rich_);
  if (hadFocus) rich_->setFocus();
}

void RichEdit::usePlain() {
  if (current_ == plain_) return;
  bool hadFocus = rich_ && rich_->hasFocus();
  current_ = plain_;
  stack_->setCurrentWidget(plain_);
  setFocusProxy(plain_);
  if (rich_) rich_->document()->clear();
  if (hadFocus) plain_->setFocus();
}

void RichEdit::loadPlain(std::string bytes) {
  sliceTimer_->stop();
  pending_.clear();
  pendingPos_ = 0;
  usePlain();
  soft_.clear();
  loadSoft_.clear();
  QTextDocument* d = plain_->document();
  d->setUndoRedoEnabled(false);
  // The text goes in through setPlainText, with soft breaks where a line is long.
  const auto setPlain = [this](const QString& text) {
    std::vector<int> at;
    const QString shown = withSoftBreaks(text, 0, at);
    insertingSoft_ = true;
    plain_->setPlainText(shown);
    insertingSoft_ = false;
    noteSoftBreaks(0, at);
  };
  if (bytes.size() <= kWholeLoad) {
    setPlain(plainFromBytes(bytes, encoding_));
    settleSoftBreaks();
    d->setUndoRedoEnabled(true);
  } else {
    // Big texts: the first slice now, the rest while the window is already usable.
    size_t end = sliceEnd(bytes, 0, kFirstSlice, encoding_ != TextEncoding::Cp1252);
    setPlain(plainFromBytes(std::string_view(bytes).substr(0, end), encoding_));
    lineOpen_ = !endsLine(std::string_view(bytes).substr(0, end));
    pending_ = std::move(bytes);
    pendingPos_ = end;
    sliceBytes_ = kLeastSlice * 4;  // grown to kSlice as the slices show they are quick
    sliceTimer_->start();
  }
  fresh_ = false;
}

void RichEdit::appendSlice() {
  if (pending_.empty()) {
    sliceTimer_->stop();
    return;
  }
  QElapsedTimer took;
  took.start();
  size_t end = sliceEnd(pending_, pendingPos_, sliceBytes_, encoding_ != TextEncoding::Cp1252);
  QTextDocument* d = plain_->document();
  bool mod = d->isModified();
  QTextCursor c(d);
  c.movePosition(QTextCursor::End);
  // A slice's own last line break is dropped: it comes back before the next slice, unless
  // the slice was cut inside a line.
  const std::string_view slice = std::string_view(pending_).substr(pendingPos_, end - pendingPos_);
  // A line the last slice left open goes on in the last block, with what it holds already.
  const int run = lineOpen_ ? d->lastBlock().length() - 1 : 0;
  insertWithSoftBreaks(c,
                       (lineOpen_ ? QString() : QStringLiteral("\n")) +
                           plainFromBytes(slice, encoding_ == TextEncoding::Cp1252 ? encoding_ : TextEncoding::Utf8),
                       run);
  lineOpen_ = !endsLine(slice);
  d->setModified(mod);
  pendingPos_ = end;
  // The next slice sized by how long this one took: a slow machine, or text that is slow to
  // lay out, gets smaller slices, so that the window keeps answering.
  const qint64 ms = std::max<qint64>(took.elapsed(), 1);
  sliceBytes_ = std::clamp<size_t>(size_t(double(sliceBytes_) * double(kSliceAim) / double(ms)), kLeastSlice, kSlice);
  if (pendingPos_ >= pending_.size()) {
    std::string().swap(pending_);
    pendingPos_ = 0;
    sliceTimer_->stop();
    settleSoftBreaks();
    d->setUndoRedoEnabled(true);
  }
}

void RichEdit::finishLoading() {
  while (!pending_.empty()) appendSlice();
}

bool RichEdit::loadFromBytes(std::string bytes) {
  if (!plainMode_ && looksLikeRtf(bytes)) {
    sliceTimer_->stop();
    pending_.clear();
    encoding_ = TextEncoding::Cp1252;
    useRich();
    readRtf(bytes, *rich_->document());
    rich_->document()->setModified(false);
    rich_->moveCursor(QTextCursor::Start);
    fresh_ = false;
    emit loaded(true);
    return true;
  }
  // A file that is valid UTF-8 is read as UTF-8 and saved back the same way.
  encoding_ = detectEncoding(bytes);
  loadPlain(std::move(bytes));
  plain_->document()->setModified(false);
  emit loaded(false);
  return false;
}

bool RichEdit::loadFromFile(const std::string& path) {
  std::string bytes;
  // Nothing is loaded unless the file came whole: a file that changed meanwhile says so.
  if (const FileRead r = readWholeFile(path, bytes); !r.ok())
    throw Error(r.status == FileRead::Unreadable && r.message == "File not found"
                    ? "Cannot open file \"" + path + "\". No such file or directory"
                    : r.message);
  return loadFromBytes(std::move(bytes));
}

std::string RichEdit::saveToBytes() {
  finishLoading();
  if (plainMode_) return bytesFromRaw(isRich() ? document()->toRawText() : rawWithoutSoftBreaks(), encoding_);
  return writeRtf(*document());
}

void RichEdit::saveToFile(const std::string& path) {
  std::string reason;
  if (!writeFileAtomic(path, saveToBytes(), reason)) throw Error(saveFailedText(path, reason));
}

void RichEdit::clear() {
  sliceTimer_->stop();
  pending_.clear();
  soft_.clear();
  loadSoft_.clear();
  document()->clear();
  encoding_ = TextEncoding::Cp1252;
  fresh_ = true;
}

void RichEdit::addLine(std::string_view text) {
  finishLoading();
  QTextDocument* d = document();
  QTextCursor c(d);
  c.movePosition(QTextCursor::End);
  QString line = fromDocText(text);
  if (!fresh_ || !d->isEmpty()) line.prepend(u'\n');
  if (isRich()) {
    c.insertText(line);
  } else {
    insertWithSoftBreaks(c, line, 0);
    settleSoftBreaks();
  }
  fresh_ = false;
}

std::string RichEdit::text() const {
  const_cast<RichEdit*>(this)->finishLoading();
  return bytesFromRaw(isRich() ? document()->toRawText() : rawWithoutSoftBreaks(),
                      encoding_ == TextEncoding::Cp1252 ? encoding_ : TextEncoding::Utf8);
}

void RichEdit::setText(std::string_view bytes) {
  // Reports quote document texts: UTF-8 when valid, else code page 1252, as everywhere.
  encoding_ = isUtf8Text(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1252;
  loadPlain(std::string(bytes));
}

QString RichEdit::plainText() const {
  const_cast<RichEdit*>(this)->finishLoading();
  return (isRich() ? document()->toRawText() : rawWithoutSoftBreaks())
      .replace(QChar(0x2029), u'\n')
      .replace(QChar(0x2028), u'\n');
}

int RichEdit::lineCount() const {
  const_cast<RichEdit*>(this)->finishLoading();
  return document()->isEmpty() && fresh_ ? 0 : document()->blockCount() - (isRich() ? 0 : softBreakCount());
}

// ---------------------------------------------------------------- soft breaks

void RichEdit::insertWithSoftBreaks(QTextCursor& c, const QString& text, int run) {
  std::vector<int> at;
  const QString shown = withSoftBreaks(text, run, at);
  const int start = c.position();
  insertingSoft_ = true;
  c.insertText(shown);
  insertingSoft_ = false;
  noteSoftBreaks(start, at);
}

void RichEdit::noteSoftBreaks(int start, const std::vector<int>& at) {
  for (const int k : at) loadSoft_.push_back(start + k);
}

void RichEdit::settleSoftBreaks() {
  if (loadSoft_.empty()) return;
  QTextDocument* d = plain_->document();
  // Placed within an edit block: a cursor placed outside one lays its block out at once, and
  // that for every block would be the whole line's layout again. The block edits nothing, and
  // leaves the modified flag as it was.
  const bool modified = d->isModified();
  const QSignalBlocker quiet(d);
  QTextCursor batch(d);
  batch.beginEditBlock();
  for (const int p : loadSoft_) {
    SoftBreak b{QTextCursor(d), QTextCursor(d)};
    b.at.setPosition(p);
    b.after.setPosition(p + 1);
    soft_.push_back(std::move(b));
  }
  batch.endEditBlock();
  d->setModified(modified);
  loadSoft_.clear();
}

void RichEdit::softBreaksEdited(int position, int removed, int added) {
  if (insertingSoft_ || !hasSoftBreaks()) return;
  QTextDocument* d = plain_->document();
  if (!loadSoft_.empty()) {
    // While the text loads (no undo yet): the places after the edit move with the text, those
    // within what it took go.
    std::vector<int> kept;
    kept.reserve(loadSoft_.size());
    for (const int p : loadSoft_) {
      if (p < position) kept.push_back(p);
      else if (p >= position + removed) kept.push_back(p + added - removed);
    }
    loadSoft_ = std::move(kept);
    return;
  }
  const auto lost = std::remove_if(soft_.begin(), soft_.end(), [d](const SoftBreak& b) {
    return b.after.position() <= b.at.position() || d->characterAt(b.at.position()) != QChar(QChar::ParagraphSeparator);
  });
  if (lost == soft_.end()) return;
  soft_.erase(lost, soft_.end());
  // Undone, that edit would bring the separator back as a line break the text never had.
  d->clearUndoRedoStacks();
}

std::vector<int> RichEdit::softPositions() const {
  if (!loadSoft_.empty()) return loadSoft_;
  std::vector<int> out;
  out.reserve(soft_.size());
  for (const SoftBreak& b : soft_) out.push_back(b.at.position());
  return out;
}

QString RichEdit::rawWithoutSoftBreaks() const { return without(plain_->document()->toRawText(), softPositions()); }

int RichEdit::textPosition(int documentPosition) const {
  if (!hasSoftBreaks()) return documentPosition;
  const std::vector<int> soft = softPositions();
  return documentPosition - int(std::lower_bound(soft.begin(), soft.end(), documentPosition) - soft.begin());
}

int RichEdit::documentPosition(int textPosition, bool selectionEnd) const {
  int d = textPosition;
  // A start lies past a soft break at its place, an end before it.
  for (const int s : softPositions()) {
    if (selectionEnd ? s >= d : s > d) break;
    ++d;
  }
  return d;
}

std::unique_ptr<QTextDocument> RichEdit::withoutSoftBreaks() const {
  if (!hasSoftBreaks() || isRich()) return nullptr;
  std::unique_ptr<QTextDocument> copy(plain_->document()->clone());
  const std::vector<int> soft = softPositions();
  QTextCursor c(copy.get());
  for (auto it = soft.rbegin(); it != soft.rend(); ++it) {
    c.setPosition(*it);
    c.deleteChar();
  }
  return copy;
}

bool RichEdit::modified() const { return document()->isModified(); }
void RichEdit::setModified(bool m) { document()->setModified(m); }

void RichEdit::setWordWrap(bool on) {
  wordWrap_ = on;
  plain_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  if (rich_) rich_->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void RichEdit::setReadOnly(bool on) {
  readOnly_ = on;
  plain_->setReadOnly(on);
  if (rich_) rich_->setReadOnly(on);
}

void RichEdit::setMargins(int left, int right, int top) {
  marginLeft_ = left;
  marginRight_ = right;
  marginTop_ = top;
  plain_->setViewportMargins(left, top, right, 0);
  if (rich_) rich_->setViewportMargins(left, top, right, 0);
}

QTextCursor RichEdit::cursor() const { return isRich() ? rich_->textCursor() : plain_->textCursor(); }
QTextCursor RichEdit::textCursor() const { return cursor(); }

void RichEdit::setTextCursor(const QTextCursor& c) {
  if (isRich())
    rich_->setTextCursor(c);
  else
    plain_->setTextCursor(c);
}

int RichEdit::selStart() const { return textPosition(cursor().selectionStart()); }
int RichEdit::selLength() const {
  const QTextCursor c = cursor();
  return textPosition(c.selectionEnd()) - textPosition(c.selectionStart());
}

void RichEdit::setSelection(int start, int length) {
  finishLoading();
  int max = document()->characterCount() - 1;
  QTextCursor c(document());
  c.setPosition(std::clamp(documentPosition(start, false), 0, max));
  c.setPosition(std::clamp(documentPosition(start + length, true), 0, max), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void RichEdit::selectAll() {
  finishLoading();
  QTextCursor c(document());
  c.select(QTextCursor::Document);
  setTextCursor(c);
}

QString RichEdit::selText() const {
  const QTextCursor c = cursor();
  if (!hasSoftBreaks() || isRich()) return c.selectedText();
  return without(c.selectedText(), softPositions(), c.selectionStart());
}

void RichEdit::ensureCursorVisible() {
  if (isRich())
    rich_->ensureCursorVisible();
  else
    plain_->ensureCursorVisible();
}

QTextCharFormat RichEdit::selAttributes() const {
  QTextCharFormat f = cursor().charFormat();
  QTextCharFormat out = f;
  const QFont def = document()->defaultFont();
  out.setFontFamilies(QStringList{familyOf(f, def)});
  out.setFontPointSize(pointSizeOf(f, def));
  return out;
}

void RichEdit::mergeSelAttributes(const QTextCharFormat& f) {
  useRich();
  QTextCursor c = rich_->textCursor();
  c.mergeCharFormat(f);
  rich_->mergeCurrentCharFormat(f);
}

QTextBlockFormat RichEdit::paragraph() const { return cursor().blockFormat(); }

void RichEdit::setParagraph(const QTextBlockFormat& f) {
  useRich();
  QTextCursor c = rich_->textCursor();
  c.mergeBlockFormat(f);
}

bool RichEdit::numbering() const { return cursor().currentList() != nullptr; }

void RichEdit::setNumbering(bool on) {
  useRich();
  QTextCursor c = rich_->textCursor();
  QTextList* l = c.currentList();
  if (on && !l) {
    c.createList(QTextListFormat::ListDisc);
  } else if (!on && l) {
    QTextBlock first = rich_->document()->findBlock(c.selectionStart());
    QTextBlock last = rich_->document()->findBlock(c.selectionEnd());
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
      if (QTextList* bl = b.textList()) bl->remove(b);
      QTextCursor bc(b);
      QTextBlockFormat bf = b.blockFormat();
      bf.setIndent(0);
      bc.setBlockFormat(bf);
      if (b == last) break;
    }
  }
}

int RichEdit::find(const QString& what, int from, bool wholeWord, bool matchCase) {
  finishLoading();
  if (what.isEmpty()) return -1;
  if (hasSoftBreaks() && !isRich()) {
    // Over the text itself, so that a hit across a soft break is found: as the document's
    // search, hard spaces count as blanks and a whole word has no letter or digit beside it.
    const QString text = rawWithoutSoftBreaks().replace(QChar(QChar::Nbsp), u' ');
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(what, std::max(from, 0), cs); at >= 0; at = text.indexOf(what, at + 1, cs)) {
      const qsizetype end = at + what.size();
      if (!wholeWord || ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
                         (end >= text.size() || !text[end].isLetterOrNumber())))
        return int(at);
    }
    return -1;
  }
  QTextDocument::FindFlags fl;
  if (wholeWord) fl |= QTextDocument::FindWholeWords;
  if (matchCase) fl |= QTextDocument::FindCaseSensitively;
  QTextCursor hit = document()->find(what, from, fl);
  return hit.isNull() ? -1 : hit.selectionStart();
}

void RichEdit::undo() {
  if (isRich())
    rich_->undo();
  else
    plain_->undo();
}
void RichEdit::cut() {
  if (isRich())
    rich_->cut();
  else
    plain_->cut();
}
void RichEdit::copy() {
  if (isRich())
    rich_->copy();
  else
    plain_->copy();
}
void RichEdit::paste() {
  finishLoading();
  if (isRich())
    rich_->paste();
  else
    plain_->paste();
}

}  // namespace plat
