#pragma once

#include <QObject>

class GoCommand;
class Prompts;
class QWidget;

// File > Sites...: the Sites dialog on the album folder's sites and albums; the site it gives back
// is saved, and made by the window's Go when Go was pressed. Owned by the window.
class SiteCommand : public QObject
{
    Q_OBJECT

public:
    SiteCommand(Prompts& prompts, GoCommand& go, QWidget& window);

public slots:
    void open();

private:
    Prompts& m_prompts;
    GoCommand& m_go;
    QWidget& m_window;
};
