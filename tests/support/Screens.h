#pragma once

class QScreen;

// The test screen of that name (see screens.json); the primary one, failing the test, if none.
QScreen* screenNamed(const char* name);
