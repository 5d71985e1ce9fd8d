// File > Sites...: the dialog edits a site as a value, and the window's Go makes it album by album
// with the progress bar, the status bar and Esc.

#include "album/AlbumFile.h"
#include "album/AlbumFolder.h"
#include "album/Paths.h"
#include "album/SiteFile.h"
#include "app/GoCommand.h"
#include "app/MainWindow.h"
#include "app/SiteDialog.h"
#include "html/OutputNames.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

// Item texts of a list widget, top to bottom.
QStringList texts(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Saves an album named name whose photos are the given number of 20 x 20 JPEGs written into
// photos/name, with its title set to the name; no prompts are scripted for the save.
void saveAlbum(const TestEnvironment& env, const QString& name, int photos)
{
    const QString folder = env.makeFolder(QStringLiteral("photos/") + name);
    PhotoAlbum album;
    album.setName(name);
    QVector<PhotoEntry> rows;
    for (int i = 1; i <= photos; ++i) {
        writeTestJpeg(folder + QStringLiteral("p%1.jpg").arg(i), 20, 20);
        rows << PhotoEntry{folder + QStringLiteral("p%1.jpg").arg(i), {}, {}, {}};
    }
    album.setPhotos(rows);
    album.editSettings([&](AlbumSettings& s) { s.Title = name; });
    ScriptedPrompts none;
    QVERIFY(AlbumFile::saveAlbum(album, none));
}

} // namespace

class tst_SiteDialog : public QObject
{
    Q_OBJECT

private slots:
    void editsTheSiteAsAValue();
    void refusesANameASiteCannotHave();
    void goMakesTheSiteAlbumByAlbum();
};

