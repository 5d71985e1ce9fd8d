#pragma once

#include <QDialog>

class Desktop;
class Prompts;

// The About box (frmAbout): the program's name and icon, the maker's notice and a link to the
// maker's web site. The main window creates it on demand as its owner, shows it modally and
// destroys it when it closes (showAbout does all three).
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    // desktop opens the link, prompts says the address where no browser opens; both outlive the box.
    AboutBox(Desktop& desktop, Prompts& prompts, QWidget* owner = nullptr);

    // "https://" followed by the maker's web address: what Label3 shows and opens.
    static QString webAddress();

    // "About . . ." of the Help menu: a new box owned by `owner`, shown modally, gone on return.
    static void showAbout(Desktop& desktop, Prompts& prompts, QWidget* owner);

    // Opens the web address in the browser, as the help's pages are opened, or tells it where
    // no browser opens; the box stays open.
    void openWebAddress();

private:
    Desktop& m_desktop;
    Prompts& m_prompts;
};
