// The report designer: the bands and objects of a template in a tree, their
// properties in a form, a live drawing of the page, adding and deleting
// objects and bands, the template's variables, preview and saving to the
// template's file.
#pragma once

#include "platform/report/report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class DesignerDialog : public QDialog {
    Q_OBJECT
public:
    // Edits the report's template; saving writes the report's file and loads
    // the saved template back into the report.
    explicit DesignerDialog(Report* report, QWidget* parent = nullptr);

    const Template& currentTemplate() const { return m_t; }
    bool modified() const { return m_modified; }

    // Selection: band index, object index (-1 for the band itself); band -1
    // selects the page setup, band -2 the variables.
    void select(int band, int object = -1);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }

    // Editing operations the buttons run (public for tests).
    int addObject(ObjectType type);          // on the selected band; returns the object index
    int addBand(BandType type);              // returns the band index
    void deleteSelected();
    bool save();                             // false when the file could not be written
    void setObjectText(const QString& text); // the text box of the form
    void setObjectGeometry(double x, double y, double w, double h);
    const QImage& designImage() const { return m_image; }

    QTreeWidget* tree = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void rebuildTree();
    void loadForm();
    void formChanged();
    void redraw();
    void markModified();
    Band* band();
    Object* object();
    QString uniqueName(const QString& prefix) const;

    Report* m_report;
    Template m_t;
    int m_band = -1;
    int m_object = -1;
    bool m_loading = false;
    bool m_modified = false;
    QImage m_image;
    double m_zoom = 96.0 / 25.4;  // pixels per millimetre of the design view
    QVector<QPair<QRectF, QPair<int, int>>> m_hits;  // object rectangles (mm) -> band, object

    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QStackedWidget* m_stack = nullptr;
    // page
    QLineEdit* pTitle = nullptr;
    QDoubleSpinBox *pWidth = nullptr, *pHeight = nullptr, *pLeft = nullptr, *pTop = nullptr, *pRight = nullptr, *pBottom = nullptr,
                   *pFontSize = nullptr;
    QCheckBox* pLandscape = nullptr;
    QComboBox* pFont = nullptr;
    // band
    QLineEdit* bName = nullptr;
    QComboBox* bType = nullptr;
    QDoubleSpinBox* bHeight = nullptr;
    QComboBox* bDataset = nullptr;
    QLineEdit* bRows = nullptr;
    QCheckBox *bFill = nullptr, *bStretch = nullptr, *bReprint = nullptr, *bFirst = nullptr;
    // object
    QLabel* oType = nullptr;
    QLineEdit* oName = nullptr;
    QDoubleSpinBox *oX = nullptr, *oY = nullptr, *oW = nullptr, *oH = nullptr, *oFontSize = nullptr, *oFrameW = nullptr;
    QPlainTextEdit* oText = nullptr;
    QComboBox *oFormat = nullptr, *oAlign = nullptr, *oVAlign = nullptr, *oFont = nullptr, *oSym = nullptr;
    QCheckBox *oBold = nullptr, *oItalic = nullptr, *oUnderline = nullptr, *oWrap = nullptr, *oKeepWords = nullptr,
              *oShowText = nullptr;
    QCheckBox *oL = nullptr, *oT = nullptr, *oR = nullptr, *oB = nullptr;
    QLineEdit* oFill = nullptr;
    // variables
    QTableWidget* vTable = nullptr;
};

}  // namespace report
