#include "widgets/DBGrid.h"

// Placeholder until the grid is written.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(nullptr) {}
