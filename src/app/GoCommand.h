#pragma once

#include <QObject>

class MainWindow;

// "&Go": runs the generation of the album shown in the main window, with the progress bar,
// status panels, busy cursor and Esc.
class GoCommand : public QObject
{
    Q_OBJECT

public:
    explicit GoCommand(MainWindow& window);

    bool isRunning() const { return m_running; }

public slots:
    void btnHtmlGoClick();

private:
    MainWindow& m_window;
    bool m_running = false;
};
