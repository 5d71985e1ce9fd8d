// Compiled by the test build_core_refuses_widgets with the core library's include path: the
// include below must stop the build, as it would in any core source.
#include <QtWidgets/QWidget>

int widgetProbe()
{
    return sizeof(QWidget);
}
