/*
 * Builds and runs the program's main window: a tool bar, a splitter with the photo-list pane
 * beside a tab widget holding the preview and settings pages, a hidden progress bar, three status
 * labels and a menu bar built from a table. The panes, the pages, the settings panel and the
 * GoCommand all work on the one album and prompts the window holds. The constructor builds these
 * parts in a fixed order and then starts the session, which restores placement, switches and the
 * last album from stored settings; closing ends the session, which may ask to save and stores
 * placement again. While a generation runs, setEditingLocked turns off every control that would
 * change the album, and an application-wide event filter sends Esc to the run and settles
 * mnemonics that several captions share.
 */
#include "app/MainWindow.h"

#include "album/AlbumFile.h"
#include "album/AlbumFolder.h"
#include "platform/Desktop.h"
#include "album/Paths.h"
#include "album/ProgramHelp.h"
#include "album/Prompts.h"
#include "app/AboutBox.h"
#include "app/AppInfo.h"
#include "app/ErrorBox.h"
#include "app/GoCommand.h"
#include "app/PhotoListPane.h"
#include "app/PreviewPage.h"
#include "app/SettingsStore.h"
#include "app/WindowPlacement.h"
#include "photos/PhotoList.h"
#include "settings_ui/SettingsPanel.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace SettingsStore;

