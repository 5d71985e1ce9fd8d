/*
 * Checks that a PhotoGridModel built over a PhotoAlbum tells attached views which rows a new photo
 * list removed, inserted or changed, and that its cells match the album afterwards. Each test
 * fills an album, wraps it in the model, then edits through one side and reads through the other:
 * setPhotos on the album for row signals, setData and data on the model for editing and display.
 * The row test joins the signals into one string in arrival order, so a data row states both the
 * ranges and their order.
 */
#include "album/PhotoAlbum.h"
#include "photos/PhotoGridModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one entry per character. A '-' gives an empty entry, the placeholder row. Any other
// character becomes both source path and title, so "abcd" is four distinct photos and "aaab" holds
// three equal ones.
QVector<PhotoEntry> rowsOf(const QString& paths)
{
    QVector<PhotoEntry> rows;
    for (const QChar c : paths)
        rows.append(c == QLatin1Char('-') ? PhotoEntry{} : PhotoEntry{QString(c), {}, QString(c), {}});
    return rows;
}

} // namespace

class TestPhotoGridModel : public QObject
{
    Q_OBJECT

private slots:
    // Views keep selections and open editors on the right photo only when the model names the
    // rows that really went or came.
    void announcesOnlyTheRowsThatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("remove middle") << "abcd"
                                       << "abd"
                                       << "removed 2-2";
        QTest::newRow("remove first") << "abc"
                                      << "bc"
                                      << "removed 0-0";
        // Placeholder to photo keeps the row count at one, so it is a change of row 0, not an
        // insert.
        QTest::newRow("fill placeholder") << "-"
                                          << "a"
                                          << "changed 0-0";
        QTest::newRow("append two") << "ab"
                                    << "abcd"
                                    << "inserted 2-3";
        QTest::newRow("swap") << "abcd"
                              << "acbd"
                              << "changed 1-2";
        // Two of the three equal rows go, reported as the single range 1-2.
        QTest::newRow("drop duplicates") << "aaab"
                                         << "ab"
                                         << "removed 1-2";
        QTest::newRow("to placeholder") << "a"
                                        << "-"
                                        << "changed 0-0";
        // Expected is the order of arrival: the surplus third row is removed before rows 0 and 1
        // are reported changed.
        QTest::newRow("replace all") << "abc"
                                     << "xy"
                                     << "removed 2-2 changed 0-1";
    }
    void announcesOnlyTheRowsThatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        PhotoAlbum album;
        album.setPhotos(rowsOf(before));
        PhotoGridModel model(album);
        QStringList seen;
        // Each handler appends "kind first-last"; joined with spaces, this is the string the data
        // rows expect.
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
            seen << QStringLiteral("removed %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) {
                    seen << QStringLiteral("inserted %1-%2").arg(first).arg(last);
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to) {
                    seen << QStringLiteral("changed %1-%2").arg(from.row()).arg(to.row());
                });

        album.setPhotos(rowsOf(after));
        QCOMPARE(seen.join(QLatin1Char(' ')), expected);
        // Besides the signals, the model must now expose the new rows with the album's titles.
        QCOMPARE(model.rowCount(), album.rowCount());
        for (int row = 0; row < album.rowCount(); ++row)
            QCOMPARE(model.index(row, PhotoGridModel::TitleColumn).data().toString(), album.photo(row).Title);
    }

    void inPlaceTitleLeavesTheAlbumUnchanged()
    {
        PhotoAlbum album;
        album.setPhotos(rowsOf(QStringLiteral("ab")));
        PhotoGridModel model(album);
        // Editing a title through the model writes it into the album's entry, yet the album's
        // changed flag is expected to stay clear.
        QVERIFY(model.setData(model.index(1, PhotoGridModel::TitleColumn), QStringLiteral("Bee")));
        QCOMPARE(album.photo(1).Title, QStringLiteral("Bee"));
        QVERIFY(!album.isChanged());
        // The source path column refuses edits, and marker cells cannot be selected.
        QVERIFY(!model.setData(model.index(1, PhotoGridModel::SourcePathColumn), QStringLiteral("/x")));
        QVERIFY(!(model.flags(model.index(1, PhotoGridModel::MarkerColumn)) & Qt::ItemIsSelectable));
    }

    // The list shows a title as a visitor reads it; the editor gets the markup the album holds.
    void titleShowsTheTextAVisitorReads()
    {
        PhotoAlbum album;
        const QString title = QStringLiteral("The &quot;Old&quot; &lt;b&gt;Bridge&lt;/b&gt; <i>at</i> dusk");
        album.setPhotos({PhotoEntry{QStringLiteral("/a.jpg"), {}, title, {}}});
        PhotoGridModel model(album);
        const QModelIndex cell = model.index(0, PhotoGridModel::TitleColumn);
        // Display decodes the entities into the characters they stand for, while the literal <i>
        // tags pass through as written.
        QCOMPARE(cell.data(Qt::DisplayRole).toString(),
                 QStringLiteral("The \"Old\" <b>Bridge</b> <i>at</i> dusk"));
        QCOMPARE(cell.data(Qt::EditRole).toString(), title);
    }
};

QTEST_GUILESS_MAIN(TestPhotoGridModel)
#include "tst_PhotoGridModel.moc"
