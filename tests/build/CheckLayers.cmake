# The source folders are floors, each building only on the floors below it:
#   platform < album < render < photos, html < settings_ui < app, cli
# A file may include headers of its own folder and of lower floors only, and nothing above
# platform/ makes a raw file-system call: those go through the floor's types (FolderHandle,
# SourceFile, PrivateFolder, OutputTempFile, ...), which open once and check what they opened.
#   cmake -DSOURCE_DIR=<folder holding src/> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.20)

set(floor_platform 0)
set(floor_album 1)
set(floor_render 2)
set(floor_photos 3)
set(floor_html 3)
set(floor_settings_ui 4)
set(floor_app 5)
set(floor_cli 5)

# System calls that look at, open or change the file system, called as ::name( or std::name(.
set(raw_calls "open|openat|openat2|creat|close_range|rename|renameat|renameat2|stat|lstat|fstat|fstatat|statx|access|faccessat|unlink|unlinkat|mkdir|mkdirat|rmdir|link|linkat|symlink|symlinkat|readlink|readlinkat|chmod|fchmod|fchmodat|chown|fchownat|truncate|ftruncate|utimensat|futimens|opendir|fdopendir|realpath|mkstemp|mkostemp|fopen")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(faults "")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[a-z_]+" folder "${source}")
    if(NOT DEFINED floor_${folder})
        continue() # guard/ and generated headers stand outside the floors
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" target "${line}")
        if(NOT target STREQUAL folder AND DEFINED floor_${target}
           AND NOT floor_${target} LESS floor_${folder})
            list(APPEND faults "src/${source}: ${folder} includes ${target}, a floor not below it: ${line}")
        endif()
    endforeach()
    if(folder STREQUAL "platform")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" calls
         REGEX "(^|[^A-Za-z0-9_>])(::|std::)(${raw_calls})[ \t]*\\(|/proc/self/fd")
    foreach(line IN LISTS calls)
        string(STRIP "${line}" line)
        list(APPEND faults "src/${source}: a raw file-system call above the platform floor: ${line}")
    endforeach()
endforeach()

if(faults)
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    message(FATAL_ERROR "The floors are broken.")
endif()
message(STATUS "The floors hold: ${SOURCE_DIR}/src")
