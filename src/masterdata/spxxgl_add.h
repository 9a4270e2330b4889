// The goods record dialogs: "增加商品" (TF_Spxxgl_Add) and "修改商品"
// (TF_Spxxgl_Modi), one layout over every column of jxc_goods: the class
// picked from the class tree, the code issued for the class, the names and
// pharmacy fields with their lookup lists, prices, commission, limits, the
// picture and, on the second page, the auxiliary units and extra barcodes.
// New goods keep their units and barcodes staged until the save; a goods
// item being modified has them changed at once.
#pragma once

#include "forms/editform.h"
#include "forms/formregistry.h"
#include "masterdata/goodschildren.h"
#include "platform/db/db.h"

#include <QString>

class GoodsClassTree;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace ui {
class NumberEdit;
}
struct LookupSpec;

namespace ui {
class DataGrid;
}

class GoodsEditor : public EditFormBase {
    Q_OBJECT
public:
    // ---- page "商品基本信息"
    QTabWidget* pcMain = nullptr;
    QLineEdit* tclass = nullptr;
    QToolButton* btnClass = nullptr;
    QLineEdit* tsn = nullptr;
    QLineEdit* tname = nullptr;
    QCheckBox* chkCm = nullptr;  // "重名提醒"
    QLineEdit* tjc = nullptr;
    QLineEdit* tgg = nullptr;
    QLineEdit* ttm = nullptr;
    QComboBox* comYjlx = nullptr;
    QComboBox* comDw = nullptr;
    QComboBox* comTym = nullptr;
    QLineEdit* tpzwh = nullptr;
    ui::NumberEdit* tzdkc = nullptr;
    ui::NumberEdit* tjj = nullptr;
    QComboBox* comTc = nullptr;
    ui::NumberEdit* ttc = nullptr;
    QLabel* lblTc = nullptr;
    QLabel* lblTcUnit = nullptr;
    QCheckBox* chkSameTc = nullptr;  // "当前类别采用相同提成" (modify only)
    ui::NumberEdit* txzsl = nullptr;
    ui::NumberEdit* txzsl2 = nullptr;
    ui::NumberEdit* tbzq = nullptr;
    QCheckBox* chkZp = nullptr;
    QCheckBox* chkGdcbj = nullptr;
    QCheckBox* chkCl = nullptr;
    ui::NumberEdit* tclxs = nullptr;
    QLineEdit* tsccs = nullptr;
    QLineEdit* tbz = nullptr;
    QLineEdit* tcztj = nullptr;
    QLineEdit* tzczh = nullptr;
    QLineEdit* tscxkz = nullptr;
    QComboBox* comHj = nullptr;
    QComboBox* comGsp = nullptr;
    QComboBox* comQx = nullptr;
    QComboBox* comYh = nullptr;
    QCheckBox* chkSykz = nullptr;
    QCheckBox* chkJk = nullptr;
    QCheckBox* chkDwpz = nullptr;
    QCheckBox* chkJgm = nullptr;
    QCheckBox* chkCf = nullptr;
    ui::NumberEdit* tsj = nullptr;
    ui::NumberEdit* tsj1 = nullptr;
    ui::NumberEdit* tsj2 = nullptr;
    ui::NumberEdit* tsj3 = nullptr;
    ui::NumberEdit* tsj4 = nullptr;
    ui::NumberEdit* tsj5 = nullptr;
    ui::NumberEdit* tlsj = nullptr;
    QLineEdit* tpic = nullptr;
    QLabel* imgPic = nullptr;
    QToolButton* btnPic = nullptr;
    QLineEdit* tewm = nullptr;  // QR code (new goods only)
    QPushButton* btnYjlx = nullptr;
    QPushButton* btnDw = nullptr;
    QPushButton* btnTym = nullptr;
    QPushButton* btnHj = nullptr;
    QPushButton* btnGsp = nullptr;
    // class picker
    QFrame* pnlClass = nullptr;
    GoodsClassTree* tvClass = nullptr;
    QPushButton* btnClassOK = nullptr;
    QPushButton* btnClassExit = nullptr;
    // ---- page "辅助单位/一品多码"
    ui::DataGrid* cxGridDw = nullptr;
    ui::DataGrid* cxGridTm = nullptr;
    QPushButton* btnDwAdd = nullptr;
    QPushButton* btnDwModi = nullptr;
    QPushButton* btnDwDel = nullptr;
    QPushButton* btnTmAdd = nullptr;
    QPushButton* btnTmModi = nullptr;
    QPushButton* btnTmDel = nullptr;

