// Internet BLAST from the main frame, and the services the web commands of every window
// use: the browser, the bookmark list, text results and the search notice.
#include "app/TAlignMainForm.h"
#include "app/TBottomDlg.h"
#include "app/textwindow.h"
#include "platform/richtext.h"
#include "web/blastclient.h"

#include <QLabel>
#include <QPushButton>

void TAlignMainForm::NCBIBLASTovertheInternet1Click(QObject*) {
  web::internetBlastCommand(this, this, programDir, tempDir, std::string(), "blastn");
}

void TAlignMainForm::launchBrowser(const std::string& address) { LaunchBrowser(address); }
void TAlignMainForm::changeExternalBrowser() { ChangeExternalBrowser1Click(); }
void TAlignMainForm::viewBookmarks() { ViewBookmarks1Click(); }
void TAlignMainForm::openTextResult(const std::string& path) {
  // A search's result, kept only in the temp folder: the window asks before it goes.
  if (TMainForm* w = OpenAsText(path)) w->RichEdit1->setModified(true);
}

QWidget* TAlignMainForm::showSearchNotice(std::function<void()> cancel) {
  auto* notice = new TBottomDlg(nullptr);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle("Notice");
  // The notice is the search's progress window: its Cancel ends the search. Closing it (its
  // close box, Esc) only puts it away: the notice promised the output, which still opens.
  notice->Button1->setText("Cancel");
  QObject::connect(notice->Button1, &QPushButton::clicked, notice, [cancel = std::move(cancel)] {
    if (cancel) cancel();
  });
  notice->Button1->show();
  notice->OKBtn->hide();
  notice->CancelBtn->hide();
  QLabel* labels[6] = {notice->Label1, notice->Label2, notice->Label3,
                       notice->Label4, notice->Label5, notice->Label6};
  for (int i = 0; i < 6; ++i) {
    labels[i]->setText(QString::fromLatin1(web::kNoticeLines[i]));
    labels[i]->move(labels[i]->x(), 3 + 16 * i);
    labels[i]->setVisible(true);
  }
  notice->fitWidthToLabels();
  notice->setFixedSize(notice->width(), 162);
  notice->setModal(false);
  notice->show();
  notice->move(40, 100);
  notice->repaint();
  return notice;
}
