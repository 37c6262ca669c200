/*
 * Finds a screen by name, or falls back to the primary one and records a test failure.
 */
#include "support/Screens.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
}