    // The class shown, its code and class ID.
    QString classCode() const { return m_classCode; }
    int classId() const { return m_classId; }

    // Handlers (the tests call them).
    void showClassPicker();
    void chooseClass();
    void btnSaveClick() { okPressed(); }
    void unitAdd();
    void unitModify();
    void unitDelete();
    void barcodeAdd();
    void barcodeModify();
    void barcodeDelete();
    // "拍照(&X)", the main part of "操作", "浏览(&Y)", "清除(&Z)".
    virtual void takePhoto() = 0;
    void takePhotoWithCode();
    void browsePicture();
    virtual void clearPicture() = 0;
    void lookupUnits();
    void lookupDosageForms();
    void lookupGenericNames();
    void lookupLocations();
    void lookupGspTypes();
    void commissionKindChanged();
    void fillBarcode();

    db::Query* unitQuery() { return &m_units; }
    db::Query* barcodeQuery() { return &m_barcodes; }

protected:
    GoodsEditor(QWidget* parent, const QString& objectName, const QString& title, bool newGoods);
    void onActivate() override;
    void onLoaded() override;
    void keyPressEvent(QKeyEvent* e) override;

    // Where the unit and barcode dialogs write.
    virtual goods::ChildTarget childTarget() const = 0;
    // The save checks shared by both dialogs, in the order they are told;
    // false when one refused or a question was answered No.
    bool checkRequired();
    bool checkPicture();
    // The values a save writes (the binding's and the class).
    ColumnValues recordValues() { return binding().values(); }
    void reopenChildren();
    void showPicture(const QImage& image);
    void applyClass(int key, bool issueCode);
    void resetFields();
    // The commission's label, unit and value field follow its kind.
    void showCommissionKind();
    // A picture file was chosen with "浏览(&Y)".
    virtual void browsed() {}

    bool m_new;
    QString m_classCode;
    int m_classId = 0;
    QString m_className;
    int m_clickedClassId = 0;  // the class ID of the node last clicked in the picker
    db::Query m_units;
    db::Query m_barcodes;

private:
    void buildBasicPage(QWidget* page);
    void buildChildPage(QWidget* page);
    void lookup(QComboBox* box, const LookupSpec& spec, class LookupListForm* list);
};

// "增加商品". Opened with the caller's mode (FormArgs mode): "spxxgl" (the
// goods register: after a save the dialog resets itself for the next goods
// of the class), "cgjh" (a document form: the dialog closes and hands the
// new code back as its result); any other stays open after a save. A copy
// starts from the goods row whose id is the key.
class TF_Spxxgl_Add : public GoodsEditor, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget* parent = nullptr);
    // Opens the dialog; returns the code of the goods saved last ("" when none).
    QString addGoods(const QString& caller, const QVariant& copyFromId = {});
    QString savedCode() const { return m_savedCode; }

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_savedCode.isEmpty() ? QVariant() : QVariant(m_savedCode); }

    void qrScan();
    void takePhoto() override;
    void clearPicture() override;
    bool photoPending() const { return m_photoPending; }

protected:
    void onLoaded() override;
    void okPressed() override;
    void done(int r) override;
    goods::ChildTarget childTarget() const override;
    void browsed() override { m_photoPending = false; }

private:
    void keepExistingClass();
    void copyFrom(const QVariant& id);
    QString m_caller;
    QVariant m_copyFrom;
    QString m_savedCode;
    bool m_photoPending = false;  // a photograph waits under the pending name
};

// "修改商品": the goods row whose id is the key.
class TF_Spxxgl_Modi : public GoodsEditor {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);
    QString loadedCode() const { return m_loadedCode; }
    void takePhoto() override;
    void clearPicture() override;

protected:
    void onLoaded() override;
    void okPressed() override;
    goods::ChildTarget childTarget() const override;

private:
    QString m_loadedCode;
};

extern TF_Spxxgl_Add* F_Spxxgl_Add;
extern TF_Spxxgl_Modi* F_Spxxgl_Modi;