void tst_SiteDialog::editsTheSiteAsAValue()
{
    ScriptedPrompts prompts;
    // The fields are the site's name, title, output folder and albums; Rome's entry carries a
    // cover path and a third field that the edits below must leave untouched.
    const Site site{QStringLiteral("Family"),
                    QStringLiteral("Us"),
                    QStringLiteral("/srv/family/"),
                    {{QStringLiteral("Rome"), QStringLiteral("/p/cover.jpg"), QStringLiteral("Trips")}}};
    // Collects every name passed to the loader; the test expects none, since the dialog starts
    // from the site it is given.
    QStringList loaded;
    SiteDialog dialog(
        site, {QStringLiteral("Garden"), QStringLiteral("Rome"), QStringLiteral("Zoo")},
        {QStringLiteral("Family")},
        [&](const QString& name) {
            loaded << name;
            return std::optional<Site>();
        },
        prompts);
    // Every field has its caption as buddy, every control its hint.
    for (const char* name : {"cboSite", "txtSiteTitle", "txtSiteFolder", "lstSiteAlbums", "lstOtherAlbums"}) {
        QWidget* field = dialog.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(field && !field->toolTip().isEmpty(), name);
        bool captioned = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            captioned |= label->buddy() == field;
        QVERIFY2(captioned, name);
    }
    auto* albums = dialog.findChild<QListWidget*>(QStringLiteral("lstSiteAlbums"));
    auto* others = dialog.findChild<QListWidget*>(QStringLiteral("lstOtherAlbums"));
    QCOMPARE(texts(albums), QStringList{QStringLiteral("Rome")});
    // Albums already in the site are left out of the other list, which keeps the given order.
    QCOMPARE(texts(others), QStringList({QStringLiteral("Garden"), QStringLiteral("Zoo")}));

    // Add takes the selected other album, here Zoo, and appends it to the end of the site's list.
    others->item(1)->setSelected(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteAdd"))->click();
    QCOMPARE(texts(albums), QStringList({QStringLiteral("Rome"), QStringLiteral("Zoo")}));
    // Up moves the current row one place earlier, so Zoo becomes first.
    albums->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteUp"))->click();
    QCOMPARE(texts(albums), QStringList({QStringLiteral("Zoo"), QStringLiteral("Rome")}));
    dialog.findChild<QLineEdit*>(QStringLiteral("txtSiteTitle"))->setText(QStringLiteral("All of us"));
    // Cover... picks the photo the chosen album's cover shows.
    albums->setCurrentRow(0);
    // The scripted file pick answers the Cover button, and the chosen path then shows in the
    // album's tooltip.
    prompts.expectPickFiles({QStringLiteral("/p/zoo.jpg")});
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteCover"))->click();
    QCOMPARE(albums->item(0)->toolTip(), QStringLiteral("Cover: /p/zoo.jpg"));
    // Go both accepts the dialog and sets goPressed.
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteGo"))->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.goPressed());
    // Zoo comes first with its new cover and an empty third field, while Rome's entry, taken from
    // the original site, is unchanged.
    const Site edited{QStringLiteral("Family"),
                      QStringLiteral("All of us"),
                      QStringLiteral("/srv/family/"),
                      {{QStringLiteral("Zoo"), QStringLiteral("/p/zoo.jpg"), {}}, site.albums.first()}};
    QCOMPARE(dialog.site(), edited);
    // Editing a given site never calls the loader.
    QVERIFY(loaded.isEmpty());
    QVERIFY(prompts.verifyDone());
}

void tst_SiteDialog::refusesANameASiteCannotHave()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    SiteDialog dialog(
        Site{}, {}, {}, [](const QString&) { return std::optional<Site>(); }, prompts);
    dialog.findChild<QComboBox*>(QStringLiteral("cboSite"))->setEditText(QStringLiteral("a/b"));
    // A name with a slash gets the same notice as a refused new album name, and Save then leaves
    // the dialog unaccepted.
    prompts.expectNotify(AlbumFolder::refusedNewAlbumNameMessage(QStringLiteral("a/b")));
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteSave"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A new site's folder, left empty, is the documents folder's own for it.
    dialog.findChild<QComboBox*>(QStringLiteral("cboSite"))->setEditText(QStringLiteral("Ours"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnSiteSave"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Save accepts without setting goPressed, unlike Go.
    QVERIFY(!dialog.goPressed());
    QCOMPARE(dialog.site().outputFolder, SiteDialog::defaultFolder(QStringLiteral("Ours")));
    // The default folder lies under the test environment's documents folder.
    QVERIFY(dialog.site().outputFolder.startsWith(env.documentsFolder()));
    QVERIFY(prompts.verifyDone());
}

void tst_SiteDialog::goMakesTheSiteAlbumByAlbum()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    MainWindow window(prompts, desktop);
    // The command sits in the File menu after Delete Album.
    QMenu* file = window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"));
    const QList<QAction*> actions = file->actions();
    const auto at = actions.indexOf(window.findChild<QAction*>(QStringLiteral("mnuDelete")));
    QCOMPARE(actions.value(at + 1)->objectName(), QStringLiteral("mnuSites"));

    // Two albums of two photos each, so the site has four photos in all.
    saveAlbum(env, QStringLiteral("Garden"), 2);
    saveAlbum(env, QStringLiteral("Rome"), 2);
    const Site site{QStringLiteral("Family"),
                    QStringLiteral("Us"),
                    env.makeFolder(QStringLiteral("site")),
                    {{QStringLiteral("Garden"), {}, {}}, {QStringLiteral("Rome"), {}, {}}}};
    auto* go = window.findChild<GoCommand*>();
    std::atomic<bool> release{false};
    // The renderer blocks until release is set, so the first photo stays in progress while the
    // timer below fires; generateSite keeps handling events meanwhile.
    go->setOptions({1, [&](const RenderRequest&, QFile&) {
                        while (!release)
                            QThread::msleep(5);
                    }});
    QStringList status;
    // Only texts for panel 2 are collected, where the album-by-album progress is checked below.
    connect(go, &GoCommand::statusTextChanged, this, [&](int panel, const QString& text) {
        if (panel == 2)
            status << text;
    });

    // Esc while the first album's first photo is made stops the site before its next photo.
    bool checked = false;
    // Runs during generateSite's wait. The scope guard frees the blocked renderer even when a
    // check fails and leaves the lambda early; without it the render would never finish.
    QTimer::singleShot(50, this, [&] {
        const auto letGo = qScopeGuard([&] { release = true; });
        checked = true;
        // The bar spans the photos of both albums, not just the first album's two.
        QCOMPARE(window.progressBar()->maximum(), 4);
        QCOMPARE(window.statusPanel(0)->text(), QStringLiteral("1 of 4"));
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    go->generateSite(site);
    QVERIFY(checked);
    QVERIFY(!window.progressBar()->isVisible());
    // After Esc the count has reached 2 of 4, the bar is hidden and no index page exists, so the
    // site was left unfinished.
    QCOMPARE(window.statusPanel(0)->text(), QStringLiteral("2 of 4"));
    QVERIFY(!QFileInfo::exists(site.outputFolder + OutputNames::kIndexPage));

    status.clear();
    // release is still set, so this run renders without waiting and writes the index page.
    go->generateSite(site);
    QVERIFY(QFileInfo::exists(site.outputFolder + OutputNames::kIndexPage));
    QVERIFY2(status.contains(QStringLiteral("Rome (album 2 of 2)")), qPrintable(status.join(" | ")));
    // Rome has two photos, and exactly two panel texts carry its prefix.
    QVERIFY(status.filter(QStringLiteral("Rome (album 2 of 2): ")).size() == 2);
    QVERIFY(prompts.verifyDone());
}

QTEST_MAIN(tst_SiteDialog)
#include "tst_SiteDialog.moc"
