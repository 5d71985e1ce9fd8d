#pragma once

#include "album/PhotoAlbum.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class Desktop;
class GoCommand;
class Prompts;
class PhotoListPane;
class PreviewPage;
class SettingsPanel;
class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

// The program's one window (frmMain): tool bar, photo-list pane, the preview and settings pages,
// progress bar and status bar. It owns the album shown and wires commands to the core; the
// panes and pages are classes of their own.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // prompts and desktop outlive the window; tests pass scripted ones.
    MainWindow(Prompts& prompts, Desktop& desktop, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The menu bar is built from a table (menuTable): a menu is a list of items.
    struct MenuItem;
    struct MenuOfTable;

    PhotoAlbum& album() { return m_album; }
    Prompts& prompts() { return m_prompts; }
    Desktop& desktop() { return m_desktop; }

    // Set by Esc anywhere in the window; a generation run clears it as it starts and tests it
    // before each photo.
    bool isStopRequested() const;

    // Status bar panels: 0 position count, 1 photo size, 2 path or output name.
    QLabel* statusPanel(int index) const;
    // Sets a panel's text, always shown as plain text; screen readers get it with the name of what
    // it shows ("Photo position: 1 of 3"), `name` or else the panel's own. `details` (plain text,
    // one item a line) becomes the panel's tool tip and description.
    void setStatusText(int index, const QString& text, const QString& name = QString(),
                       const QString& details = QString());
    QProgressBar* progressBar() const { return m_progressBar; }

    PhotoListPane* photoListPane() const { return m_photoList; }
    PreviewPage* previewPage() const { return m_preview; }
    SettingsPanel* settingsPanel() const { return m_settings; }

    // Save: commits the output-folder field, then saves; false when nothing was written (no name
    // given, a refused name, a read-only file, an error).
    bool saveAlbum();
    // Loads the album the album box names; a file read only in part still shows what was read.
    void loadAlbum();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enables the commands of the page shown: Rotate (unless a run locks editing) and Refresh on
    // "Image Preview", Reset on "Output Settings".
    void showPageCommands();
    // While a generation run works: the photo list, the album commands, the output folder and Go
    // take no input.
    void setEditingLocked(bool locked);
    // At start: window placement and per-user values, then the last album.
    void startSession();
    // On closing: the save question, then the placement and values are stored. False keeps the
    // window open.
    bool endSession();
    void SaveWindowPlacement();
    bool RestoreWindowPlacement();
    QRect placement() const;
    void setPlacement(const QRect& bounds);
    void buildToolBar();
    static std::vector<MenuOfTable> menuTable();
    void buildMenus();
    void addMenuItem(QMenu* menu, const MenuItem& item);
    void buildQualityMenu(QMenu* file);
    // The tool buttons without a menu item, and Go.
    void connectTools();
    void buildCentralArea();
    void buildStatusBar();
    QToolButton* addToolButton(const char* objectName, const QString& caption, const QString& hint);
    QAction* addMenuAction(QMenu* menu, const char* objectName, const QString& caption);
    // The commands and the preview follow the page shown.
    void followPage(int index);
    // The per-user switches of the File menu, as read at start.
    void applyPictureSwitches(bool turnByCameraOrientation, bool smoothScaling);
    // Keeps a switch of the File menu for the user; a failure to write it is shown.
    void saveSwitch(const QString& name, bool on);
    void setTurnByCameraOrientation(bool checked);
    void setTitlesFromDescriptions(bool checked);
    void setSmoothScaling(bool checked);
    void setKeepPhotoDetails(bool checked);
    // Alt + a letter that several captions underline: the visible page's control first, then the
    // tool bar from left to right, then the menu bar. False when none of them can take it.
    bool pressMnemonic(const QKeySequence& key);
    // New Album; Delete Album runs it without its question.
    void newAlbum(bool ask);
    void showNewAlbum();
    void deleteAlbum();

    Prompts& m_prompts;
    Desktop& m_desktop;
    PhotoAlbum m_album;
    bool m_editingLocked = false;
    bool m_showMinimised = false; // the stored placement was minimised

    QSplitter* m_splitter = nullptr;
    PhotoListPane* m_photoList = nullptr;
    QTabWidget* m_pages = nullptr;
    PreviewPage* m_preview = nullptr;
    SettingsPanel* m_settings = nullptr;
    GoCommand* m_go = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_statusPanels[3] = {};

    QToolBar* m_toolbar = nullptr;
    QToolButton* m_btnNewList = nullptr;
    QToolButton* m_imgBrowse = nullptr;
    QToolButton* m_btnFldrBrowse = nullptr;
    QToolButton* m_btnSaveList = nullptr;
    QToolButton* m_btnRotate = nullptr;
    QToolButton* m_btnRefresh = nullptr;
    QToolButton* m_btnReset = nullptr;
    QToolButton* m_btnHtmlGo = nullptr;

    QAction* m_mnuNew = nullptr;
    QAction* m_mnuDelete = nullptr;
    QAction* m_qualityActions[3] = {}; // Best, Medium, Low
    QAction* m_cameraOrientation = nullptr;
    QAction* m_smoothScaling = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_keepPhotoDetails = nullptr;  // File > Keep Photo Details in Copies
    QAction* m_photoDescriptions = nullptr; // File > Titles from Photo Descriptions
};
