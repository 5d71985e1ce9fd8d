#pragma once

#include "platform/Desktop.h"
#include "album/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// Prompts answered from a script. Each expect* call queues one expected prompt with its answer;
// a prompt that was not expected next, or is worded differently, fails the test, and so does an
// answer still unused when the script goes (or at verifyDone()).
class ScriptedPrompts : public Prompts
{
public:
    ~ScriptedPrompts() override;

    void expectAsk(const QString& question, Answer answer);
    void expectNotify(const QString& text);
    void expectError(const QString& text); // an empty text accepts any error message
    void expectInput(const QString& caption, const QString& prompt, std::optional<QString> answer);
    void expectPickFiles(QStringList files);
    void expectPickFolder(const QString& title, QString folder);
    void expectPickColor(std::optional<QColor> color);
    void expectPickFont(std::optional<WatermarkFont> font);

    // Every prompt shown so far, in order, as "kind: text" lines; handy in failure messages.
    const QStringList& log() const { return m_log; }
    int beeps() const { return m_beeps; }
    bool verifyDone();

    Answer ask(const QString& question, Buttons buttons) override;
    void notify(const QString& text) override;
    void showError(const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QStringList pickFiles(const QString& initialFolder) override;
    QString pickFolder(const QString& title) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<WatermarkFont> pickFont(const WatermarkFont& initial) override;
    void beep() override { ++m_beeps; }

    // What the last pickFiles / pickColor / pickFont / inputText was opened with.
    QString lastInitialFolder;
    QColor lastInitialColor;
    WatermarkFont lastInitialFont;
    QString lastInitialText;

private:
    struct Expected
    {
        QString kind;
        QString text;
        std::variant<std::monostate, Answer, std::optional<QString>, QStringList, QString,
                     std::optional<QColor>, std::optional<WatermarkFont>>
            answer;
    };
    Expected take(const QString& kind, const QString& text);

    QList<Expected> m_expected;
    QStringList m_log;
    int m_beeps = 0;
    bool m_failed = false;
};

// Desktop services that record what they were asked; moveToTrash really moves the file into
// a folder of the test's own. It stands for a desktop with a program for every MIME type unless
// the test names the types nobody registered, and every open is handed over unless the test
// says opening fails.
class RecordingDesktop : public Desktop
{
public:
    bool open(const QString& fileOrUrl) override;
    // Recorded as the URL the desktop would be given.
    bool openFile(const QString& path) override;
    bool hasApplicationFor(const QString& mimeType) override;
    bool moveToTrash(const FolderHandle& folder, const QString& name) override;

    QStringList opened;
    QStringList asked;         // the MIME types hasApplicationFor was asked about
    QStringList unregistered;  // MIME types without a program
    bool openingFails = false; // every open is refused (and nothing is recorded as opened)
    QStringList trashed;       // the folder's path as the run names it, and the file's name
    QString trashFolder;       // when set, trashed files are moved here; otherwise they are removed
};
