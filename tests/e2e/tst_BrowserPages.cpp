// The generated pages in a real browser (headless Chromium): every image loads, every link
// resolves, and the slide show advances picture and caption.

#include "../html/RunFixture.h"

#include "album/PhotoAlbum.h"
#include "html/GenerationRun.h"
#include "html/OutputNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Visits every page reachable from the contact sheet's index, checks its images and links, then
// starts the slide show and notes what it shows; the findings end up in <pre id="result">.
const char* const kHarness = R"(<html><body><iframe id="f" width="900" height="700"></iframe>
<script>
var out = [];
function log(s) { out.push(s); }
function finish() {
  var p = document.createElement('pre'); p.id = 'result'; p.textContent = out.join('\n') + '\nDONE';
  document.body.appendChild(p);
}
function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function load(url) {
  return new Promise(function (res) {
    var f = document.getElementById('f');
    f.onload = function () { res(f.contentWindow); };
    f.src = url;
  });
}
function exists(url) {
  return new Promise(function (res) {
    var x = new XMLHttpRequest(); x.open('GET', url);
    x.onload = function () { res(true); }; x.onerror = function () { res(false); }; x.send();
  });
}
function name(url) { return decodeURIComponent(url.substring(url.lastIndexOf('/') + 1)); }
async function checkPage(url) {
  var w = await load(url);
  await wait(300);
  var d = w.document, pages = [];
  log('page ' + name(url) + ' images ' + d.images.length + ' links ' + d.links.length);
  for (var img of d.images)
    if (!(img.complete && img.naturalWidth > 0)) log('BROKEN IMAGE ' + img.src);
  for (var a of d.links) {
    if (!(await exists(a.href))) log('BROKEN LINK ' + a.href);
    if (a.href.endsWith('.htm')) pages.push(a.href);
  }
  return pages;
}
async function main() {
  var queue = [SHEET + 'index.htm'], seen = {};
  while (queue.length) {
    var u = queue.shift();
    if (seen[u]) continue;
    seen[u] = 1;
    queue.push.apply(queue, await checkPage(u));
  }
  log('pages visited ' + Object.keys(seen).length);
  var w = await load(SLIDES + 'index.htm');
  await wait(300);
  var d = w.document, box = d.forms[0].picbox;
  for (var i = 0; i < w.pic.length; ++i)
    if (!(await exists(w.pic[i].src))) log('BROKEN SLIDE ' + w.pic[i].src);
  log('shown ' + name(d.images[0].src) + ' | ' + box.value);
  Array.from(d.forms[0].elements).find(function (e) { return e.value == 'Start SlideShow'; }).click();
  for (var step = 0; step < 3; ++step) {
    await wait(step == 0 ? 100 : 1000);
    log('shown ' + name(d.images[0].src) + ' | ' + box.value + (d.images[0].naturalWidth > 0 ? '' : ' BROKEN'));
  }
}
main().catch(function (e) { log('ERROR ' + e); }).then(finish);
</script></body></html>
)";

// Returns the same three entries on every call, so the test can rebuild the expected thumbnail
// names from `photos()[i]` and match them against the slide order.
QVector<PhotoEntry> photos()
{
    // A '#' and a character outside the code page in the file names, an accent in a caption.
    return {
        PhotoEntry{QStringLiteral("/nowhere/Beach #1.jpg"), QString(), QStringLiteral("Beach"), QString()},
        PhotoEntry{QStringLiteral("/nowhere/\u65e5\u672c.jpg"), QString(), QStringLiteral("Caf\u00e9"),
                   QString()},
        PhotoEntry{QStringLiteral("/nowhere/last.jpg"), QString(), QStringLiteral("Last"), QString()}};
}

// Generates one album into `folder` in the given style. It uses two columns by one row, so the
// three photos split into `index.htm` with two thumbnails and `page_2.htm` with one. A failed
// comparison returns only from this helper.
void generate(const QString& folder, AlbumStyle style)
{
    PhotoAlbum album;
    album.setPhotos(photos());
    album.editSettings([&](AlbumSettings& s) {
        s.Style = int(style);
        s.OutputFolder = folder;
        // Worked example: 3 photos at 2 × 1 per page give 2 pages. That matches the expected
        // "images 2" and "images 1" lines and the `page_2.htm` check.
        s.Cols = QStringLiteral("2");
        s.Rows = QStringLiteral("1");
        // The harness waits 1000 ms between later steps, and the expected lines assume each wait
        // shows the next slide with this delay.
        s.SlideshowDelay = QStringLiteral("1");
    });
    RunOptions options;
    options.ReviewInBrowser = false;
    album.setRunOptions(options);
    RecordingHost host;
    // `QTemporaryDir` removes the folder given to `standInPhotos` when `generate` returns, which
    // is after `run()` has completed.
    QTemporaryDir standIns;
    GenerationOptions generation{2, solidJpegRenderer()};
    generation.openPhoto = standInPhotos(standIns.path());
    // `Completed` is required here because the browser checks assume every page and image was
    // written.
    QCOMPARE(GenerationRun(album, host, generation).run(), RunEnding::Completed);
}

} // namespace

