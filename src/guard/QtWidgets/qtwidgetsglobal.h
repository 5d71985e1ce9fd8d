// Placed ahead of Qt's own headers on the core library's include path. Every QtWidgets header
// includes this one first, so a widget header reached from the core stops the build here
// instead of compiling and failing only when something links.
#error "the core library (album, photos, render, html) links QtCore and QtGui only: no widget here"
