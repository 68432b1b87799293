// The Settings, Writing Statistics and e-book preview windows close from the
// keyboard, with Escape and with Ctrl+W, while a field inside has the focus.
#include "WindowRegistry.h"
#include "Workspace.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Content with a text field, where the focus sits when the key comes.
QWidget* contentWithAField()
{
    // Created without a parent, so whoever receives the widget must take ownership; the layout and
    // field are deleted with it.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLineEdit(content));
    return content;
}

}  // namespace

class AuxiliaryWindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Three windows times two key combinations give six rows, such as "settings, Escape". Key and
    // modifiers travel as plain ints and are cast back to their Qt types when the key is sent.
    void escapeAndCtrlWCloseTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* window : {"settings", "statistics", "ebook preview"}) {
            QTest::addRow("%s, Escape", window) << QString::fromLatin1(window) << int(Qt::Key_Escape) << int(Qt::NoModifier);
            QTest::addRow("%s, Ctrl+W", window) << QString::fromLatin1(window) << int(Qt::Key_W) << int(Qt::ControlModifier);
        }
    }

    void escapeAndCtrlWCloseTheWindow()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowRegistry windows;
        // All three windows get the same minimal content, so the result doesn't depend on what the
        // real views do with keys.
        windows.setSettingsContent(contentWithAField);
        windows.setStatisticsContent([](Workspace&) { return contentWithAField(); });
        windows.setEbookPreviewContent([](Workspace&, const EbookPreviewTarget&) { return contentWithAField(); });
        QTemporaryDir library;
        const WorkspacePtr workspace = Workspace::create(library.path());
        windows.setWorkspace(workspace.get());
        // The guarded pointer turns null if closing deletes the window, which keeps the last check
        // from reading a dangling pointer.
        QPointer<QWidget> opened = window == QLatin1String("settings")     ? windows.openSettings()
                                   : window == QLatin1String("statistics") ? windows.openWritingStatistics()
                                                                           : windows.openEbookPreview({});
        // A widget has keyboard focus only in the active window, so the focus check below would
        // time out without this wait.
        QVERIFY(QTest::qWaitForWindowActive(opened));
        auto* field = opened->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        // Sent to the field, not the window, so the shortcut has to work from inside a text input.
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Deleted or merely hidden both count as closed, and the retry allows for a close that
        // finishes in a later event loop pass.
        QTRY_VERIFY(!opened || !opened->isVisible());
    }
};

QTEST_MAIN(AuxiliaryWindowKeysTest)
#include "AuxiliaryWindowKeysTest.moc"
