#pragma once

#include <QLineEdit>

#include <limits>

// Album texts have no length limit. A line edit cuts its text at 32767 characters unless told
// otherwise, and a field bound to the album would write the cut text back into it.
inline void takeAnyLength(QLineEdit* edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
}
