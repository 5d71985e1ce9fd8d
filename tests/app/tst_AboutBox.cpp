/*
 * Checks the About box: its fixed size, its four labels found by object name, and its link. The
 * link asks the desktop about the https scheme handler and opens the web address, or shows a
 * notice with the address when no browser is registered or opening fails. Clicks and key presses
 * drive the link, RecordingDesktop records what was asked and opened, and ScriptedPrompts holds
 * the expected notice. showAbout is checked to show a modal box, owned by the given window, that
 * is gone once it is closed.
 */
#include "app/AboutBox.h"

#include "app/AppInfo.h"
#include "html/PageFragments.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsNameIconNoticeAndLink();
    void linkOpensWebAddressAndBoxStaysOpen();
    void linkOpensFromKeyboard();
    void linkWithoutBrowserTellsTheAddress();
    void aboutIsModalOwnedAndNewEachTime();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestAboutBox::initTestCase()
{
    // initTestCase runs once, so all tests share one environment.
    m_env = std::make_unique<TestEnvironment>();
}

void TestAboutBox::showsNameIconNoticeAndLink()
{
    RecordingDesktop desktop;
    ScriptedPrompts prompts;
    AboutBox box(desktop, prompts);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), QSize(365, 213));
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());

    auto* name = box.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* icon = box.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* notice = box.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* link = box.findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(name && icon && notice && link);

    QCOMPARE(name->text(), QStringLiteral("Korvels html"));
    QCOMPARE(icon->size(), QSize(32, 32));
    QVERIFY(!icon->pixmap().isNull());
    // The notice holds exactly one line break, and word wrap breaks the rest.
    QCOMPARE(notice->text().count(QLatin1Char('\n')), 1);
    QVERIFY(notice->wordWrap());
    QVERIFY(notice->text().contains(AppInfo::ProgramVersionText()));
    // It names every kind of photo the program reads.
    QVERIFY2(notice->text().contains(QStringLiteral("JPEG and HEIC photos")), qPrintable(notice->text()));
    QCOMPARE(AboutBox::webAddress(), QStringLiteral("https://") + PageFragments::MakerWebAddress());
    QVERIFY(link->text().contains(AboutBox::webAddress()));
    for (QLabel* label : {name, notice, link})
        QVERIFY2(label->alignment() & Qt::AlignRight, qPrintable(label->objectName()));

    // The icon and the link keep to the right-hand side, the icon at the top, the link at the bottom.
    QVERIFY(icon->geometry().right() > box.width() - 40);
    QVERIFY(icon->geometry().top() < 40);
    QVERIFY(link->geometry().right() > box.width() - 40);
    QVERIFY(link->geometry().bottom() > box.height() - 40);
}

void TestAboutBox::linkOpensWebAddressAndBoxStaysOpen()
{
    RecordingDesktop desktop;
    ScriptedPrompts prompts;
    AboutBox box(desktop, prompts);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* link = box.findChild<QLabel*>(QStringLiteral("Label3"));

    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());

    // The desktop is asked first whether a browser is registered for web addresses.
    QCOMPARE(desktop.asked, QStringList{QStringLiteral("x-scheme-handler/https")});
    // The address opened is exactly webAddress, with nothing added.
    QCOMPARE(desktop.opened, QStringList{AboutBox::webAddress()});
    QVERIFY(box.isVisible());
}

void TestAboutBox::linkOpensFromKeyboard()
{
    RecordingDesktop desktop;
    ScriptedPrompts prompts;
    AboutBox box(desktop, prompts);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* link = box.findChild<QLabel*>(QStringLiteral("Label3"));

    // Tab reaches the link; Enter follows it.
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);

    QCOMPARE(desktop.opened, QStringList{AboutBox::webAddress()});
}

void TestAboutBox::linkWithoutBrowserTellsTheAddress()
{
    const QString notice =
        QStringLiteral("No web browser could be opened. The address is:\n") + AboutBox::webAddress();
    RecordingDesktop noBrowser;
    noBrowser.unregistered = {QStringLiteral("x-scheme-handler/https")};
    RecordingDesktop refusing; // a browser is registered, but the desktop cannot start it
    refusing.openingFails = true;
    // Both desktops must end in the same notice, and neither records an opened address.
    for (RecordingDesktop* desktop : {&noBrowser, &refusing}) {
        ScriptedPrompts prompts;
        AboutBox box(*desktop, prompts);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* link = box.findChild<QLabel*>(QStringLiteral("Label3"));
        // The notice is scripted before the click that posts it.
        prompts.expectNotify(notice);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QVERIFY2(prompts.verifyDone(), qPrintable(prompts.log().join(QLatin1Char('\n'))));
        QVERIFY(desktop->opened.isEmpty());
        QVERIFY(box.isVisible());
    }
}

void TestAboutBox::aboutIsModalOwnedAndNewEachTime()
{
    RecordingDesktop desktop;
    ScriptedPrompts prompts;
    QMainWindow owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // Opening twice checks that each call shows a box of its own, not one kept from before.
    for (int opening = 0; opening < 2; ++opening) {
        // A guarded pointer turns null when the box is deleted, which shows whether closing
        // destroyed it.
        QPointer<QWidget> shown;
        bool seen = false;
        bool wasModal = false;
        QWidget* parent = nullptr;
        // The zero-delay timer fires inside the event loop that showAbout runs while the box is
        // up. The lambda therefore sees the box as the active modal widget and closes it, which
        // lets showAbout return.
        QTimer::singleShot(0, this, [&] {
            shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            seen = true;
            wasModal = shown->isModal();
            parent = shown->parentWidget();
            shown->close(); // the close box
        });
        AboutBox::showAbout(desktop, prompts, &owner);

        QVERIFY2(seen, "no modal About box was shown");
        QVERIFY(wasModal);
        QCOMPARE(parent, &owner);
        QVERIFY2(shown.isNull(), "the About box outlived its closing");
        QVERIFY(owner.isVisible());
    }
    // Closing the box through its close box opens nothing.
    QVERIFY(desktop.opened.isEmpty());
}

QTEST_MAIN(TestAboutBox)
#include "tst_AboutBox.moc"
