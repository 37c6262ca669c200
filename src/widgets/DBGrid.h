#pragma once

#include <QAbstractTableModel>
#include <QTableView>

class Dataset;

// Columns shown by a data-aware grid: a dataset field and its title.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
};

// Data-aware grid: shows the rows a dataset holds; its current row is the dataset's current row
// (a click moves the dataset, moving the dataset moves the selection). Decimals show as "0.###".
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }
    // Without columns every field of the dataset is shown under its own name.
    void setColumns(std::vector<GridColumn> columns);
    void setReadOnly(bool on);
    void autoSizeColumns();  // fit each column to its title and contents
signals:
    void cellClicked();

private:
    Dataset* dataset_ = nullptr;
    class Model;
    Model* model_;
};
