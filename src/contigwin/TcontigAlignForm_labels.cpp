// The summary panel: nine labels per contig row level with the row, their figures from
// the document, the panel's splitter and sideways scroll, and the row count.
#include "contigwin/TcontigAlignForm.h"

#include "contigwin/contiglayout.h"

#include <QLabel>
#include <QScrollBar>

#include <set>

namespace {
// Left edges of the column headings, in figure order (length, average quality, identity
// to standard and to consensus, changes, insertions, deletions, apparent insertions and
// apparent deletions).
constexpr std::array<const char*, contig::kSummaryFigureCount> kHeadings = {"l1", "l2", "l3", "l4", "l5",
                                                                            "l6", "l7", "l8", "l9"};

// Labels of rows off screen wait in a hidden child of the panel, so every repaint of the
// panel walks the shown labels only, not nine per row of a 2000-row window.
QWidget* summaryStash(QWidget* panel) {
  auto* stash = panel->findChild<QWidget*>(QStringLiteral("summaryStash"), Qt::FindDirectChildrenOnly);
  if (!stash) {
    stash = new QWidget(panel);
    stash->setObjectName(QStringLiteral("summaryStash"));
    stash->hide();
  }
  return stash;
}
}  // namespace

void TcontigAlignForm::showSequenceCount(const std::string& caption) {
  numSeqsLabel->setText(QString::fromStdString(caption));
}

void TcontigAlignForm::ShowSequenceCount() { doc.showSequenceCount(); }

void TcontigAlignForm::MakeSummaryLabels(int row) {
  seqStruct& r = doc.row(row);
  if (!r.isContigRow() || summaryLabels_.count(&r)) return;
  std::array<QLabel*, contig::kSummaryFigureCount> labels{};
  const int h = QFontMetrics(labelFont).height();
  QWidget* stash = summaryStash(reportsPanel);
  for (size_t f = 0; f < labels.size(); ++f) {
    auto* l = new QLabel(stash);
    l->setFont(labelFont);
    QWidget* heading = control(kHeadings[f]);
    l->setGeometry(heading ? heading->x() : int(f) * 40, 0, 40, h);
    l->hide();
    labels[f] = l;
  }
  summaryLabels_[&r] = labels;
}

QLabel* TcontigAlignForm::summaryLabel(int row, int figure) const {
  if (row < 0 || row >= doc.rowCount() || figure < 0 || figure >= contig::kSummaryFigureCount) return nullptr;
  auto it = summaryLabels_.find(&doc.row(row));
  return it == summaryLabels_.end() ? nullptr : it->second[size_t(figure)];
}

void TcontigAlignForm::UpdateSummaryRows(int first, int last) {
  doc.UpdateSummaryRows(first, last);
  for (int i = std::max(0, first); i <= last && i < doc.rowCount(); ++i) {
    auto it = summaryLabels_.find(&doc.row(i));
    if (it == summaryLabels_.end()) continue;
    const auto& texts = doc.row(i).summaryLabels;
    for (size_t f = 0; f < texts.size(); ++f) it->second[f]->setText(QString::fromStdString(texts[f]));
  }
}

void TcontigAlignForm::rowsChanged(const std::vector<int>& rows, bool all) {
  pendingRefresh_.all = pendingRefresh_.all || all;
  for (int i : rows)
    if (i >= 0 && i < doc.rowCount()) pendingRefresh_.rows.insert(&doc.row(i));
  if (pendingRefresh_.queued) return;
  pendingRefresh_.queued = true;
  // After the command: it may push its record before it recomputes the consensus.
  QMetaObject::invokeMethod(this, [this] { refreshChangedRows(); }, Qt::QueuedConnection);
}

void TcontigAlignForm::refreshChangedRows() {
  PendingRefresh p = std::move(pendingRefresh_);
  pendingRefresh_ = {};
  if (life.closing || (!p.all && p.rows.empty())) return;
  // Rows an Undo put back get their labels again; rows no longer here are passed over.
  std::vector<int> rows;
  for (int i = 0; i < doc.rowCount(); ++i) {
    if (!p.all && !p.rows.count(&doc.row(i))) continue;
    MakeSummaryLabels(i);
    rows.push_back(i);
  }
  if (p.all) UpdateSummaryRows(0, doc.rowCount() - 1);
  else
    for (int i : rows) UpdateSummaryRows(i, i);
  LayoutSummaryPanel();
  for (int i : rows) refreshTraceWindowsOfRow(&doc.row(i));
}

void TcontigAlignForm::LayoutSummaryPanel() {
  // Labels of rows that left the document go with them.
  std::set<const seqStruct*> present;
  for (int i = 0; i < doc.rowCount(); ++i) present.insert(&doc.row(i));
  for (auto it = summaryLabels_.begin(); it != summaryLabels_.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    for (QLabel* l : it->second) delete l;
    it = summaryLabels_.erase(it);
  }
  const auto range = contigview::summaryRange(vpos(), layout.visibleRows, doc.rowCount());
  // The rows begin below the ruler band, which the panel spans too.
  const int top0 = layout.rowsTop;
  QWidget* stash = summaryStash(reportsPanel);
  for (int i = 0; i < doc.rowCount(); ++i) {
    auto it = summaryLabels_.find(&doc.row(i));
    if (it == summaryLabels_.end()) continue;
    const bool shown = i >= range.first && i < range.end;
    QWidget* home = shown ? reportsPanel : stash;
    for (QLabel* l : it->second) {
      if (l->parentWidget() != home) l->setParent(home);
      if (shown) {
        l->move(l->x(), top0 + (i - range.first) * layout.rowHeight);
        l->resize(l->width(), layout.rowHeight);
      }
      l->setVisible(shown);
    }
  }
}

void TcontigAlignForm::summarySplitterDrag(int x, bool) {
  x = std::max(x, nameSplit->x() + 15);
  x = std::min(x, body->width() - 12);
  const int left = x - 2 + summarySplitter->width();
  layout.summaryWidth = std::max(0, body->width() - left - (VerticalBar->isHidden() ? 0 : VerticalBar->width()));
  FormResize();
}

void TcontigAlignForm::summaryPanelResize() {
  reportsScroll->setRange(0, std::max(0, reportsPanel->width() - summaryPanel->width()));
  const int barH = reportsScroll->sizeHint().height();
  reportsScroll->setGeometry(0, summaryPanel->height() - barH, summaryPanel->width(), barH);
  reportsPanel->resize(reportsPanel->width(), std::max(0, summaryPanel->height() - barH));
  labelsPanel->resize(labelsPanel->width(), std::max(10, layout.rowsTop));
}

void TcontigAlignForm::reportsScrollChange() { reportsPanel->move(-reportsScroll->value(), reportsPanel->y()); }
