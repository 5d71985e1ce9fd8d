#pragma once

#include <QDir>
#include <QString>
#include <QTest>

// The folder the pictures go to, from KORVELS_SCREENSHOT_DIR (scripts/review-screens.sh sets it).
// Made when missing; empty, with the test failed, when the variable is not set.
inline QString screenFolder()
{
    const QString folder = qEnvironmentVariable("KORVELS_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        QTest::qFail(
            "set KORVELS_SCREENSHOT_DIR to the folder for the pictures (scripts/review-screens.sh does)",
            __FILE__, __LINE__);
        return {};
    }
    QDir().mkpath(folder);
    return folder;
}
