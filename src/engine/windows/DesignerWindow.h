#pragma once

#include <QDialog>
#include <QStringList>

#include "engine/DesignDocument.h"
#include "engine/Report.h"

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class DesignView;
class PropertyPanel;

// The template designer over a document: the design page in a scroll area, the menus and the
// toolbar with every command, the property panel and the list of fields and variables that
// go into texts. Closing with unsaved changes asks whether to save them.
class DesignerWindow : public QDialog {
    Q_OBJECT
  public:
    // `report` gives the data source and variables of the preview; `variables` are the names
    // its callback answers.
    DesignerWindow(DesignDocument& document, const Report& report, const QStringList& variables,
                   QWidget* parent = nullptr);

    DesignDocument& document() const { return document_; }
    DesignView* view() const { return view_; }

    void openTemplate();
    // False when the template was not saved (refused, cancelled); the document stays modified.
    bool save();
    bool saveAs();
    void pageSetup();
    void preview();
    void copy();
    void cut();
    void paste();
    void addBand(BandKind kind);
    void removeBand();

    // Closes unless the question on unsaved changes is cancelled or their save fails.
    void reject() override;

  private:
    QAction* command(QMenu* menu, const char* name, const QString& text,
                     const std::function<void()>& run, const QKeySequence& key = {});
    void buildFileMenu();
    void buildEditMenu();
    void buildObjectMenu();
    void buildAlignMenu();
    void buildBandMenu();
    void buildToolBar();
    QWidget* buildFieldList(const QStringList& variables);
    // Asks about unsaved changes and saves them when told to; false when the caller must stop.
    bool maySetAside();
    void updateTitle();
    void updateActions();
    QString fileLabel() const;  // the file name, or "новый шаблон"
    QString fileDir() const;
    int pasteBand() const;

    DesignDocument& document_;
    const Report& report_;
    DesignView* view_;
    PropertyPanel* panel_;
    QListWidget* fields_;
    QComboBox* zoom_;
    QComboBox* grid_;
    QAction *cut_, *copy_, *paste_, *delete_, *snap_, *removeBand_;
    std::vector<QAction*> inserts_;  // text, line, rectangle
    std::vector<QAction*> align_;    // align and same size: two or more selected
    QMenu* addBand_;
};
