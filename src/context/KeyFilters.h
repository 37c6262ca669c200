#pragma once

#include <QChar>

// Key filters of numeric input: keep digits, comma, Backspace, Enter and space; turn the full
// stop and the equals sign into a comma; drop every other key (set it to the null character).
// Klava turns the minus sign into a comma too; Klava2 keeps it.
void Klava(QChar& key);
void Klava2(QChar& key);
