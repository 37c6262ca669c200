#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/TStringGrid.h"

// Light colours, so that only text is dark.
inline const QColor kBase(Qt::white), kButton(200, 200, 200), kHighlight(Qt::yellow),
    kText(Qt::black);

// A grid (a plain one unless given) in a window of its own, with plain colours and no scroll bars
// in the way.
struct GridWindow {
    QWidget window;
    TStringGrid* grid;
    QLineEdit* other = new QLineEdit;  // somewhere for the focus to go

    explicit GridWindow(int cols = 4, int rows = 4, TStringGrid* shown = new TStringGrid)
        : grid(shown) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Base, kBase);
        pal.setColor(QPalette::Button, kButton);
        pal.setColor(QPalette::Highlight, kHighlight);
        pal.setColor(QPalette::Text, kText);
        pal.setColor(QPalette::ButtonText, kText);
        pal.setColor(QPalette::HighlightedText, kText);
        grid->setPalette(pal);
        grid->setColCount(cols);
        grid->setRowCount(rows);
        grid->setOptions(grid->options() | TStringGrid::goEditing);
        window.resize(600, 600);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
};
