#include "app/MainWindow.h"

#include "album/AlbumError.h"
#include "album/AlbumFile.h"
#include "album/Desktop.h"
#include "album/Paths.h"
#include "album/Prompts.h"
#include "app/AppInfo.h"
#include "app/GoCommand.h"
#include "app/PhotoListPane.h"
#include "app/PreviewPage.h"
#include "app/SettingsStore.h"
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
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SettingsStore;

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
    qApp->installEventFilter(this);
    FormCreate();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

bool MainWindow::runCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const AlbumError& error) {
        m_prompts.showError(error.message());
    } catch (const std::exception& error) {
        m_prompts.showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

QLabel* MainWindow::statusPanel(int index) const
{
    return m_statusPanels[index];
}

QToolButton* MainWindow::addToolButton(const char* objectName, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')).trimmed());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    findChild<QToolBar*>(QStringLiteral("toolbarImage"))->addWidget(button);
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
    auto* toolbar = addToolBar(QStringLiteral("Tools"));
    toolbar->setObjectName(QStringLiteral("toolbarImage"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->toggleViewAction()->setVisible(false);

    addToolButton("btnNewList", QStringLiteral(" &New"), QStringLiteral("New Photo Album"));
    addToolButton("imgBrowse", QStringLiteral("Add &Photo"), QStringLiteral("Add JPG Image(s)"));
    addToolButton("btnFldrBrowse", QStringLiteral("Add &Folder"),
                  QStringLiteral("Browse for folder - add all JPG's in folder"));
    addToolButton("btnSaveList", QStringLiteral("&Save"), QStringLiteral("Save Photo Album"));
    addToolButton("btnRotate", QStringLiteral("Ro&tate"), QStringLiteral("Rotate Photo"));
    addToolButton("btnRefresh", QStringLiteral("&Refresh"), QStringLiteral("Redraw Photo"));
    addToolButton("btnReset", QStringLiteral("Re&set"), QStringLiteral("Reset HTML settings to default"))
        ->setEnabled(false);
    addToolButton("btnHtmlGo", QStringLiteral("&Go"), QStringLiteral("Generate HTML Output"));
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

    m_photoList = new PhotoListPane(m_album, m_prompts, m_splitter);
    m_photoList->setMinimumWidth(1);
    m_pages = new QTabWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("ctlPage"));
    m_preview = new PreviewPage(m_album, m_prompts, m_pages);
    m_settings = new SettingsPanel(m_album, m_prompts, m_pages);
    m_pages->addTab(m_preview, QStringLiteral("Image Preview"));
    m_pages->addTab(m_settings, QStringLiteral("Output Settings"));
    m_splitter->addWidget(m_photoList);
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    m_progressBar = new QProgressBar(central);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setAccessibleName(QStringLiteral("Progress"));
    m_progressBar->setFixedHeight(14);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    setCentralWidget(central);

    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::ctlPageChange);
    connect(m_photoList, &PhotoListPane::countTextChanged, this, [this](const QString& text) {
        m_statusPanels[0]->setText(text);
        m_statusPanels[0]->setMinimumWidth(100);
    });
    connect(m_photoList, &PhotoListPane::albumChosen, this, [this](const QString& name) {
        m_album.setName(name);
        cboFileNameClick();
    });
    m_photoList->setPhotoLoader([this](const QString& path, int turns) { return m_preview->LoadJPG(path, turns); });
    connect(m_preview, &PreviewPage::statusTextChanged, this, [this](const QString& size, const QString& path) {
        m_statusPanels[1]->setText(size);
        m_statusPanels[1]->setMinimumWidth(100);
        m_statusPanels[2]->setText(path);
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
        m_statusPanels[i]->setAccessibleName(QLatin1String(accessible[i]));
        m_statusPanels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_statusPanels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(status);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuNew = addMenuAction(file, "mnuNew", QStringLiteral("&New Album"));
    QAction* mnuSave = addMenuAction(file, "mnuSave", QStringLiteral("&Save Album"));
    file->addSeparator();
    QAction* mnuDelete = addMenuAction(file, "mnuDelete", QStringLiteral("&Delete Album"));
    file->addSeparator();
    QMenu* quality = file->addMenu(QStringLiteral("Image Preview Quality"));
    quality->setObjectName(QStringLiteral("mnuQualitys"));
    auto* qualityGroup = new QActionGroup(this);
    const char* qualityNames[3] = {"mnuQualityBest", "mnuQualityMedium", "mnuQualityLow"};
    const QString qualityCaptions[3] = {QStringLiteral("Best Quality"), QStringLiteral("Medium Quality"),
                                        QStringLiteral("Low Quality")};
    for (int i = 0; i < 3; ++i) {
        QAction* item = addMenuAction(quality, qualityNames[i], qualityCaptions[i]);
        item->setCheckable(true);
        item->setChecked(i == 1);
        qualityGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] {
            m_preview->setQuality(i);
            m_preview->btnRefreshClick();
        });
    }
    file->addSeparator();
    QAction* exit = addMenuAction(file, "Exit1", QStringLiteral("E&xit"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QAction* mnuAddPhotos = addMenuAction(edit, "mnuAddPhotos", QStringLiteral("&Add Photo(s)"));
    QAction* mnuRename = addMenuAction(edit, "mnuRename", QStringLiteral("Re&title Photo"));
    QAction* duplicates = addMenuAction(edit, "DeleteDuplicatePhotos1", QStringLiteral("Remove Duplicate Ph&otos"));
    edit->addSeparator();
    QAction* sortAlpha = addMenuAction(edit, "mnuSortAlpha", QStringLiteral("&Sort Alphabetically"));
    QAction* sortReverse = addMenuAction(edit, "SortReverse1", QStringLiteral("Sort Reverse"));
    edit->addSeparator();
    QAction* mnuUP = addMenuAction(edit, "mnuUP", QStringLiteral("Move Photo &Up"));
    QAction* mnuDown = addMenuAction(edit, "mnuDown", QStringLiteral("Move Photo &Down"));
    edit->addSeparator();
    QAction* mnuDeletePhoto = addMenuAction(edit, "mnuDeletePhoto", QStringLiteral("&Remove Photo"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction* help2 = addMenuAction(help, "Help2", QStringLiteral("&Help"));
    help2->setShortcut(QKeySequence(Qt::Key_F1));
    help2->setShortcutContext(Qt::ApplicationShortcut);
    QAction* about = addMenuAction(help, "About1", QStringLiteral("&About . . ."));
    Q_UNUSED(about);

    auto button = [this](const char* name) { return findChild<QToolButton*>(QLatin1String(name)); };
    auto onSave = [this] { btnSaveListClick(); };
    connect(mnuSave, &QAction::triggered, this, onSave);
    connect(button("btnSaveList"), &QToolButton::clicked, this, onSave);
    connect(exit, &QAction::triggered, this, &MainWindow::Exit1Click);

    PhotoListPane* list = m_photoList;
    connect(mnuAddPhotos, &QAction::triggered, list, &PhotoListPane::imgBrowseClick);
    connect(button("imgBrowse"), &QToolButton::clicked, list, &PhotoListPane::imgBrowseClick);
    connect(button("btnFldrBrowse"), &QToolButton::clicked, list, &PhotoListPane::btnFldrBrowseClick);
    connect(mnuRename, &QAction::triggered, list, &PhotoListPane::btnRenameClick);
    connect(duplicates, &QAction::triggered, list, &PhotoListPane::DeleteDuplicatePhotos1Click);
    connect(sortAlpha, &QAction::triggered, list, &PhotoListPane::mnuSortAlphaClick);
    connect(sortReverse, &QAction::triggered, list, &PhotoListPane::SortReverse1Click);
    connect(mnuUP, &QAction::triggered, list, &PhotoListPane::btnUpClick);
    connect(mnuDown, &QAction::triggered, list, &PhotoListPane::btnUpClick);
    connect(mnuDeletePhoto, &QAction::triggered, list, &PhotoListPane::btnDelGridItemClick);

    connect(button("btnRotate"), &QToolButton::clicked, m_preview, &PreviewPage::btnRotateClick);
    connect(button("btnRefresh"), &QToolButton::clicked, m_preview, &PreviewPage::btnRefreshClick);
    connect(button("btnReset"), &QToolButton::clicked, m_settings, &SettingsPanel::btnResetClick);

    auto* go = new GoCommand(*this);
    connect(button("btnHtmlGo"), &QToolButton::clicked, go, &GoCommand::btnHtmlGoClick);

    Q_UNUSED(mnuNew);
    Q_UNUSED(mnuDelete);
    Q_UNUSED(help2);
}

void MainWindow::FormCreate()
{
    setWindowTitle(AppInfo::kApplicationTitle + QStringLiteral(" v") + AppInfo::ProgramVersionText());
    show();
}

bool MainWindow::FormClose()
{
    return true;
}

bool MainWindow::RestoreWindowPlacement()
{
    return false;
}

void MainWindow::SaveWindowPlacement() {}

void MainWindow::ctlPageChange(int index)
{
    Q_UNUSED(index);
}

void MainWindow::Exit1Click()
{
    close();
}

void MainWindow::btnSaveListClick()
{
    m_settings->txtFolderExit();
    runCommand([this] { AlbumFile::saveAlbum(m_album, m_prompts); });
}

void MainWindow::cboFileNameClick()
{
    if (m_album.name().isEmpty())
        return;
    runCommand([this] { AlbumFile::loadAlbum(m_album); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // FormKeyPress: Esc anywhere in the window asks a running generation to stop; the key still
    // reaches the control.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            m_stopRequested = true;
    }
    return QMainWindow::eventFilter(watched, event);
}
