#include "app/GoCommand.h"

#include "app/MainWindow.h"

GoCommand::GoCommand(MainWindow& window) : QObject(&window), m_window(window) {}

void GoCommand::btnHtmlGoClick() {}
