#include "FuzzHarness.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString fuzzFolder()
{
    return qEnvironmentVariable("KORVELS_SOURCE_DIR") + QStringLiteral("/fuzz/");
}

const FuzzTarget* targetNamed(const QString& name)
{
    for (const FuzzTarget& target : fuzzTargets()) {
        if (name == QLatin1String(target.name))
            return &target;
    }
    return nullptr;
}

} // namespace

// Replays every kept input of the fuzz harnesses, the seeds and the inputs that once found a
// fault, through the harnesses themselves: a fault that comes back fails here (and under the
// sanitizers in the sanitizer build), without a fuzzer.
class TestFuzzInputs : public QObject
{
    Q_OBJECT

private slots:
    void keptInputs_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const char* kind : {"corpus", "regressions"}) {
            const QDir folder(fuzzFolder() + QLatin1String(kind));
            QVERIFY2(folder.exists(), qPrintable(folder.path()));
            const QStringList targets = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& target : targets) {
                const QDir inputs(folder.filePath(target));
                const QStringList files = inputs.entryList(QDir::Files);
                for (const QString& file : files)
                    QTest::addRow("%s/%s/%s", kind, qPrintable(target), qPrintable(file))
                        << target << inputs.filePath(file);
            }
        }
    }
    void keptInputs()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        // A folder named after no harness would keep its inputs out of every run.
        const FuzzTarget* harness = targetNamed(target);
        QVERIFY2(harness, qPrintable(target));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        // A harness aborts on a broken rule: this line tells which input it was.
        qInfo("%s", qPrintable(path));
        harness->run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }

    void everyHarnessHasSeeds()
    {
        for (const FuzzTarget& target : fuzzTargets()) {
            const QDir seeds(fuzzFolder() + QStringLiteral("corpus/") + QLatin1String(target.name));
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), target.name);
        }
    }
};

QTEST_GUILESS_MAIN(TestFuzzInputs)
#include "tst_FuzzInputs.moc"
