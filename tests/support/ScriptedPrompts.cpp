#include "support/ScriptedPrompts.h"

#include "platform/FolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

#include <fcntl.h>
#include <QTest>

ScriptedPrompts::~ScriptedPrompts()
{
    // An answer left over means the code under test skipped a question the test expected: that is
    // a failure of the test it belongs to. Once a test has failed, what it left is no news.
    if (m_failed || m_expected.isEmpty() || QTest::currentTestFailed())
        return;
    // verifyDone marks the test failed through QTest::qFail, which needs a running test function,
    // so it is used only when there is one.
    if (QTest::currentTestFunction()) {
        verifyDone();
        return;
    }
    // Outside any test function (a fixture that outlives the tests) there is no test to mark.
    qFatal("ScriptedPrompts: %lld expected prompt(s) never shown, first: %s: %s",
           qlonglong(m_expected.size()), qPrintable(m_expected.first().kind),
           qPrintable(m_expected.first().text));
}

void ScriptedPrompts::expectAsk(const QString& question, Answer answer)
{
    m_expected.append({QStringLiteral("ask"), question, answer});
}

void ScriptedPrompts::expectNotify(const QString& text)
{
    m_expected.append({QStringLiteral("notify"), text, std::monostate{}});
}

void ScriptedPrompts::expectError(const QString& text)
{
    m_expected.append({QStringLiteral("error"), text, std::monostate{}});
}

void ScriptedPrompts::expectInput(const QString& caption, const QString& prompt,
                                  std::optional<QString> answer)
{
    // The caption and prompt are joined with '|' into one text. inputText builds the same key, so
    // both parts must match.
    m_expected.append({QStringLiteral("input"), caption + QLatin1Char('|') + prompt, answer});
}

void ScriptedPrompts::expectPickFiles(QStringList files)
{
    // File picks carry no text, so any pickFiles call matches this entry, whatever initial folder
    // it is opened with.
    m_expected.append({QStringLiteral("files"), QString(), files});
}

void ScriptedPrompts::expectPickFolder(const QString& title, QString folder)
{
    m_expected.append({QStringLiteral("folder"), title, folder});
}

void ScriptedPrompts::expectPickColor(std::optional<QColor> color)
{
    m_expected.append({QStringLiteral("color"), QString(), color});
}

void ScriptedPrompts::expectPickFont(std::optional<WatermarkFont> font)
{
    m_expected.append({QStringLiteral("font"), QString(), font});
}

bool ScriptedPrompts::verifyDone()
{
    if (m_expected.isEmpty())
        return true;
    // Setting m_failed stops the destructor from reporting the same leftover again.
    m_failed = true;
    QTest::qFail(qPrintable(QStringLiteral("expected prompt never shown: %1: %2")
                                .arg(m_expected.first().kind, m_expected.first().text)),
                 __FILE__, __LINE__);
    return false;
}

ScriptedPrompts::Expected ScriptedPrompts::take(const QString& kind, const QString& text)
{
    // Every prompt is logged before it is matched, including the ones that fail the test.
    m_log.append(kind + QStringLiteral(": ") + text);
    // An expected error with an empty text matches any error message. This wildcard applies to the
    // error kind alone.
    const bool anyError = kind == QLatin1String("error") && !m_expected.isEmpty() &&
                          m_expected.first().kind == kind && m_expected.first().text.isEmpty();
    if (m_expected.isEmpty() || m_expected.first().kind != kind ||
        (!anyError && m_expected.first().text != text)) {
        m_failed = true;
        const QString wanted = m_expected.isEmpty()
                                   ? QStringLiteral("nothing")
                                   : m_expected.first().kind + QStringLiteral(": ") + m_expected.first().text;
        QTest::qFail(
            qPrintable(QStringLiteral("unexpected prompt %1: %2 (expected %3)").arg(kind, text, wanted)),
            __FILE__, __LINE__);
        // The mismatched entry stays queued. The monostate answer makes each caller fall back to
        // its default: Cancel, nullopt or an empty value.
        return {kind, text, std::monostate{}};
    }
    return m_expected.takeFirst();
}

// The buttons offered are not checked; only the question text is matched.
Answer ScriptedPrompts::ask(const QString& question, Buttons)
{
    const Expected e = take(QStringLiteral("ask"), question);
    if (auto* answer = std::get_if<Answer>(&e.answer))
        return *answer;
    return Answer::Cancel;
}

void ScriptedPrompts::notify(const QString& text)
{
    take(QStringLiteral("notify"), text);
}

void ScriptedPrompts::showError(const QString& text)
{
    take(QStringLiteral("error"), text);
}

std::optional<QString> ScriptedPrompts::inputText(const QString& caption, const QString& prompt,
                                                  const QString& initial)
{
    // The initial value is recorded before matching, so it is set even when the prompt was
    // unexpected.
    lastInitialText = initial;
    const Expected e = take(QStringLiteral("input"), caption + QLatin1Char('|') + prompt);
    if (auto* answer = std::get_if<std::optional<QString>>(&e.answer))
        return *answer;
    return std::nullopt;
}

QStringList ScriptedPrompts::pickFiles(const QString& initialFolder)
{
    lastInitialFolder = initialFolder;
    const Expected e = take(QStringLiteral("files"), QString());
    if (auto* files = std::get_if<QStringList>(&e.answer))
        return *files;
    return {};
}

QString ScriptedPrompts::pickFolder(const QString& title)
{
    const Expected e = take(QStringLiteral("folder"), title);
    if (auto* folder = std::get_if<QString>(&e.answer))
        return *folder;
    return {};
}

std::optional<QColor> ScriptedPrompts::pickColor(const QColor& initial)
{
    lastInitialColor = initial;
    const Expected e = take(QStringLiteral("color"), QString());
    if (auto* color = std::get_if<std::optional<QColor>>(&e.answer))
        return *color;
    return std::nullopt;
}

std::optional<WatermarkFont> ScriptedPrompts::pickFont(const WatermarkFont& initial)
{
    lastInitialFont = initial;
    const Expected e = take(QStringLiteral("font"), QString());
    if (auto* font = std::get_if<std::optional<WatermarkFont>>(&e.answer))
        return *font;
    return std::nullopt;
}

bool RecordingDesktop::open(const QString& fileOrUrl)
{
    // A refused open is not added to opened.
    if (openingFails)
        return false;
    opened.append(fileOrUrl);
    return true;
}

bool RecordingDesktop::openFile(const QString& path)
{
    if (openingFails)
        return false;
    // The path is made absolute and recorded as a fully encoded file URL, so a space in a name
    // appears as %20.
    opened.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
    return true;
}

bool RecordingDesktop::hasApplicationFor(const QString& mimeType)
{
    asked.append(mimeType);
    // Each question is recorded, whether or not the type is listed as unregistered.
    return !unregistered.contains(mimeType);
}

bool RecordingDesktop::moveToTrash(const FolderHandle& folder, const QString& name)
{
    // The entry is recorded before anything is done, so it stays even when removing or renaming
    // fails.
    trashed.append(folder.path() + name);
    if (trashFolder.isEmpty())
        return folder.remove(name);
    QDir().mkpath(trashFolder);
    // The source name is resolved against the folder's descriptor. The target is resolved against
    // the current directory when trashFolder is relative. Success means renameat returned 0.
    return ::renameat(folder.fd(), QFile::encodeName(name).constData(), AT_FDCWD,
                      QFile::encodeName(trashFolder + QLatin1Char('/') + name).constData()) == 0;
}
