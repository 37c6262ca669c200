#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// The widget that has the keyboard focus.
inline QWidget* focused() { return QApplication::focusWidget(); }

// A key pressed and released in the widget that has the focus; the test fails when none has it.
inline void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), k, modifiers);
}
