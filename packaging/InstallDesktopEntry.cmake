# Run by `cmake --install` (component Desktop): makes the installed program known to the user's
# desktop. KORVELS_DESKTOP_TEMPLATE, KORVELS_ICON, KORVELS_MAN_PAGES and KORVELS_COMPLETION are
# set by the install rule before this runs.
#
# Writes into the user's data folder ($XDG_DATA_HOME, else ~/.local/share):
#   applications/korvels-html.desktop        the launcher, pointing at the installed program
#   icons/hicolor/256x256/apps/korvels-html.png
#   bash-completion/completions/korvels-album   where bash-completion looks for a user's own
# links korvels-html and korvels-album into ~/.local/bin, so that both run from a terminal
# (a file of that name that is not such a link is left alone), and puts the manual pages into
# ~/.local/share/man/man1, which man finds beside ~/.local/bin on the PATH. Every file written
# is recorded in install_manifest.txt like the rest of the installation.

if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
    message(STATUS "DESTDIR is set: skipping the launcher, icon and links in the user's home folder")
    return()
endif()
if(NOT DEFINED ENV{HOME} OR "$ENV{HOME}" STREQUAL "")
    message(STATUS "HOME is not set: skipping the launcher, icon and links")
    return()
endif()

if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(data_home "$ENV{XDG_DATA_HOME}")
else()
    set(data_home "$ENV{HOME}/.local/share")
endif()
get_filename_component(program_folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(gui "${program_folder}/korvels-html")

# Exec takes a quoted argument: inside the quotes ", `, $ and \ are escaped with a backslash,
# and the desktop file's own string escaping doubles every backslash again; % is doubled too.
string(REPLACE "\\" "\\\\\\\\" quoted "${gui}")
string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
string(REPLACE "`" "\\\\`" quoted "${quoted}")
string(REPLACE "$" "\\\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(KORVELS_EXEC "\"${quoted}\"")
string(REPLACE "\\" "\\\\" KORVELS_TRY_EXEC "${gui}")

set(entry "${data_home}/applications/korvels-html.desktop")
message(STATUS "Installing: ${entry}")
file(MAKE_DIRECTORY "${data_home}/applications")
configure_file("${KORVELS_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

set(icon "${data_home}/icons/hicolor/256x256/apps/korvels-html.png")
message(STATUS "Installing: ${icon}")
file(MAKE_DIRECTORY "${data_home}/icons/hicolor/256x256/apps")
file(COPY_FILE "${KORVELS_ICON}" "${icon}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${icon}")

set(bin "$ENV{HOME}/.local/bin")
file(MAKE_DIRECTORY "${bin}")
foreach(program korvels-html korvels-album)
    set(link "${bin}/${program}")
    if(EXISTS "${link}" AND NOT IS_SYMLINK "${link}")
        message(STATUS "Leaving ${link} alone: it is not a link")
        continue()
    endif()
    message(STATUS "Linking: ${link} -> ${program_folder}/${program}")
    file(CREATE_LINK "${program_folder}/${program}" "${link}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
endforeach()

# Files copied as they are, each recorded in the manifest.
function(korvels_install_copy source folder)
    get_filename_component(name "${source}" NAME)
    message(STATUS "Installing: ${folder}/${name}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${source}" "${folder}/${name}")
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${folder}/${name}" PARENT_SCOPE)
endfunction()

foreach(page IN LISTS KORVELS_MAN_PAGES)
    korvels_install_copy("${page}" "$ENV{HOME}/.local/share/man/man1")
endforeach()
korvels_install_copy("${KORVELS_COMPLETION}" "${data_home}/bash-completion/completions")
