#pragma once

#include <QEvent>

// A click on a button that takes no focus ends the editing in the control that holds the focus:
// the control (or the nearest of its parents that reports editing done) receives this event.
QEvent::Type editingDoneRequest();
void finishFocusedEditing();
