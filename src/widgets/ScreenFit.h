#pragma once

class QWidget;

// Keeps a window within the available area of its screen (the desktop without its panels): a
// larger window is made smaller, one that lies partly outside is moved in. The frame that the
// window system draws around the window counts as far as it is known.
void fitIntoScreen(QWidget* window);
