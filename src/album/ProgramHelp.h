#pragma once

#include <QString>

class Desktop;
class Prompts;

// The program's help and how it is shown. The help is kept twice in the program folder: as one
// compiled HTML help file, which the desktop opens in its viewer for that type, and as the same
// pages in plain HTML, which every web browser shows. A fresh desktop rarely has a viewer for
// the compiled file, so the web pages stand in for it there.
namespace ProgramHelp {

inline const QString kHelpFileName = QStringLiteral("KorvelsHtml.chm");
inline const QString kHelpFileType = QStringLiteral("application/vnd.ms-htmlhelp");
// The folder of the HTML pages inside the program folder, and their first page.
inline const QString kHtmlHelpFolder = QStringLiteral("help/");
inline const QString kHtmlHelpFirstPage = QStringLiteral("index.htm");

// ProgramFolder + "KorvelsHtml.chm".
QString helpFilePath();
// ProgramFolder + "help/index.htm".
QString htmlHelpPath();

// Help > Help and F1: the compiled help file where it is there and the desktop has a viewer for
// it; otherwise the HTML help's first page in the web browser; where neither can be opened, a
// notice that says where the help is.
void showHelp(Desktop& desktop, Prompts& prompts);

// A web address in the web browser; where none can be opened, a notice that gives the address.
void showWebAddress(Desktop& desktop, Prompts& prompts, const QString& address);

} // namespace ProgramHelp
