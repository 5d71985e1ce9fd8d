// A file of the html floor that breaks both rules: the layer check must name each line.
#include "html/RunsUp.h"
#include "platform/FolderHandle.h"
#include "settings_ui/NumericField.h"

#include <fcntl.h>

int openDirectly(int folder)
{
    return ::openat(folder, "name", O_RDONLY);
}
