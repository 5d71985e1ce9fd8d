#pragma once

// Moved to the platform floor; this name stays for code written before the move.
#include "platform/FolderListing.h"
