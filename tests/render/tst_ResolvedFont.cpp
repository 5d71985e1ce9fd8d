// The watermark's font as the text system resolves it, and its part in the render key.

#include "html/RenderKey.h"
#include "render/ResolvedFont.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

WatermarkFace face(const QString& name, int style)
{
    return WatermarkFace{name, 14, style, qRgb(255, 255, 255)};
}

} // namespace

class tst_ResolvedFont : public QObject
{
    Q_OBJECT

private slots:
    // A name no installed font has is drawn with the substitute fontconfig picks; the key must
    // know that font, its style and its file, not the name.
    void substituteIsNamed()
    {
        const ResolvedFont bold = ResolvedFont::of(face(QStringLiteral("Arial"), FontBold));
        QCOMPARE(bold.family, QStringLiteral("Liberation Sans"));
        QCOMPARE(bold.style, QStringLiteral("Bold"));
        QVERIFY(!bold.headTable.isEmpty());
        QVERIFY(!bold.files.isEmpty());
        for (const QString& file : bold.files)
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));

        const ResolvedFont regular = ResolvedFont::of(face(QStringLiteral("Arial"), 0));
        QCOMPARE(regular.style, QStringLiteral("Regular"));
        QVERIFY(regular.files != bold.files);
        QVERIFY(ResolvedFont::identity(face(QStringLiteral("Arial"), 0)) !=
                ResolvedFont::identity(face(QStringLiteral("Arial"), FontBold)));
        QVERIFY(ResolvedFont::rasteriserVersion().startsWith("freetype "));
    }

    // Installing a font of the family and style the watermark is drawn with changes the key of
    // a watermarked image, and of no other.
    void installingAFontChangesTheKey()
    {
        TestEnvironment env;
        RenderRequest watermarked;
        watermarked.boxWidth = 640;
        watermarked.boxHeight = 480;
        watermarked.watermark = true;
        watermarked.watermarkText = QStringLiteral("(c)");
        watermarked.watermarkFont = face(QStringLiteral("Liberation Sans"), FontBold);
        RenderRequest plain = watermarked;
        plain.watermark = false;
        const QByteArray source(32, 's');
        const QByteArray before = RenderKey::rendered(source, watermarked);
        const QByteArray plainBefore = RenderKey::rendered(source, plain);
        QCOMPARE(RenderKey::rendered(source, watermarked), before);

        const QStringList files = ResolvedFont::of(watermarked.watermarkFont).files;
        QVERIFY(!files.isEmpty());
        const QString installed = env.root() + QStringLiteral("LiberationSans-Bold-copy.ttf");
        QVERIFY(QFile::copy(files.first(), installed));
        QVERIFY(FcConfigAppFontAddFile(
            nullptr, reinterpret_cast<const FcChar8*>(QFile::encodeName(installed).constData())));
        QVERIFY(ResolvedFont::of(watermarked.watermarkFont).files.contains(installed));

        QVERIFY(RenderKey::rendered(source, watermarked) != before);
        QCOMPARE(RenderKey::rendered(source, plain), plainBefore);
        FcConfigAppFontClear(nullptr);
        QCOMPARE(RenderKey::rendered(source, watermarked), before);
    }
};

QTEST_MAIN(tst_ResolvedFont)
#include "tst_ResolvedFont.moc"
