// Dialog buttons carry their words only, also on a desktop whose theme asks
// for icons on them (GNOME puts the icon theme's stop sign on Cancel): the
// program on a private X display, as a GNOME session runs it.
#include "VirtualDisplay.h"
#include "WritersWalk.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

QString displayProblem;

}  // namespace

class DesktopDialogButtonsTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
    }

    void aConfirmationsCancelButtonShowsNoIcon()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        const SheetPtr draft = library.addSheet(novel, QStringLiteral("Old draft"), QStringLiteral("<p>Gone.</p>"));
        library.moveToTrash(novel, draft);
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Trash"));
        QTRY_VERIFY(walk.listTitles().contains(QStringLiteral("Old draft")));

        // The confirmation runs its own event loop: it is read and answered
        // from inside it.
        QStringList cancelButtons;
        QStringList withIcons;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            answer.stop();
            WritersWalk::grab(modal, QStringLiteral("confirmation-on-gnome"));
            for (auto* box : modal->findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QDialogButtonBox::RejectRole)
                        cancelButtons.append(button->text().remove(u'&'));
                    if (!button->icon().isNull())
                        withIcons.append(button->text().remove(u'&'));
                }
            }
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        answer.start(20);
        walk.chooseListRowMenuItem(QStringLiteral("Old draft"), QStringLiteral("Delete Permanently…"));
        QTRY_VERIFY(!answer.isActive());
        QCOMPARE(cancelButtons, QStringList{QStringLiteral("Cancel")});
        QCOMPARE(withIcons, QStringList());
        QVERIFY(walk.listTitles().contains(QStringLiteral("Old draft")));
    }
};

QTEST_MAIN(DesktopDialogButtonsTest)
#include "DesktopDialogButtonsTest.moc"