class tst_BrowserPages : public QObject
{
    Q_OBJECT

private slots:
    void contactSheetAndSlideShow();
};

void tst_BrowserPages::contactSheetAndSlideShow()
{
    // The test skips rather than fails on machines without a `chromium` on the `PATH`.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/setup.sh installs it)");

    TestEnvironment env;
    const QString sheet = env.makeFolder(QStringLiteral("sheet"));
    const QString slides = env.makeFolder(QStringLiteral("slides"));
    generate(sheet, AlbumStyle::ContactSheet);
    generate(slides, AlbumStyle::SlideShow);
    // This confirms the two-page split before starting the browser, whose failure output is much
    // harder to read.
    QVERIFY(QFile::exists(sheet + QStringLiteral("page_2.htm")));

    // The harness sits in the environment root, beside the two sites, and reaches them only
    // through the `SHEET` and `SLIDES` URLs.
    const QString harness = env.root() + QStringLiteral("check.htm");
    // `SHEET` and `SLIDES` are defined in a script ahead of `kHarness`, because `main()` reads
    // them. `toEncoded` percent-encodes the folder paths. The folders end in a separator, so
    // `SHEET + 'index.htm'` is a valid page URL, just as `sheet + "page_2.htm"` is a path.
    QByteArray page = QByteArray("<script>var SHEET = '") + QUrl::fromLocalFile(sheet).toEncoded() +
                      "'; var SLIDES = '" + QUrl::fromLocalFile(slides).toEncoded() + "';</script>\n" +
                      kHarness;
    QVERIFY(writeFileBytes(harness, page));

    // A fresh profile directory keeps the run independent of any existing browser profile and is
    // removed afterwards.
    QTemporaryDir profile;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::SeparateChannels);
    // The `--allow-file-access-from-files` flag lets the harness read the iframe's documents and
    // send `XMLHttpRequest` to `file` URLs. `--virtual-time-budget` lets the 100, 300 and 1000 ms
    // timers pass in virtual time. `--dump-dom` prints the final DOM, including the `result` block
    // that `finish()` appends.
    browser.start(chromium,
                  {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile.path(), "--allow-file-access-from-files",
                   "--virtual-time-budget=30000", "--dump-dom",
                   QString::fromLatin1(QUrl::fromLocalFile(harness).toEncoded())});
    // Two minutes bounds a hung browser. The test fails rather than waiting for ever.
    QVERIFY(browser.waitForFinished(120000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // The marker is 17 characters long, which is the offset used below to skip it.
    const int start = int(dom.indexOf(QStringLiteral("<pre id=\"result\">")));
    // On failure the message holds the first 2000 characters of the DOM and the last 2000 of
    // `stderr`.
    QVERIFY2(start >= 0, qPrintable(QStringLiteral("no result from the browser:\n") + dom.left(2000) +
                                    QString::fromUtf8(browser.readAllStandardError()).right(2000)));
    QString result = dom.mid(start + 17);
    result = result.left(result.indexOf(QStringLiteral("</pre>")));
    // The dumped DOM escapes `&` in text. No expected line holds `<` or `>`, so only this entity
    // is undone.
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QStringList lines = result.split(QLatin1Char('\n'));

    using OutputNames::OutputFileName;
    const QString thumb1 = QStringLiteral("tn_") + OutputFileName(photos()[0].SourcePath);
    const QString thumb2 = QStringLiteral("tn_") + OutputFileName(photos()[1].SourcePath);
    const QString thumb3 = QStringLiteral("tn_") + OutputFileName(photos()[2].SourcePath);
    // The order is fixed by the harness. It shows the two contact pages, then the count, then the
    // slide show before Start with an empty caption, then three steps showing Beach, Café and
    // Last, and finally the `DONE` added by `finish()`. Any BROKEN or ERROR line makes the lists
    // differ.
    QCOMPARE(lines, QStringList({
                        // Two thumbnails with their full views, page numbers and Next.
                        QStringLiteral("page index.htm images 2 links 4"),
                        QStringLiteral("page page_2.htm images 1 links 3"),
                        QStringLiteral("pages visited 2"),
                        QStringLiteral("shown ") + thumb1 + QStringLiteral(" | "),
                        QStringLiteral("shown ") + thumb1 + QStringLiteral(" | Beach"),
                        QStringLiteral("shown ") + thumb2 + QStringLiteral(" | Caf\u00e9"),
                        QStringLiteral("shown ") + thumb3 + QStringLiteral(" | Last"),
                        QStringLiteral("DONE"),
                    }));
}

QTEST_MAIN(tst_BrowserPages)
#include "tst_BrowserPages.moc"
