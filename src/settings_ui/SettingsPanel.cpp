#include "settings_ui/SettingsPanel.h"

#include "album/PhotoAlbum.h"
#include "album/Prompts.h"

SettingsPanel::SettingsPanel(PhotoAlbum& album, Prompts& prompts, QWidget* parent)
    : QWidget(parent), m_album(album), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TabSheet2"));
}

void SettingsPanel::btnResetClick() {}

void SettingsPanel::txtFolderExit() {}
