/*
 * Shows the guidance widgets for tips, release news, review requests and feedback, and works them
 * with simulated clicks and keys. A test usually shows a widget, lets pending events run through
 * settle, and then checks geometry, focus, texts or signals. The feedback tests share a fixture
 * with a fake network: the answer is chosen before sending, and the requests made can be counted
 * afterwards.
 */
#include "FakeNetwork.h"
#include "FeedbackSheet.h"
#include "ReviewRequestDialog.h"
#include "TipFrame.h"
#include "WhatsNew.h"
#include "WhatsNewSheet.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QUrl endpoint(u"https://feedback.example/api/fenlarock_feedback.php"_s);

// Handling one event can post another, such as a new layout after a resize, so several rounds are
// run. It does not wait for time to pass.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// With TW_GRAB_DIR set, a picture of the widget for a person to look at.
void grab(QWidget& widget, const QString& name)
{
    // The folder must already exist, because saving does not create it. The result of the save is
    // ignored, so a missing picture fails no test.
    const QString folder = qEnvironmentVariable("TW_GRAB_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name + u".png"_s));
}

TEST(TipFrameView, APopoverHangsUnderItsAnchorWithoutTakingTheFocus)
{
    QWidget window;
    window.resize(900, 500);
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout();
    auto* anchor = new QPushButton(u"Editor Only"_s, &window);
    // The stretch pushes the button to the right, 40 pixels short of the layout's edge, so the tip
    // has little room on that side and the check of its right edge means something.
    bar->addStretch(1);
    bar->addWidget(anchor);
    bar->addSpacing(40);
    layout->addLayout(bar);
    auto* editor = new QPlainTextEdit(&window);
    layout->addWidget(editor, 1);
    window.show();
    // The editor gets the focus before the tip appears; the check after the clicks needs it to be
    // there still.
    editor->setFocus();
    settle();

    // Created without a parent. Once anchored and shown it is a child of the window, which then
    // deletes it, so the test must not.
    auto* tip = new TipFrame(Tip::editorOnly, TipFrame::Style::popover);
    tip->setAnchor(anchor);
    tip->show();
    settle();
    EXPECT_EQ(tip->parentWidget(), &window);
    EXPECT_EQ(tip->titleText(), u"Write Without Distractions"_s);
    // The middle of the button's lower edge in window coordinates. The arrow's tip is mapped to
    // the same coordinates, since the two widgets' own positions cannot be compared directly.
    const QPoint anchorFoot = anchor->mapTo(&window, QPoint(anchor->width() / 2, anchor->height()));
    EXPECT_EQ(tip->mapTo(&window, tip->arrowTip()).x(), anchorFoot.x());
    EXPECT_GE(tip->y(), anchorFoot.y());
    EXPECT_LE(tip->geometry().right(), window.width());
    grab(window, u"tip-popover"_s);

    // The tip reports its buttons by signal. One of each after both clicks shows that neither
    // button sets off the other's signal as well, and the tip is still there to be measured below.
    QSignalSpy action(tip, &TipFrame::actionTriggered);
    QSignalSpy closed(tip, &TipFrame::closed);
    QTest::mouseClick(tip->actionButton(), Qt::LeftButton);
    QTest::mouseClick(tip->closeButton(), Qt::LeftButton);
    EXPECT_EQ(action.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(editor->hasFocus());

    // The anchor moves: the tip follows.
    bar->insertSpacing(3, 200);
    // The bar now ends with 240 pixels of space instead of 40 while the window grows by 100, so
    // the button moves about 100 pixels to the left.
    window.resize(1000, 500);
    settle();
    const QPoint moved = anchor->mapTo(&window, QPoint(anchor->width() / 2, anchor->height()));
    EXPECT_EQ(tip->mapTo(&window, tip->arrowTip()).x(), moved.x());
}

TEST(TipFrameView, InlineTipsHaveNoArrow)
{
    TipFrame tip(Tip::typewriter, TipFrame::Style::inline_);
    tip.setMaximumWidth(460);
    tip.resize(460, tip.sizeHint().height());
    tip.show();
    settle();
    EXPECT_EQ(tip.actionButton()->text(), u"Turn On Typewriter Mode"_s);
    EXPECT_TRUE(tip.messageText().endsWith(u"(Ctrl+Shift+T)."_s));
    grab(tip, u"tip-inline"_s);
}

TEST(WhatsNewSheetView, ListsNewThenOlderEntriesAndContinueCloses)
{
    WhatsNewSheet sheet;
    sheet.show();
    settle();
    EXPECT_EQ(sheet.size(), QSize(560, 640));
    EXPECT_EQ(sheet.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Shown at start over the window: Return and Space press Continue at once.
    EXPECT_EQ(sheet.focusWidget(), sheet.continueButton());
    // Rows are found by object name, and their number must match the list of entries.
    const QList<QWidget*> rows = sheet.findChildren<QWidget*>(u"whats-new-row"_s);
    ASSERT_EQ(rows.size(), 14);
    // New entries first, then a divider, then the older ones, in list order.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1]->y(), rows[i]->y());
    // Row 6 is the last new entry and row 7 the first older one. The gap between them must be
    // larger than the gap between two new entries, which leaves room for the divider.
    EXPECT_GT(rows[7]->y() - rows[6]->geometry().bottom(), rows[6]->y() - rows[5]->geometry().bottom());
    // A wrapped text needs a certain height at its width; a lower label would cut off its last
    // lines.
    for (QLabel* body : sheet.findChildren<QLabel*>(u"whats-new-body"_s))
        EXPECT_GE(body->height(), body->heightForWidth(body->width())) << body->text().toStdString();
    grab(sheet, u"whats-new"_s);
    sheet.scrollArea()->verticalScrollBar()->setValue(sheet.scrollArea()->verticalScrollBar()->maximum());
    settle();
    grab(sheet, u"whats-new-end"_s);

    QSignalSpy finished(&sheet, &QDialog::finished);
    // The key goes to the sheet itself, not to the button, and must still close it as accepted.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(ReviewRequestView, WriteAReviewOpensTheReviewPage)
{
    QList<QUrl> opened;
    const QUrl page(u"https://tarnwicket.example/app?action=write-review"_s);
    // The dialog hands the page to this function, so the test only notes the address and no
    // browser starts.
    ReviewRequestDialog dialog(page, [&](const QUrl& url) { opened.append(url); });
    dialog.show();
    settle();
    EXPECT_EQ(dialog.windowTitle(), u"Enjoying Tarnwicket?"_s);
    EXPECT_EQ(dialog.writeButton()->text(), u"Write a Review…"_s);
    EXPECT_EQ(dialog.notNowButton()->text(), u"Not Now"_s);
    EXPECT_EQ(dialog.focusWidget(), dialog.writeButton());
    grab(dialog, u"review-request"_s);
    // Not Now is pressed first, while the list is empty, so the single address at the end must
    // come from the other button.
    QTest::mouseClick(dialog.notNowButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(dialog.writeButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{page});
}

// A new fake network for each test, so the requests of one do not count in another. Sheets made in
// a test body are destroyed before it.
class FeedbackSheetView : public ::testing::Test {
protected:
    FakeNetwork network;
};

TEST_F(FeedbackSheetView, SendIsOnlyOnWhenThereIsSomethingToSay)
{
    FeedbackSheet sheet(endpoint, network);
    sheet.show();
    settle();
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    EXPECT_TRUE(sheet.noAddressLabel()->isHidden());
    // A valid address alone is not enough to send.
    sheet.emailField()->setText(u"a@b.c"_s);
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    // A single line break already counts as text here.
    sheet.whatField()->setPlainText(u"\n"_s);
    EXPECT_TRUE(sheet.sendButton()->isEnabled());
    // A malformed address blocks sending even though there is text; spaces around a good one, as
    // below, do not.
    sheet.emailField()->setText(u"a@b"_s);
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    sheet.emailField()->setText(u" a@b.c "_s);
    sheet.whatField()->setPlainText(u"The export froze at 80%."_s);
    sheet.suggestionField()->setPlainText(u"A cancel button."_s);
    EXPECT_TRUE(sheet.sendButton()->isEnabled());
    grab(sheet, u"feedback-form"_s);
}

TEST_F(FeedbackSheetView, AFailureShowsInRedAndTheTextsStay)
{
    // Must be set before the click, since the request is answered with it.
    network.next = FakeNetwork::Answer{404, QNetworkReply::ContentNotFoundError};
    FeedbackSheet sheet(endpoint, network);
    sheet.show();
    sheet.whatField()->setPlainText(u"Crash"_s);
    QTest::mouseClick(sheet.sendButton(), Qt::LeftButton);
    // No events have run since the click, so the answer is still on its way: the button is off and
    // has lost its text. It comes back after settle.
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    EXPECT_TRUE(sheet.sendButton()->text().isEmpty());
    grab(sheet, u"feedback-sending"_s);
    settle();
    EXPECT_EQ(sheet.failureLabel()->text(), u"Server returned 404. Please try again."_s);
    EXPECT_TRUE(sheet.failureLabel()->isVisible());
    EXPECT_TRUE(sheet.sendButton()->isEnabled());
    EXPECT_EQ(sheet.sendButton()->text(), u"Send"_s);
    EXPECT_EQ(sheet.whatField()->toPlainText(), u"Crash"_s);
    grab(sheet, u"feedback-failed"_s);

    // The second try uses the same sheet and the text that was kept, and Return in the address
    // field sends just as the button does.
    network.next = FakeNetwork::Answer{201, QNetworkReply::NoError};
    QTest::keyClick(sheet.emailField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(sheet.showsThanks());
    EXPECT_TRUE(sheet.closeButton()->isVisible());
    EXPECT_FALSE(sheet.sendButton()->isVisible());
    EXPECT_FALSE(sheet.cancelButton()->isVisible());
    grab(sheet, u"feedback-sent"_s);
    QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // The failed try and the successful one, with nothing sent by closing.
    EXPECT_EQ(network.sent.size(), 2);
}

TEST_F(FeedbackSheetView, WithoutAnAddressTheSheetSaysSoAndSendsNothing)
{
    FeedbackSheet sheet(QUrl(), network);
    sheet.show();
    sheet.whatField()->setPlainText(u"Hello"_s);
    settle();
    EXPECT_TRUE(sheet.noAddressLabel()->isVisible());
    EXPECT_EQ(sheet.noAddressLabel()->text(),
              u"This copy of Tarnwicket has no feedback address, so nothing can be sent."_s);
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    // A button that is off stops clicks, but Return in the field is another way to send and must
    // be refused too.
    QTest::keyClick(sheet.emailField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(network.sent.isEmpty());
    grab(sheet, u"feedback-no-address"_s);
}

TEST_F(FeedbackSheetView, ClosingWhileSendingLeavesTheAnswerWithNoOne)
{
    // With no answer set, the request stays open until the test answers it by hand.
    network.next = std::nullopt;
    auto sheet = std::make_unique<FeedbackSheet>(endpoint, network);
    sheet->whatField()->setPlainText(u"Bye"_s);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    // Cancel has not deleted the sheet, which the test owns, so its form can still start a
    // request.
    sheet->form().send();
    ASSERT_EQ(network.open.size(), 1);
    // The sheet is destroyed while its request is open, and the late 500 must not reach it. No
    // check follows, because getting to the end is the result.
    sheet.reset();
    network.answer(network.open.first(), {500, QNetworkReply::InternalServerError});
    settle();
}

}  // namespace