namespace {

// Value names under kProgramKey; saveSwitch stores each switch as "1" or "0", and the preview
// quality is stored as the index 0, 1 or 2.
const QString kPreviewQuality = QStringLiteral("Preview Quality");
const QString kSplitterLeft = QStringLiteral("Splitter Left");
const QString kLastAlbum = QStringLiteral("Last Album");
// The name a status panel is known by, before its text.
const char* const kPanelNameProperty = "panelName";
const QString kCameraOrientation = QStringLiteral("Camera Orientation");
const QString kSmoothScaling = QStringLiteral("Smooth Scaling");
const QString kKeepPhotoDetails = QStringLiteral("Keep Photo Details");
const QString kPhotoDescriptions = QStringLiteral("Titles from Photo Descriptions");
// Asked by endSession, with Yes, No and Cancel, only when the album reports unsaved changes.
const QString kCloseQuestion =
    QStringLiteral("The current Photo Album has changed.\r\nDo you want to save the changes?");

// A stored number, or `fallback` when the text is not a whole number.
int storedInt(const QString& text, int fallback)
{
    // Trimming lets " 42 " read as 42; an empty or non-numeric text such as "abc" fails toInt and
    // yields the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The order of the build steps matters: menus connect to tool buttons that must already exist,
// connectTools needs the panes and the progress bar, the event filter calls m_go and so comes
// after connectTools, and startSession reads the quality actions and switches that buildMenus
// created.
MainWindow::MainWindow(Prompts& prompts, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts), m_desktop(desktop)
{
    setObjectName(QStringLiteral("frmMain"));
    setMinimumSize(640, 477);
    setGeometry(239, 119, 750, 573);
    buildToolBar();
    buildCentralArea();
    buildStatusBar();
    buildMenus();
    connectTools();
    qApp->installEventFilter(this);
    startSession();
}

MainWindow::~MainWindow()
{
    // The filter is removed first because it reads m_go and the window, and events sent while the
    // children are destroyed must no longer reach it.
    qApp->removeEventFilter(this);
    // The widgets show the album; they go before it does.
    delete takeCentralWidget();
}

bool MainWindow::isStopRequested() const
{
    return m_go->isStopRequested();
}

QLabel* MainWindow::statusPanel(int index) const
{
    // index must be 0, 1 or 2, the three panels built by buildStatusBar; it is not range-checked.
    return m_statusPanels[index];
}

void MainWindow::setStatusText(int index, const QString& text, const QString& name, const QString& details)
{
    QLabel* panel = m_statusPanels[index];
    panel->setText(text);
    // A label with an accessible name is read by that name alone, so the name carries the text.
    const QString shown = name.isEmpty() ? panel->property(kPanelNameProperty).toString() : name;
    // For example, panel 0 with no name given and text "3 of 10" is read as "Photo position: 3 of
    // 10"; with empty text it is read as "Photo position" alone.
    panel->setAccessibleName(text.isEmpty() ? shown : shown + QStringLiteral(": ") + text);
    // Qt reads a tool tip as markup when it looks like some: the names go in escaped.
    panel->setToolTip(details.isEmpty() ? QString() : Qt::convertFromPlainText(details));
    panel->setAccessibleDescription(details);
}

QToolButton* MainWindow::addToolButton(const char* objectName, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setText(caption);
    button->setToolTip(hint);
    // The accessible name drops the mnemonic marker and padding, so " &New" is read as "New".
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')).trimmed());
    button->setAutoRaise(true);
    // A tool button never takes focus, so clicking it leaves focus in the list or page;
    // pressMnemonic checks this policy before giving focus.
    button->setFocusPolicy(Qt::NoFocus);
    m_toolbar->addWidget(button);
    return button;
}

QAction* MainWindow::addMenuAction(QMenu* menu, const char* objectName, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

void MainWindow::buildToolBar()
{
    m_toolbar = addToolBar(QStringLiteral("Tools"));
    m_toolbar->setObjectName(QStringLiteral("toolbarImage"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Hiding the toggle action keeps the tool bar from being hidden through its context menu.
    m_toolbar->toggleViewAction()->setVisible(false);

    m_btnNewList = addToolButton("btnNewList", QStringLiteral(" &New"), QStringLiteral("New Photo Album"));
    m_imgBrowse =
        addToolButton("imgBrowse", QStringLiteral("Add &Photo"), QStringLiteral("Add JPG Image(s)"));
    m_btnFldrBrowse = addToolButton("btnFldrBrowse", QStringLiteral("Add &Folder"),
                                    QStringLiteral("Browse for folder - add all JPG's in folder"));
    m_btnSaveList = addToolButton("btnSaveList", QStringLiteral("&Save"), QStringLiteral("Save Photo Album"));
    m_btnRotate = addToolButton("btnRotate", QStringLiteral("Ro&tate"), QStringLiteral("Rotate Photo"));
    m_btnRefresh = addToolButton("btnRefresh", QStringLiteral("&Refresh"), QStringLiteral("Redraw Photo"));
    m_btnReset =
        addToolButton("btnReset", QStringLiteral("Re&set"), QStringLiteral("Reset HTML settings to default"));
    // Reset starts disabled because the preview page is shown first; showPageCommands enables it
    // only on the settings page.
    m_btnReset->setEnabled(false);
    m_btnHtmlGo = addToolButton("btnHtmlGo", QStringLiteral("&Go"), QStringLiteral("Generate HTML Output"));
}

void MainWindow::buildCentralArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(4);
    m_splitter->setOpaqueResize(true);
    m_splitter->setChildrenCollapsible(false);

    // The pane, the preview page and the settings panel all receive the window's album and
    // prompts, so a change made through one is seen by the others.
    m_photoList = new PhotoListPane(m_album, m_prompts, m_splitter);
    // With collapsing turned off, a minimum of one pixel lets the pane shrink very narrow without
    // disappearing.
    m_photoList->setMinimumWidth(1);
    m_pages = new QTabWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("ctlPage"));
    m_preview = new PreviewPage(m_album, m_prompts, m_pages);
    // The settings page scrolls rather than forcing its width on the window, so the photo-list
    // pane keeps its width in a small window.
    auto* settingsScroll = new QScrollArea(m_pages);
    settingsScroll->setObjectName(QStringLiteral("settingsScroll"));
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    m_settings = new SettingsPanel(m_album, m_prompts, settingsScroll);
    settingsScroll->setWidget(m_settings);
    m_pages->addTab(m_preview, QStringLiteral("Image Preview"));
    m_pages->addTab(settingsScroll, QStringLiteral("Output Settings"));
    m_splitter->addWidget(m_photoList);
    m_splitter->addWidget(m_pages);
    // Only the tab widget stretches, so when the window is resized the photo-list pane keeps its
    // width and the pages take the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    m_progressBar = new QProgressBar(central);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setAccessibleName(QStringLiteral("Progress"));
    m_progressBar->setFixedHeight(14);
    m_progressBar->setTextVisible(false);
    // The bar stays hidden until needed; connectTools hands it to GoCommand by reference.
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    setCentralWidget(central);

    // followPage runs on every tab change and updates the tool buttons and the preview to match.
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::followPage);
    connect(m_photoList, &PhotoListPane::countTextChanged, this, [this](const QString& text) {
        setStatusText(0, text);
        // This replaces the starting width of 200 from buildStatusBar with 100 once the first
        // count arrives.
        m_statusPanels[0]->setMinimumWidth(100);
    });
    connect(m_photoList, &PhotoListPane::albumChosen, this, [this](const QString& name) {
        // The name is set before loading because loadAlbum reads it and returns early when it is
        // empty.
        m_album.setName(name);
        loadAlbum();
    });
    m_photoList->setPhotoLoader(
        [this](const QString& path, int turns) { return m_preview->LoadJPG(path, turns); });
    connect(m_preview, &PreviewPage::statusTextChanged, this,
            [this](const QString& size, const QString& path) {
                // The size goes to panel 1, which grows from its starting 50 to at least 100; the
                // path goes to panel 2.
                setStatusText(1, size);
                m_statusPanels[1]->setMinimumWidth(100);
                setStatusText(2, path);
            });
}

void MainWindow::buildStatusBar()
{
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar2"));
    status->setSizeGripEnabled(true);
    const char* names[3] = {"StatusPanel0", "StatusPanel1", "StatusPanel2"};
    const char* accessible[3] = {"Photo position", "Photo size", "Photo path"};
    const int widths[3] = {200, 50, 50};
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(status);
        m_statusPanels[i]->setObjectName(QLatin1String(names[i]));
        // The plain panel name is kept as a property so setStatusText can rebuild the accessible
        // name from it each time the text changes.
        m_statusPanels[i]->setProperty(kPanelNameProperty, QLatin1String(accessible[i]));
        m_statusPanels[i]->setAccessibleName(QLatin1String(accessible[i]));
        // The panels show names of photos and files, which are text whatever they look like.
        m_statusPanels[i]->setTextFormat(Qt::PlainText);
        m_statusPanels[i]->setMinimumWidth(widths[i]);
        // Only the path panel, the third, stretches to fill the rest of the bar.
        status->addWidget(m_statusPanels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(status);
}

namespace {

using WindowCommand = void (*)(MainWindow&);
using WindowSwitch = void (*)(MainWindow&, bool);

} // namespace

// One item of a menu: a command, a switch (a checkable item), a part the window builds itself
// (a submenu of choices), or a separator.
struct MainWindow::MenuItem
{
    const char* name = nullptr; // the object name; none for a separator or a part
    const char* caption = nullptr;
    // Run when the item is triggered; it is ignored whenever toggle is set, because addMenuItem
    // connects a toggle and returns first.
    WindowCommand command = nullptr;
    // Receives the new checked state; its item is made checkable.
    WindowSwitch toggle = nullptr;
    // Called with the menu so the window can add a whole group of items at this spot; it takes
    // precedence over every other field.
    void (MainWindow::*part)(QMenu*) = nullptr;
    QAction* MainWindow::*keep = nullptr;       // where the window keeps the item, when it does
    QToolButton* MainWindow::*button = nullptr; // a tool button that runs the same command
    int key = 0;                                // a shortcut that works anywhere in the program
};

// One top-level menu of the table: its object name, its caption, an optional member to store it
// in, and its items in order.
struct MainWindow::MenuOfTable
{
    const char* name;
    const char* caption;
    // Only the Edit menu is kept, so setEditingLocked can disable it as a whole.
    QMenu* MainWindow::*keep; // where the window keeps the menu, when it does
    std::vector<MenuItem> items;
};

namespace {

// button and keep are optional; a null button means no tool button shares the command.
MainWindow::MenuItem command(const char* name, const char* caption, WindowCommand run,
                             QToolButton* MainWindow::*button = nullptr, QAction* MainWindow::*keep = nullptr)
{
    MainWindow::MenuItem item;
    item.name = name;
    item.caption = caption;
    item.command = run;
    item.button = button;
    item.keep = keep;
    return item;
}

MainWindow::MenuItem toggle(const char* name, const char* caption, WindowSwitch set,
                            QAction* MainWindow::*keep)
{
    MainWindow::MenuItem item;
    item.name = name;
    item.caption = caption;
    item.toggle = set;
    item.keep = keep;
    return item;
}

// All fields stay null; addMenuItem checks part before name, so an item with neither becomes a
// separator.
MainWindow::MenuItem separator()
{
    return {};
}

} // namespace

// The menu bar, item by item; each command runs through the window, the pane or the page that
// does it. A new command is one row here.
std::vector<MainWindow::MenuOfTable> MainWindow::menuTable()
{
    MenuItem quality;
    // An item with only part set builds the preview quality submenu at this spot in the File menu.
    quality.part = &MainWindow::buildQualityMenu;
    MenuItem help =
        command("Help2", "&Help", [](MainWindow& w) { ProgramHelp::showHelp(w.m_desktop, w.m_prompts); });
    // F1 is given an application-wide shortcut in addMenuItem, so help opens wherever focus is.
    help.key = Qt::Key_F1;
    return {
        {"mnuFile",
         "&File",
         nullptr,
         {
             command(
                 "mnuNew", "&New Album", [](MainWindow& w) { w.newAlbum(true); }, &MainWindow::m_btnNewList,
                 &MainWindow::m_mnuNew),
             command(
                 "mnuSave", "&Save Album", [](MainWindow& w) { w.saveAlbum(); }, &MainWindow::m_btnSaveList),
             separator(),
             command(
                 "mnuDelete", "&Delete Album", [](MainWindow& w) { w.deleteAlbum(); }, nullptr,
                 &MainWindow::m_mnuDelete),
             separator(),
             quality,
             toggle(
                 "mnuCameraOrientation", "Turn Photos by &Camera Orientation",
                 [](MainWindow& w, bool on) { w.setTurnByCameraOrientation(on); },
                 &MainWindow::m_cameraOrientation),
             toggle(
                 "mnuSmoothScaling", "S&mooth Scaling",
                 [](MainWindow& w, bool on) { w.setSmoothScaling(on); }, &MainWindow::m_smoothScaling),
             toggle(
                 "mnuKeepPhotoDetails", "&Keep Photo Details in Copies",
                 [](MainWindow& w, bool on) { w.setKeepPhotoDetails(on); }, &MainWindow::m_keepPhotoDetails),
             toggle(
                 "mnuPhotoDescriptions", "&Titles from Photo Descriptions",
                 [](MainWindow& w, bool on) { w.setTitlesFromDescriptions(on); },
                 &MainWindow::m_photoDescriptions),
             separator(),
             command("Exit1", "E&xit", [](MainWindow& w) { w.close(); }),
         }},
        {"mnuEdit",
         "&Edit",
         &MainWindow::m_editMenu,
         {
             command(
                 "mnuAddPhotos", "&Add Photo(s)", [](MainWindow& w) { w.m_photoList->addPhotos(); },
                 &MainWindow::m_imgBrowse),
             command("mnuRename", "Re&title Photo",
                     [](MainWindow& w) { w.m_photoList->retitleCurrentPhoto(); }),
             command("DeleteDuplicatePhotos1", "Remove Duplicate Ph&otos",
                     [](MainWindow& w) { w.m_photoList->removeDuplicatePhotos(); }),
             separator(),
             command("mnuSortAlpha", "&Sort Alphabetically",
                     [](MainWindow& w) { w.m_photoList->sortByTitle(PhotoList::SortOrder::Ascending); }),
             command("SortReverse1", "Sort Reverse",
                     [](MainWindow& w) { w.m_photoList->sortByTitle(PhotoList::SortOrder::Descending); }),
             command("mnuSortDate", "Sort &by Date Taken",
                     [](MainWindow& w) { w.m_photoList->sortByDateTaken(); }),
             separator(),
             command("mnuUP", "Move Photo &Up",
                     [](MainWindow& w) { w.m_photoList->moveCurrentPhoto(PhotoList::MoveDirection::Up); }),
             command("mnuDown", "Move Photo &Down",
                     [](MainWindow& w) { w.m_photoList->moveCurrentPhoto(PhotoList::MoveDirection::Down); }),
             separator(),
             command("mnuDeletePhoto", "&Remove Photo",
                     [](MainWindow& w) { w.m_photoList->removeCurrentPhoto(); }),
         }},
        {"Help1",
         "&Help",
         nullptr,
         {
             help,
             command("About1", "&About . . .",
                     [](MainWindow& w) { AboutBox::showAbout(w.m_desktop, w.m_prompts, &w); }),
         }},
    };
}

void MainWindow::buildMenus()
{
    // The table is never empty, so after the loop first is the File menu, which the F10 shortcut
    // opens.
    QMenu* first = nullptr;
    for (const MenuOfTable& table : menuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(table.caption));
        menu->setObjectName(QLatin1String(table.name));
        if (table.keep)
            this->*table.keep = menu;
        if (!first)
            first = menu;
        for (const MenuItem& item : table.items)
            addMenuItem(menu, item);
    }
    // Alt+F presses "Add &Folder" (the tool bar comes before the menu bar); F10 opens the menu
    // bar at "&File", so that every menu stays in reach of the keyboard.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this,
            [this, first] { menuBar()->setActiveAction(first->menuAction()); });
}

void MainWindow::addMenuItem(QMenu* menu, const MenuItem& item)
{
    // The checks go in this order because a part and a separator both have no name; a part must be
    // recognised before the missing name is taken as a separator.
    if (item.part) {
        (this->*item.part)(menu);
        return;
    }
    if (!item.name) {
        menu->addSeparator();
        return;
    }
    QAction* action = addMenuAction(menu, item.name, QString::fromUtf8(item.caption));
    if (item.keep)
        this->*item.keep = action;
    if (item.key) {
        action->setShortcut(QKeySequence(item.key));
        // ApplicationShortcut makes the key work in any active window of the program, not only
        // while this window has focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (item.toggle) {
        action->setCheckable(true);
        const WindowSwitch set = item.toggle;
        // The lambda receives the checked state that QAction::triggered carries, so the switch
        // follows the menu tick.
        connect(action, &QAction::triggered, this, [this, set](bool on) { set(*this, on); });
        return;
    }
    const WindowCommand run = item.command;
    connect(action, &QAction::triggered, this, [this, run] { run(*this); });
    // For example, the New menu item and the New tool button both call newAlbum(true) through this
    // same command; toggles never get a button because they return above.
    if (item.button)
        connect(this->*item.button, &QToolButton::clicked, this, [this, run] { run(*this); });
}

void MainWindow::buildQualityMenu(QMenu* file)
{
    // Indexes 0, 1 and 2 mean best, medium and low, the same index that setQuality takes and that
    // Preview Quality stores.
    QMenu* quality = file->addMenu(QStringLiteral("Image Preview Quality"));
    quality->setObjectName(QStringLiteral("mnuQualitys"));
    auto* qualityGroup = new QActionGroup(this);
    const char* qualityNames[3] = {"mnuQualityBest", "mnuQualityMedium", "mnuQualityLow"};
    const QString qualityCaptions[3] = {QStringLiteral("Best Quality"), QStringLiteral("Medium Quality"),
                                        QStringLiteral("Low Quality")};
    for (int i = 0; i < 3; ++i) {
        QAction* item = addMenuAction(quality, qualityNames[i], qualityCaptions[i]);
        m_qualityActions[i] = item;
        item->setCheckable(true);
        // Medium is only the starting choice; startSession checks the stored one afterwards.
        item->setChecked(i == 1);
        // A QActionGroup is exclusive by default, so checking one quality unchecks the others.
        qualityGroup->addAction(item);
        // The preview quality applies on whichever page is shown.
        connect(item, &QAction::triggered, this, [this, i] {
            m_preview->setQuality(i);
            m_preview->refresh();
        });
    }
}

void MainWindow::connectTools()
{
    connect(m_btnFldrBrowse, &QToolButton::clicked, m_photoList, &PhotoListPane::addFolder);
    connect(m_btnRotate, &QToolButton::clicked, m_preview, &PreviewPage::rotate);
    connect(m_btnRefresh, &QToolButton::clicked, m_preview, &PreviewPage::refresh);
    connect(m_btnReset, &QToolButton::clicked, m_settings, &SettingsPanel::resetToDefaults);

    m_go = new GoCommand(m_album, m_prompts, m_desktop, *m_progressBar, *this);
    connect(m_btnHtmlGo, &QToolButton::clicked, m_go, &GoCommand::generate);
    // Before each run the settings panel commits its output folder, as saveAlbum does before a
    // save.
    connect(m_go, &GoCommand::aboutToRun, m_settings, &SettingsPanel::commitOutputFolder);
    // The lock signal is how a run disables and later re-enables the editing controls.
    connect(m_go, &GoCommand::editingLockChanged, this, &MainWindow::setEditingLocked);
    connect(m_go, &GoCommand::statusTextChanged, this, &MainWindow::setStatusText);
    connect(m_go, &GoCommand::completed, this,
            [this] { m_photoList->UpdateItemCount(m_album.currentRow()); });
}

void MainWindow::startSession()
{
    setWindowTitle(AppInfo::kApplicationTitle + QStringLiteral(" v") + AppInfo::ProgramVersionText());
    // RestoreWindowPlacement moves the window whether or not settings were stored; only when
    // nothing was stored does it go to the top-left corner at 640 by 480.
    if (!RestoreWindowPlacement())
        setPlacement(QRect(0, 0, 640, 480));

    const QString quality = ReadSetting(kProgramKey, kPreviewQuality, QStringLiteral("1"));
    // "0" maps to best and "2" to low; "1" and any other stored text give medium.
    const int qualityIndex = quality == QLatin1String("2") ? 2 : quality == QLatin1String("0") ? 0 : 1;
    m_preview->setQuality(qualityIndex);
    m_qualityActions[qualityIndex]->setChecked(true);

    // Camera orientation is on unless "0" is stored; smooth scaling is on only when "1" is stored,
    // so a missing value leaves it off.
    applyPictureSwitches(ReadSetting(kProgramKey, kCameraOrientation, QStringLiteral("1")) !=
                             QLatin1String("0"),
                         ReadSetting(kProgramKey, kSmoothScaling, QStringLiteral("0")) == QLatin1String("1"));
    const bool keepDetails =
        ReadSetting(kProgramKey, kKeepPhotoDetails, QStringLiteral("0")) == QLatin1String("1");
    m_keepPhotoDetails->setChecked(keepDetails);
    // Run options are copied, changed and set back as a whole, as in every other place that
    // changes one option.
    RunOptions options = m_album.runOptions();
    options.KeepPhotoDetails = keepDetails;
    m_album.setRunOptions(options);
    const bool descriptions =
        ReadSetting(kProgramKey, kPhotoDescriptions, QStringLiteral("1")) != QLatin1String("0");
    m_photoDescriptions->setChecked(descriptions);
    m_photoList->setTitlesFromDescriptions(descriptions);

    m_pages->setCurrentIndex(0);
    // With the default 185, a handle width of 4 and a window 750 wide, the pages get 750 - 185 - 4
    // = 561; the floor of 1 keeps their share positive when the stored width exceeds the window.
    const int paneWidth = storedInt(ReadSetting(kProgramKey, kSplitterLeft, QStringLiteral("185")), 185);
    m_splitter->setSizes({paneWidth, std::max(1, width() - paneWidth - m_splitter->handleWidth())});

    const QString lastAlbum = ReadSetting(kProgramKey, kLastAlbum, QString());
    if (lastAlbum.isEmpty())
        m_album.editSettings([](AlbumSettings& s) { s.OutputFolder = Paths::defaultOutputFolder(); });

    show();
    if (m_showMinimised)
        setWindowState(windowState() | Qt::WindowMinimized);

    // A stored name that is not a plain file name is treated like a missing album: it must never
    // lead the program to a file outside its folder.
    if (Paths::isPlainAlbumName(lastAlbum) && QFileInfo::exists(Paths::albumFilePath(lastAlbum))) {
        // The album box then holds just the last album's name, selected, before the album itself
        // is loaded.
        m_photoList->albumBox()->clear();
        m_photoList->albumBox()->addItem(lastAlbum);
        m_photoList->albumBox()->setCurrentIndex(0);
        m_album.setName(lastAlbum);
        loadAlbum();
    }
}

bool MainWindow::endSession()
{
    // While a run is going, closing only asks it to stop, and nothing is saved or stored.
    if (m_go->isRunning()) {
        // Closing asks a running generation to stop; the window closes once the person asks again.
        m_go->requestStop();
        return false;
    }
    const QString albumPath = Paths::albumFilePath(m_album.name());
    // A read-only album file cannot be written, so its changes are dropped and no save question is
    // asked; the name is checked first so the path stays inside the album folder.
    if (Paths::isPlainAlbumName(m_album.name()) && AlbumFile::IsFileReadOnly(albumPath))
        m_album.setChanged(false);

    bool close = true;
    if (m_album.isChanged()) {
        switch (m_prompts.ask(kCloseQuestion, Buttons::YesNoCancel)) {
        case Answer::Yes:
            // A save that wrote nothing (it failed, or its naming prompt got no usable name)
            // keeps the window open, and nothing is stored.
            if (!saveAlbum())
                return false;
            break;
        case Answer::No:
            break;
        default:
            // Cancel, or any answer other than Yes or No, keeps the window open, but the placement
            // and settings below are still stored.
            close = false;
            break;
        }
    }

    const bool stored = ErrorBox::runCommand(m_prompts, [this] {
        SaveWindowPlacement();
        WriteSetting(kProgramKey, kLastAlbum, m_album.name());
        // The first splitter size is the pane's width; value(0) gives 0 if the splitter reports no
        // sizes.
        WriteSetting(kProgramKey, kSplitterLeft, QString::number(m_splitter->sizes().value(0)));
        WriteSetting(kProgramKey, kPreviewQuality, QString::number(m_preview->quality()));
    });
    // The window closes only when the person did not cancel and runCommand reported success.
    return close && stored;
}

bool MainWindow::RestoreWindowPlacement()
{
    // The return value says only whether window settings exist; the stored values are applied in
    // either case.
    const bool stored = SettingsKeyExists(kWindowKey);
    const QRect bounds = placement();
    // 0 is a normal window, 1 minimised and 2 maximised, the same codes SaveWindowPlacement
    // writes.
    const int state =
        storedInt(ReadSetting(kWindowKey, QStringLiteral("WindowState"), QStringLiteral("0")), 0);
    if (state == 2) {
        // A maximised window reads no stored bounds and keeps its present normal geometry.
        setWindowState(Qt::WindowMaximized);
        return stored;
    }
    // A window manager minimises only a window it has mapped: the request waits until it shows.
    m_showMinimised = state == 1;
    // Each missing or non-numeric value falls back to the window's present bound for that value.
    auto read = [](const char* name, int fallback) {
        return storedInt(ReadSetting(kWindowKey, QLatin1String(name), QString::number(fallback)), fallback);
    };
    const int left = read("Left", bounds.x());
    const int top = read("Top", bounds.y());
    const int w = read("Width", bounds.width());
    const int h = read("Height", bounds.height());
    // A placement that can no longer be seen (a monitor unplugged) moves onto a screen there is.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    setPlacement(WindowPlacement::onScreens(QRect(left, top, w, h), screens));
    return stored;
}

void MainWindow::SaveWindowPlacement()
{
    // Maximised is checked before minimised, so a window that is both is stored as 2.
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    WriteSetting(kWindowKey, QStringLiteral("WindowState"), QString::number(state));
    // For a maximised window the earlier bounds stay in the settings, so the window comes back to
    // them when it is restored to normal size.
    if (state == 2)
        return;
    const QRect bounds = placement();
    WriteSetting(kWindowKey, QStringLiteral("Left"), QString::number(bounds.x()));
    WriteSetting(kWindowKey, QStringLiteral("Top"), QString::number(bounds.y()));
    WriteSetting(kWindowKey, QStringLiteral("Width"), QString::number(bounds.width()));
    WriteSetting(kWindowKey, QStringLiteral("Height"), QString::number(bounds.height()));
}

// Window bounds as the settings keep them: the position of the window's frame on the screen and
// the size of the window inside its frame, so that a stored placement comes back unchanged.
QRect MainWindow::placement() const
{
    return QRect(pos(), size());
}

void MainWindow::setPlacement(const QRect& bounds)
{
    // move places the frame and resize sizes the inside, matching what placement reads back.
    move(bounds.topLeft());
    resize(bounds.size());
}

void MainWindow::showPageCommands()
{
    // Page 1 is the settings page. For example, on the preview page with a run going, Rotate is
    // off, Refresh is on and Reset is off.
    const bool settingsPage = m_pages->currentIndex() == 1;
    m_btnRotate->setEnabled(!settingsPage && !m_editingLocked);
    m_btnRefresh->setEnabled(!settingsPage);
    m_btnReset->setEnabled(settingsPage);
}

void MainWindow::setEditingLocked(bool locked)
{
    m_editingLocked = locked;
    // Rotate follows the page as well as the lock: the page may change while a run works.
    showPageCommands();
    // Everything that would change the photo list, load or replace the album, or change the
    // output folder, and Go itself.
    m_photoList->setEditingLocked(locked);
    m_settings->setEditingLocked(locked);
    for (QToolButton* button : {m_btnNewList, m_imgBrowse, m_btnFldrBrowse, m_btnHtmlGo})
        button->setEnabled(!locked);
    for (QAction* action : {m_mnuNew, m_mnuDelete})
        action->setEnabled(!locked);
    // The whole Edit menu goes with its title action, so none of its items can be reached while
    // locked.
    m_editMenu->menuAction()->setEnabled(!locked);
}

void MainWindow::applyPictureSwitches(bool turnByCameraOrientation, bool smoothScaling)
{
    m_cameraOrientation->setChecked(turnByCameraOrientation);
    m_smoothScaling->setChecked(smoothScaling);
    m_photoList->setTurnByCameraOrientation(turnByCameraOrientation);
    RunOptions options = m_album.runOptions();
    options.SmoothScaling = smoothScaling;
    m_album.setRunOptions(options);
}

void MainWindow::saveSwitch(const QString& name, bool on)
{
    // A failed write is reported through ErrorBox; the callers have already applied the switch, so
    // it stays in effect for this session.
    ErrorBox::runCommand(m_prompts, [name, on] {
        WriteSetting(kProgramKey, name, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void MainWindow::setTurnByCameraOrientation(bool checked)
{
    // Titles, camera orientation and keep-details do not refresh the preview; only smooth scaling
    // does.
    m_photoList->setTurnByCameraOrientation(checked);
    saveSwitch(kCameraOrientation, checked);
}

void MainWindow::setTitlesFromDescriptions(bool checked)
{
    m_photoList->setTitlesFromDescriptions(checked);
    saveSwitch(kPhotoDescriptions, checked);
}

void MainWindow::setSmoothScaling(bool checked)
{
    RunOptions options = m_album.runOptions();
    options.SmoothScaling = checked;
    m_album.setRunOptions(options);
    saveSwitch(kSmoothScaling, checked);
    // The preview scales as the run will.
    m_preview->refresh();
}

void MainWindow::setKeepPhotoDetails(bool checked)
{
    RunOptions options = m_album.runOptions();
    options.KeepPhotoDetails = checked;
    m_album.setRunOptions(options);
    saveSwitch(kKeepPhotoDetails, checked);
}

void MainWindow::followPage(int index)
{
    const bool settingsPage = index == 1;
    showPageCommands();
    // On the settings page the pane stops previewing; coming back to the preview page shows the
    // current photo again.
    m_photoList->setPreviewSuppressed(settingsPage);
    if (!settingsPage)
        m_photoList->previewCurrentPhoto();
}

void MainWindow::newAlbum(bool ask)
{
    // Only the menu command calls this here, and it always asks; any answer other than Yes leaves
    // the album as it was.
    if (ask && m_prompts.ask(AlbumFolder::kNewAlbumQuestion, Buttons::YesNo) != Answer::Yes)
        return;
    // Turns are reset before the album is replaced so the first photo of the new album is not
    // shown turned.
    m_preview->resetTurns();
    AlbumFolder::newAlbum(m_album);
    showNewAlbum();
}

void MainWindow::showNewAlbum()
{
    m_preview->clearPicture();
    m_photoList->UpdateItemCount(m_album.currentRow());
}

void MainWindow::deleteAlbum()
{
    ErrorBox::runCommand(m_prompts, [this] {
        // Any outcome other than Deleted or ReadOnly changes nothing on screen.
        switch (AlbumFolder::deleteAlbum(m_album, m_prompts)) {
        case AlbumFolder::DeleteOutcome::Deleted:
            m_preview->resetTurns();
            showNewAlbum();
            break;
        case AlbumFolder::DeleteOutcome::ReadOnly:
            // With the name "Album", the path panel is read as "Album: " followed by the message.
            setStatusText(2, AlbumFolder::notDeletedMessage(m_album.name()), QStringLiteral("Album"));
            break;
        default:
            break;
        }
    });
}

bool MainWindow::saveAlbum()
{
    // The output folder is committed first so the saved album holds the folder as it is in the
    // settings panel.
    m_settings->commitOutputFolder();
    bool written = false;
    // written stays false unless AlbumFile::saveAlbum returns true, so a call that fails inside
    // runCommand reads as nothing written.
    ErrorBox::runCommand(m_prompts, [this, &written] { written = AlbumFile::saveAlbum(m_album, m_prompts); });
    return written;
}

void MainWindow::loadAlbum()
{
    // Nothing is cleared or loaded without a name.
    if (m_album.name().isEmpty())
        return;
    m_preview->clearPicture();
    // A failure becomes a message rather than stopping here, so the style and first photo below
    // are still applied to whatever was read.
    const std::optional<QString> failure = ErrorBox::failureOf([this] { AlbumFile::loadAlbum(m_album); });
    // The style's layout is applied as read, without its default sizes; the first photo is
    // shown also when the file could be read only in part.
    m_settings->RecallStyle();
    m_photoList->previewCurrentPhoto();
    if (failure)
        m_prompts.showError(*failure);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // endSession decides: a running generation, a cancelled save question, a failed save or a
    // failed settings write keeps the window open.
    if (endSession())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::pressMnemonic(const QKeySequence& key)
{
    auto takes = [this, &key](QAbstractButton* button) {
        // A button takes the key only when its caption's mnemonic matches and it is visible in
        // this window and enabled.
        return button && QKeySequence::mnemonic(button->text()) == key && button->isVisibleTo(this) &&
               button->isEnabled();
    };
    auto press = [](QAbstractButton* button) {
        // Tool buttons have no focus, so pressing one leaves focus where it was; animateClick
        // shows the press and then clicks.
        if (button->focusPolicy() != Qt::NoFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
        return true;
    };
    // Buttons on the shown page are tried first, then the tool bar, then the menu titles, and the
    // first match wins.
    if (QWidget* page = m_pages->currentWidget()) {
        const QList<QAbstractButton*> buttons = page->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons)
            if (takes(button))
                return press(button);
    }
    // Tool bar buttons are tried in tool bar order; for example, "&Save" and "Re&set" both carry
    // S, so on the settings page, where both are enabled, Alt+S presses Save.
    const QList<QAction*> tools = m_toolbar->actions();
    for (QAction* tool : tools) {
        auto* button = qobject_cast<QAbstractButton*>(m_toolbar->widgetForAction(tool));
        if (takes(button))
            return press(button);
    }
    const QList<QAction*> menus = menuBar()->actions();
    for (QAction* menu : menus) {
        // A menu title is opened rather than clicked, and only when visible and enabled, so the
        // locked Edit menu is skipped.
        if (QKeySequence::mnemonic(menu->text()) == key && menu->isVisible() && menu->isEnabled()) {
            menuBar()->setActiveAction(menu);
            return true;
        }
    }
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt gives a mnemonic that several captions share to each in turn, and a button without
    // focus does nothing with it: one rule decides instead.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // Only widgets in this window are handled; shortcuts in dialogs and other windows keep
        // Qt's own handling.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && pressMnemonic(static_cast<QShortcutEvent*>(event)->key()))
            return true;
    }
    // FormKeyPress: Esc anywhere in the window asks a running generation to stop; the key still
    // reaches the control.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // This runs for Esc in any widget of this window, not only when a run is going; the event
        // is not consumed.
        if (widget && widget->window() == this)
            m_go->requestStop();
    }
    return QMainWindow::eventFilter(watched, event);
}
