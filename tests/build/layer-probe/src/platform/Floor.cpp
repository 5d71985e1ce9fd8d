// The platform floor may call the system, and include nothing above it.
#include "platform/Floor.h"

#include <fcntl.h>

int openDirectly(int folder)
{
    return ::openat(folder, "name", O_RDONLY);
}
