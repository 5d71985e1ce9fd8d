#pragma once

#include <QDialog>

class Desktop;

// The About box (frmAbout): the program's name and icon, the maker's notice and a link to the
// maker's web site. The main window creates it on demand as its owner, shows it modally and
// destroys it when it closes (showAbout does all three).
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    // desktop opens the link; it outlives the box.
    explicit AboutBox(Desktop& desktop, QWidget* owner = nullptr);

    // "https://" followed by the maker's web address: what Label3 shows and opens.
    static QString webAddress();
    // The help file the Help command opens: the program folder + "KorvelsHtml.chm".
    static QString helpFilePath();

    // "About . . ." of the Help menu: a new box owned by `owner`, shown modally, gone on return.
    static void showAbout(Desktop& desktop, QWidget* owner);
    // "Help" of the Help menu (also F1): hands the help file to the desktop, which starts
    // the viewer associated with it. A missing file or viewer is not reported.
    static void showHelp(Desktop& desktop);

    // Opens the web address; the box stays open.
    void openWebAddress();

private:
    Desktop& m_desktop;
};
