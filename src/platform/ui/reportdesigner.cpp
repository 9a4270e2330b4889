/*
 * Edits a report template in a dialog with a tree of its parts, a drawn page and a stack of
 * property forms. The working template is m_t, and m_band with m_object says what is selected: -1
 * is the page setup, -2 the variables, and from 0 a band, where m_object is -1 or an object's
 * index. select() brings tree, form and drawing to that pair, and formChanged() carries the form
 * back into m_t. While m_loading is set, widget signals raised by the code itself are ignored.
 * save() writes the file first and then hands m_t to the report.
 */
#include "platform/ui/reportdesigner.h"

#include "platform/os/paths.h"
#include "platform/ui/reportpreview.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

const double kCaptionH = 3.5;  // band caption strip of the design view, millimetres

// Both tables are indexed by the enum value, and the type box and the add menus cast an index back
// to the enum. Their order must therefore follow BandType and ObjectType, and the loops in buildUi
// count up to their lengths, 7 and 5.
const char* const kBandCaptions[] = {"报表标题", "页眉", "数据表头", "主数据", "数据表尾", "报表合计", "页脚"};
const char* const kObjectCaptions[] = {"文本", "线条", "矩形", "图片", "条码"};

// The box keeps one decimal and clamps to its range, so a loaded 12.34 is held as 12.3 and a value
// beyond `max` as `max`.
QDoubleSpinBox* spin(QWidget* parent, double min, double max, double step = 0.5) {
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(step);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

QComboBox* combo(QWidget* parent, const QStringList& items, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

// `index` must be 0 to 2, as the three entries of the alignment boxes give it; it is not checked
// here.
QString alignCode(int index, bool vertical) {
    static const char* const h[] = {"left", "center", "right"};
    static const char* const v[] = {"top", "center", "bottom"};
    return QLatin1String(vertical ? v[index] : h[index]);
}

// The way back from alignCode for both directions: "bottom" gives 2, and alignCode(2, true) gives
// "bottom" again. An empty or unknown code gives 0, which is left or top.
int alignIndex(const QString& code) {
    if (code == QLatin1String("center")) return 1;
    if (code == QLatin1String("right") || code == QLatin1String("bottom")) return 2;
    return 0;
}

}  // namespace

DesignerDialog::DesignerDialog(Report* report, QWidget* parent) : QDialog(parent), m_report(report), m_t(report->tmpl()) {
    // The report's current variable values become the design values shown.
    m_t.variables.clear();
    // The template's own variables were cleared just above, so the list ends up with the report's
    // names and values and no doubles.
    for (const QString& n : report->variableNames()) m_t.variables.append({n, report->variable(n)});
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(report->fileName().isEmpty() ? m_t.title : report->fileName()));
    resize(1280, 820);
    buildUi();
    // The tree has to be filled before select(), which looks up the matching entry in it. A
    // template without bands opens on the page setup.
    rebuildTree();
    select(m_t.bands.isEmpty() ? -1 : 0, -1);
}

// Builds the widgets first and connects their signals last, so the start values set on the way do
// not reach formChanged() or redraw() before the widgets those need exist.
void DesignerDialog::buildUi() {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    auto* btnAdd = new QPushButton(QStringLiteral("添加对象"), this);
    auto* addMenu = new QMenu(btnAdd);
    for (int i = 0; i < 5; ++i)
        addMenu->addAction(QString::fromUtf8(kObjectCaptions[i]), this, [this, i] { addObject(ObjectType(i)); });
    btnAdd->setMenu(addMenu);
    auto* btnBand = new QPushButton(QStringLiteral("添加栏目"), this);
    auto* bandMenu = new QMenu(btnBand);
    for (int i = 0; i < 7; ++i)
        bandMenu->addAction(QString::fromUtf8(kBandCaptions[i]), this, [this, i] { addBand(BandType(i)); });
    btnBand->setMenu(bandMenu);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    auto* cbZoom = combo(this, {QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // Entry 1 is 100%. The zoom handler is connected further down, so this does not start a
    // drawing.
    cbZoom->setCurrentIndex(1);
    btnClose = new QPushButton(QStringLiteral("退出(Esc)"), this);
    for (QWidget* w : {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnPreview), static_cast<QWidget*>(btnAdd),
                       static_cast<QWidget*>(btnBand), static_cast<QWidget*>(btnDelete), static_cast<QWidget*>(cbZoom)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnClose);
    v->addLayout(bar);

    auto* split = new QSplitter(this);
    tree = new QTreeWidget(split);
    tree->setHeaderHidden(true);
    tree->setMinimumWidth(220);
    m_scroll = new QScrollArea(split);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    // Clicks on the drawing arrive in eventFilter(), as a plain label has no click signal.
    m_view->installEventFilter(this);
    // The scroll area takes ownership of the label. It leaves the label's size alone, which is why
    // redraw() resizes it.
    m_scroll->setWidget(m_view);
    m_stack = new QStackedWidget(split);
    m_stack->setMinimumWidth(330);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    const QStringList families = QFontDatabase::families();
    // Page setup.
    auto* pageW = new QWidget;
    auto* pf = new QFormLayout(pageW);
    pTitle = new QLineEdit;
    pWidth = spin(pageW, 20, 1000);
    // Zero is a value of its own here, paper from a roll, so the lower limit must stay 0, unlike
    // that of the width.
    pHeight = spin(pageW, 0, 3000);
    pHeight->setToolTip(QStringLiteral("0 为卷纸：页面长度随内容"));
    pLandscape = new QCheckBox(QStringLiteral("横向"));
    pLeft = spin(pageW, 0, 100);
    pTop = spin(pageW, 0, 100);
    pRight = spin(pageW, 0, 100);
    pBottom = spin(pageW, 0, 100);
    pFont = combo(pageW, families, true);
    pFontSize = new QDoubleSpinBox;
    pFontSize->setRange(4, 72);
    pf->addRow(QStringLiteral("报表名称"), pTitle);
    pf->addRow(QStringLiteral("纸宽"), pWidth);
    pf->addRow(QStringLiteral("纸高"), pHeight);
    pf->addRow(QString(), pLandscape);
    pf->addRow(QStringLiteral("左边距"), pLeft);
    pf->addRow(QStringLiteral("上边距"), pTop);
    pf->addRow(QStringLiteral("右边距"), pRight);
    pf->addRow(QStringLiteral("下边距"), pBottom);
    pf->addRow(QStringLiteral("字体"), pFont);
    pf->addRow(QStringLiteral("字号"), pFontSize);
    // The order of the addWidget calls fixes the numbers loadForm() switches to: 0 page setup, 1
    // band, 2 object, 3 variables.
    m_stack->addWidget(pageW);

    // Band.
    auto* bandW = new QWidget;
    auto* bf = new QFormLayout(bandW);
    bName = new QLineEdit;
    QStringList bandTypes;
    for (const char* c : kBandCaptions) bandTypes << QString::fromUtf8(c);
    bType = combo(bandW, bandTypes);
    bHeight = spin(bandW, 0, 1000);
    bDataset = combo(bandW, {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDataset2")}, true);
    bRows = new QLineEdit;
    bRows->setPlaceholderText(QStringLiteral("数字或 [变量]，空为按纸张"));
    bFill = new QCheckBox(QStringLiteral("空行补满整页"));
    bStretch = new QCheckBox(QStringLiteral("随内容伸展"));
    bReprint = new QCheckBox(QStringLiteral("每页重复打印"));
    bFirst = new QCheckBox(QStringLiteral("第一页也打印"));
    bf->addRow(QStringLiteral("名称"), bName);
    bf->addRow(QStringLiteral("类型"), bType);
    bf->addRow(QStringLiteral("高度"), bHeight);
    bf->addRow(QStringLiteral("数据集"), bDataset);
    bf->addRow(QStringLiteral("每页行数"), bRows);
    bf->addRow(QString(), bFill);
    bf->addRow(QString(), bStretch);
    bf->addRow(QString(), bReprint);
    bf->addRow(QString(), bFirst);
    m_stack->addWidget(bandW);

    // Object.
    auto* objW = new QWidget;
    auto* of = new QFormLayout(objW);
    oType = new QLabel;
    oName = new QLineEdit;
    oX = spin(objW, -50, 1000);
    oY = spin(objW, -50, 1000);
    oW = spin(objW, 0, 1000);
    oH = spin(objW, 0, 1000);
    auto* geo = new QGridLayout;
    geo->addWidget(new QLabel(QStringLiteral("左")), 0, 0);
    geo->addWidget(oX, 0, 1);
    geo->addWidget(new QLabel(QStringLiteral("上")), 0, 2);
    geo->addWidget(oY, 0, 3);
    geo->addWidget(new QLabel(QStringLiteral("宽")), 1, 0);
    geo->addWidget(oW, 1, 1);
    geo->addWidget(new QLabel(QStringLiteral("高")), 1, 2);
    geo->addWidget(oH, 1, 3);
    oText = new QPlainTextEdit;
    oText->setMaximumHeight(90);
    oText->setToolTip(QStringLiteral("[变量名]、[frxDBDataset1.\"字段\"]、[SUM(<frxDBDataset1.\"字段\">)]、[Page#]、[TotalPages#]、[Line#]"));
    oFormat = combo(objW, {QString(), QStringLiteral("%2.2f"), QStringLiteral("#,##0.00"), QStringLiteral("0.##"),
                           QStringLiteral("%d"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}, true);
    oAlign = combo(objW, {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
    oVAlign = combo(objW, {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
    // The empty first entry stands for the template's font, which redraw() puts in for an object
    // without a family.
    oFont = combo(objW, QStringList{QString()} + families, true);
    oFontSize = new QDoubleSpinBox;
    oFontSize->setRange(0, 72);
    // Shown in place of the lowest value, 0, which redraw() replaces by the template's font size.
    oFontSize->setSpecialValueText(QStringLiteral("默认"));
    oBold = new QCheckBox(QStringLiteral("粗体"));
    oItalic = new QCheckBox(QStringLiteral("斜体"));
    oUnderline = new QCheckBox(QStringLiteral("下划线"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(oBold);
    fontRow->addWidget(oItalic);
    fontRow->addWidget(oUnderline);
    oL = new QCheckBox(QStringLiteral("左"));
    oT = new QCheckBox(QStringLiteral("上"));
    oR = new QCheckBox(QStringLiteral("右"));
    oB = new QCheckBox(QStringLiteral("下"));
    auto* frameRow = new QHBoxLayout;
    for (QCheckBox* c : {oL, oT, oR, oB}) frameRow->addWidget(c);
    oFrameW = new QDoubleSpinBox;
    oFrameW->setRange(0.1, 10);
    oFrameW->setSingleStep(0.25);
    oFrameW->setSuffix(QStringLiteral(" pt"));
    oWrap = new QCheckBox(QStringLiteral("自动换行"));
    oKeepWords = new QCheckBox(QStringLiteral("不拆分词（批号、规格）"));
    oFill = new QLineEdit;
    oFill->setPlaceholderText(QStringLiteral("#RRGGBB，空为无"));
    oSym = combo(objW, {QStringLiteral("code128"), QStringLiteral("ean13"), QStringLiteral("ean8"), QStringLiteral("code39"),
                        QStringLiteral("upca"), QStringLiteral("itf14"), QStringLiteral("qrcode")});
    oShowText = new QCheckBox(QStringLiteral("显示条码文字"));
    of->addRow(QStringLiteral("类型"), oType);
    of->addRow(QStringLiteral("名称"), oName);
    of->addRow(geo);
    of->addRow(QStringLiteral("内容"), oText);
    of->addRow(QStringLiteral("显示格式"), oFormat);
    of->addRow(QStringLiteral("水平对齐"), oAlign);
    of->addRow(QStringLiteral("垂直对齐"), oVAlign);
    of->addRow(QStringLiteral("字体"), oFont);
    of->addRow(QStringLiteral("字号"), oFontSize);
    of->addRow(fontRow);
    of->addRow(QStringLiteral("边框"), frameRow);
    of->addRow(QStringLiteral("线宽"), oFrameW);
    auto* wrapRow = new QHBoxLayout;
    wrapRow->addWidget(oWrap);
    wrapRow->addWidget(oKeepWords);
    wrapRow->addStretch();
    of->addRow(QString(), wrapRow);
    of->addRow(QStringLiteral("底色"), oFill);
    of->addRow(QStringLiteral("条码类型"), oSym);
    of->addRow(QString(), oShowText);
    m_stack->addWidget(objW);

    // Variables.
    auto* varW = new QWidget;
    auto* vl = new QVBoxLayout(varW);
    vTable = new QTableWidget(0, 2, varW);
    vTable->setHorizontalHeaderLabels({QStringLiteral("变量名"), QStringLiteral("设计值")});
    vTable->horizontalHeader()->setStretchLastSection(true);
    auto* vb = new QHBoxLayout;
    auto* vAdd = new QPushButton(QStringLiteral("添加变量"));
    auto* vDel = new QPushButton(QStringLiteral("删除变量"));
    vb->addWidget(vAdd);
    vb->addWidget(vDel);
    vl->addWidget(vTable);
    vl->addLayout(vb);
    m_stack->addWidget(varW);

    // Signals.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        // rebuildTree() and select() move the current entry themselves with m_loading set; without
        // this test select() would be entered again from within. The entry is null when the tree
        // is emptied.
        if (m_loading || !it) return;
        select(it->data(0, Qt::UserRole).toInt(), it->data(0, Qt::UserRole + 1).toInt());
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        // The preview runs on a report of its own, filled with the edited template and the data
        // sets of the real one, so unsaved changes can be looked at while m_report keeps its
        // template.
        Report r;
        r.setTemplate(m_t);
        for (const QString& n : m_report->datasetNames()) r.setDataset(n, m_report->dataset(n));
        r.showPreview(this);
    });
    connect(btnDelete, &QPushButton::clicked, this, &DesignerDialog::deleteSelected);
    connect(btnClose, &QPushButton::clicked, this, &DesignerDialog::reject);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this, cbZoom](int) {
        // m_zoom is screen pixels per millimetre: at 100% it is 96 / 25.4, about 3.78, and at 150%
        // about 5.67. chopped(1) takes off the percent sign.
        m_zoom = 96.0 / 25.4 * cbZoom->currentText().chopped(1).toDouble() / 100.0;
        redraw();
    });
    auto changed = [this] { formChanged(); };
    // textEdited comes from typing only, not from setText. The signals connected below also fire
    // when code sets a value, and for those m_loading is what keeps loadForm() from writing back.
    for (QLineEdit* e : {pTitle, bName, bRows, oName, oFill}) connect(e, &QLineEdit::textEdited, this, changed);
    for (QDoubleSpinBox* s : {pWidth, pHeight, pLeft, pTop, pRight, pBottom, pFontSize, bHeight, oX, oY, oW, oH, oFontSize, oFrameW})
        connect(s, &QDoubleSpinBox::valueChanged, this, changed);
    for (QCheckBox* c : {pLandscape, bFill, bStretch, bReprint, bFirst, oBold, oItalic, oUnderline, oWrap, oKeepWords, oShowText, oL, oT, oR, oB})
        connect(c, &QCheckBox::toggled, this, changed);
    for (QComboBox* c : {bType, oAlign, oVAlign, oSym}) connect(c, &QComboBox::currentIndexChanged, this, changed);
    for (QComboBox* c : {pFont, bDataset, oFormat, oFont}) connect(c, &QComboBox::currentTextChanged, this, changed);
    connect(oText, &QPlainTextEdit::textChanged, this, changed);
    connect(vTable, &QTableWidget::itemChanged, this, changed);
    connect(vAdd, &QPushButton::clicked, this, [this] {
        // The list is changed directly and loadForm() then shows it. The tree needs no rebuilding,
        // as it has one entry for the variables together.
        m_t.variables.append({uniqueName(QStringLiteral("var")), QString()});
        markModified();
        loadForm();
    });
    connect(vDel, &QPushButton::clicked, this, [this] {
        // The row serves as index into the variables. This holds because loadForm() fills one row
        // for each variable and formChanged() keeps rows with a blank name.
        const int r = vTable->currentRow();
        if (r < 0 || r >= m_t.variables.size()) return;
        m_t.variables.removeAt(r);
        markModified();
        loadForm();
    });
}

// Null for the page setup (-1), the variables (-2) and an index past the end, so callers test the
// pointer instead of the index. It points into m_t.bands and must not be kept across an insert or
// removal there.
Band* DesignerDialog::band() { return m_band >= 0 && m_band < m_t.bands.size() ? &m_t.bands[m_band] : nullptr; }

// Null as well when a band is selected without an object. An object's band is found by band() too,
// so code that tells the two apart has to ask object() first.
Object* DesignerDialog::object() {
    Band* b = band();
    return b && m_object >= 0 && m_object < b->objects.size() ? &b->objects[m_object] : nullptr;
}

// Bands, objects and variables share one set of names, compared without regard to case. The lowest
// free number is taken: with Memo1 and memo3 in use, the prefix Memo gives Memo2.
QString DesignerDialog::uniqueName(const QString& prefix) const {
    QSet<QString> used;
    for (const Band& b : m_t.bands) {
        used.insert(b.name.toLower());
        for (const Object& o : b.objects) used.insert(o.name.toLower());
    }
    for (const auto& v : m_t.variables) used.insert(v.first.toLower());
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!used.contains(n.toLower())) return n;
    }
}

// Each entry carries its band index in UserRole and its object index in UserRole + 1, with the
// same -1 and -2 as m_band and m_object. The selection handler and select() depend on these
// numbers, so the tree must be rebuilt when bands or objects are added or removed.
void DesignerDialog::rebuildTree() {
    m_loading = true;
    tree->clear();
    auto* page = new QTreeWidgetItem(tree, {QStringLiteral("页面设置")});
    page->setData(0, Qt::UserRole, -1);
    page->setData(0, Qt::UserRole + 1, -1);
    auto* vars = new QTreeWidgetItem(tree, {QStringLiteral("变量")});
    vars->setData(0, Qt::UserRole, -2);
    vars->setData(0, Qt::UserRole + 1, -1);
    // Starting value if no band or object below matches the selection, so the tree ends up with a
    // current entry in every case.
    QTreeWidgetItem* current = m_band == -2 ? vars : page;
    for (int i = 0; i < m_t.bands.size(); ++i) {
        const Band& b = m_t.bands[i];
        QString cap = QStringLiteral("%1：%2").arg(QString::fromUtf8(kBandCaptions[int(b.type)]), b.name);
        if (b.type == BandType::MasterData) cap += QStringLiteral(" (%1)").arg(b.dataset);
        auto* bi = new QTreeWidgetItem(tree, {cap});
        bi->setData(0, Qt::UserRole, i);
        bi->setData(0, Qt::UserRole + 1, -1);
        if (i == m_band && m_object < 0) current = bi;
        for (int j = 0; j < b.objects.size(); ++j) {
            const Object& o = b.objects[j];
            // Line breaks become blanks and the text is cut at 24 characters to keep the entry on
            // one short line.
            QString t = o.text.left(24).replace(QLatin1Char('\n'), QLatin1Char(' '));
            auto* oi = new QTreeWidgetItem(bi, {QStringLiteral("%1 %2%3").arg(QString::fromUtf8(kObjectCaptions[int(o.type)]), o.name,
                                                                             t.isEmpty() ? QString() : QStringLiteral("：") + t)});
            oi->setData(0, Qt::UserRole, i);
            oi->setData(0, Qt::UserRole + 1, j);
            if (i == m_band && j == m_object) current = oi;
        }
    }
    tree->expandAll();
    tree->setCurrentItem(current);
    m_loading = false;
}

// The one way to change the selection together with what is shown. It does not rebuild the tree,
// so callers that changed the template's structure run rebuildTree() before it.
void DesignerDialog::select(int b, int o) {
    m_band = b;
    m_object = o;
    // An index that no longer fits falls back to the page setup. An `o` of -1 passes, since a band
    // may be selected by itself.
    if (b >= 0 && (b >= m_t.bands.size() || o >= m_t.bands[b].objects.size())) {
        m_band = -1;
        m_object = -1;
    }
    // Keep the tree in step without rebuilding it.
    m_loading = true;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == m_band && (*it)->data(0, Qt::UserRole + 1).toInt() == m_object) {
            // m_loading is set around this, so moving the current entry does not call select()
            // again.
            tree->setCurrentItem(*it);
            break;
        }
    m_loading = false;
    loadForm();
    redraw();
}

// Shows the selected part in its form. Setting a widget raises its change signal, and
// formChanged() reads the whole form; without m_loading the first setValue would write fields
// still holding the previous selection into the new one.
void DesignerDialog::loadForm() {
    m_loading = true;
    if (m_band == -1) {
        m_stack->setCurrentIndex(0);
        pTitle->setText(m_t.title);
        pWidth->setValue(m_t.page.width);
        pHeight->setValue(m_t.page.height);
        pLandscape->setChecked(m_t.page.landscape);
        pLeft->setValue(m_t.page.left);
        pTop->setValue(m_t.page.top);
        pRight->setValue(m_t.page.right);
        pBottom->setValue(m_t.page.bottom);
        pFont->setCurrentText(m_t.font.family);
        pFontSize->setValue(m_t.font.size);
    } else if (m_band == -2) {
        m_stack->setCurrentIndex(3);
        vTable->setRowCount(m_t.variables.size());
        for (int i = 0; i < m_t.variables.size(); ++i) {
            vTable->setItem(i, 0, new QTableWidgetItem(m_t.variables[i].first));
            vTable->setItem(i, 1, new QTableWidgetItem(m_t.variables[i].second));
        }
    } else if (Object* o = object()) {
        m_stack->setCurrentIndex(2);
        oType->setText(QString::fromUtf8(kObjectCaptions[int(o->type)]));
        oName->setText(o->name);
        oX->setValue(o->x);
        oY->setValue(o->y);
        oW->setValue(o->w);
        oH->setValue(o->h);
        oText->setPlainText(o->text);
        oFormat->setCurrentText(o->format);
        oAlign->setCurrentIndex(alignIndex(o->hAlign));
        oVAlign->setCurrentIndex(alignIndex(o->vAlign));
        oFont->setCurrentText(o->font.family);
        oFontSize->setValue(o->font.size);
        oBold->setChecked(o->font.bold);
        oItalic->setChecked(o->font.italic);
        oUnderline->setChecked(o->font.underline);
        // The frame is a set of letters whose order does not matter here; formChanged() writes
        // them back as l, t, r, b, so top and bottom together become "tb".
        oL->setChecked(o->frame.contains(QLatin1Char('l')));
        oT->setChecked(o->frame.contains(QLatin1Char('t')));
        oR->setChecked(o->frame.contains(QLatin1Char('r')));
        oB->setChecked(o->frame.contains(QLatin1Char('b')));
        oFrameW->setValue(o->frameWidth);
        oWrap->setChecked(o->wrap);
        oKeepWords->setChecked(o->keepWords);
        oFill->setText(o->fill);
        oSym->setCurrentText(o->symbology);
        oShowText->setChecked(o->showText);
        // The text settings are open for text objects and the symbology for barcodes; the rest of
        // the form serves every type.
        const bool isText = o->type == ObjectType::Text, isCode = o->type == ObjectType::Barcode;
        for (QWidget* w : {static_cast<QWidget*>(oFormat), static_cast<QWidget*>(oWrap), static_cast<QWidget*>(oKeepWords)})
            w->setEnabled(isText);
        for (QWidget* w : {static_cast<QWidget*>(oSym), static_cast<QWidget*>(oShowText)}) w->setEnabled(isCode);
    } else if (Band* b = band()) {
        m_stack->setCurrentIndex(1);
        bName->setText(b->name);
        bType->setCurrentIndex(int(b->type));
        bHeight->setValue(b->height);
        bDataset->setCurrentText(b->dataset);
        bRows->setText(b->rowsPerPage);
        bFill->setChecked(b->fillPage);
        bStretch->setChecked(b->stretch);
        bReprint->setChecked(b->reprint);
        bFirst->setChecked(b->printOnFirstPage);
        // The data set, the rows per page and the filling up of empty rows can be edited for a
        // master data band only.
        const bool data = b->type == BandType::MasterData;
        for (QWidget* w : {static_cast<QWidget*>(bDataset), static_cast<QWidget*>(bRows), static_cast<QWidget*>(bFill)}) w->setEnabled(data);
    }
    m_loading = false;
}

// Copies the whole form, not just the changed field, into the selected part of m_t, then marks the
// template modified, renews the tree caption and redraws. It runs on each change, so the drawing
// follows the typing.
void DesignerDialog::formChanged() {
    if (m_loading) return;
    if (m_band == -1) {
        m_t.title = pTitle->text();
        m_t.page.width = pWidth->value();
        m_t.page.height = pHeight->value();
        m_t.page.landscape = pLandscape->isChecked();
        m_t.page.left = pLeft->value();
        m_t.page.top = pTop->value();
        m_t.page.right = pRight->value();
        m_t.page.bottom = pBottom->value();
        m_t.font.family = pFont->currentText();
        m_t.font.size = pFontSize->value();
    } else if (m_band == -2) {
        QVector<QPair<QString, QString>> vars;
        for (int i = 0; i < vTable->rowCount(); ++i) {
            // A cell that was never given an item is null and counts as empty. Names are trimmed,
            // while values keep their blanks.
            const QString n = vTable->item(i, 0) ? vTable->item(i, 0)->text().trimmed() : QString();
            const QString v = vTable->item(i, 1) ? vTable->item(i, 1)->text() : QString();
            // Rows with a blank name are kept too, or the table rows and m_t.variables would no
            // longer match by index.
            vars.append({n, v});
        }
        m_t.variables = vars;
    } else if (Object* o = object()) {
        o->name = oName->text();
        o->x = oX->value();
        o->y = oY->value();
        o->w = oW->value();
        o->h = oH->value();
        o->text = oText->toPlainText();
        o->format = oFormat->currentText();
        o->hAlign = alignCode(oAlign->currentIndex(), false);
        o->vAlign = alignCode(oVAlign->currentIndex(), true);
        o->font.family = oFont->currentText();
        o->font.size = oFontSize->value();
        o->font.bold = oBold->isChecked();
        o->font.italic = oItalic->isChecked();
        o->font.underline = oUnderline->isChecked();
        QString frame;
        if (oL->isChecked()) frame += QLatin1Char('l');
        if (oT->isChecked()) frame += QLatin1Char('t');
        if (oR->isChecked()) frame += QLatin1Char('r');
        if (oB->isChecked()) frame += QLatin1Char('b');
        o->frame = frame;
        o->frameWidth = oFrameW->value();
        o->wrap = oWrap->isChecked();
        o->keepWords = oKeepWords->isChecked();
        o->fill = oFill->text().trimmed();
        o->symbology = oSym->currentText();
        o->showText = oShowText->isChecked();
    } else if (Band* b = band()) {
        b->name = bName->text();
        // The box lists the captions in enum order, so its index is the type.
        b->type = BandType(bType->currentIndex());
        b->height = bHeight->value();
        b->dataset = bDataset->currentText();
        b->rowsPerPage = bRows->text().trimmed();
        b->fillPage = bFill->isChecked();
        b->stretch = bStretch->isChecked();
        b->reprint = bReprint->isChecked();
        b->printOnFirstPage = bFirst->isChecked();
    }
    markModified();
    // Captions in the tree follow names and texts.
    if (QTreeWidgetItem* it = tree->currentItem(); it && m_band >= 0) {
        m_loading = true;
        if (Object* o = object()) {
            QString t = o->text.left(24).replace(QLatin1Char('\n'), QLatin1Char(' '));
            it->setText(0, QStringLiteral("%1 %2%3").arg(QString::fromUtf8(kObjectCaptions[int(o->type)]), o->name,
                                                         t.isEmpty() ? QString() : QStringLiteral("：") + t));
        } else if (Band* b = band()) {
            QString cap = QStringLiteral("%1：%2").arg(QString::fromUtf8(kBandCaptions[int(b->type)]), b->name);
            if (b->type == BandType::MasterData) cap += QStringLiteral(" (%1)").arg(b->dataset);
            it->setText(0, cap);
        }
        m_loading = false;
    }
    redraw();
}

// Sets the flag that makes reject() ask before closing; save() clears it once the template is
// stored.
void DesignerDialog::markModified() {
    m_modified = true;
    btnSave->setEnabled(true);
}

void DesignerDialog::setObjectText(const QString& text) {
    if (!object()) return;
    oText->setPlainText(text);  // runs formChanged
}

void DesignerDialog::setObjectGeometry(double x, double y, double w, double h) {
    if (!object()) return;
    // The first three values are set with the signals ignored, so a half-moved object is neither
    // stored nor drawn.
    m_loading = true;
    oX->setValue(x);
    oY->setValue(y);
    oW->setValue(w);
    m_loading = false;
    oH->setValue(h);
    // Needed when the height stays the same: going from 40 x 5 to 50 x 5 raises no signal from oH,
    // and the new width would not reach m_t.
    formChanged();
}

// Adds to the selected band, or to the first one when the page setup or the variables are
// selected. The answer is the object's index in its band, or -1 when the template has no bands.
int DesignerDialog::addObject(ObjectType type) {
    if (!band()) {
        if (m_t.bands.isEmpty()) return -1;
        m_band = 0;
    }
    Band* b = band();
    Object o;
    o.type = type;
    static const char* const prefixes[] = {"Memo", "Line", "Rect", "Picture", "Barcode"};
    o.name = uniqueName(QLatin1String(prefixes[int(type)]));
    o.x = 0;
    o.y = 0;
    switch (type) {
    // The height follows the band within 3 to 5 mm: a band of 4 gives 4, one of 10 gives 5, one of
    // 1 gives 3.
    case ObjectType::Text: o.text = QStringLiteral("文本"); o.h = std::min(5.0, std::max(3.0, b->height)); break;
    // Zero height makes the line horizontal; redraw() gives it a larger area for clicking.
    case ObjectType::Line: o.w = 40; o.h = 0; break;
    case ObjectType::Rect: o.w = 40; o.h = std::max(3.0, b->height); break;
    case ObjectType::Picture: o.w = 20; o.h = 20; break;
    // The sample holds no bracket, so redraw() draws it as a barcode and not as a text in its
    // place.
    case ObjectType::Barcode: o.w = 40; o.h = 12; o.text = QStringLiteral("6901234567892"); break;
    }
    b->objects.append(o);
    const int idx = b->objects.size() - 1;
    markModified();
    // Set before rebuildTree(), which makes the entry matching m_band and m_object the current
    // one. select() then fills the form and draws.
    m_object = idx;
    rebuildTree();
    select(m_band, idx);
    return idx;
}

int DesignerDialog::addBand(BandType type) {
    Band b;
    b.type = type;
    b.name = uniqueName(bandTypeName(type));
    b.height = type == BandType::MasterData ? 6 : 10;
    if (type == BandType::MasterData) b.dataset = QStringLiteral("frxDBDataset1");
    // Insert after the selected band (or at the end).
    const int at = m_band >= 0 ? m_band + 1 : m_t.bands.size();
    m_t.bands.insert(at, b);
    markModified();
    m_band = at;
    m_object = -1;
    rebuildTree();
    select(at, -1);
    return at;
}

// An object goes without a question, a band only after one because its objects go with it. With
// the page setup or the variables selected nothing happens.
void DesignerDialog::deleteSelected() {
    if (Object* o = object()) {
        Q_UNUSED(o);
        m_t.bands[m_band].objects.removeAt(m_object);
        m_object = -1;
    } else if (band()) {
        if (!ui::Ask(QStringLiteral("确定要删除栏目“%1”及其中的所有对象吗？").arg(m_t.bands[m_band].name))) return;
        m_t.bands.removeAt(m_band);
        // The following band moves into the freed index and becomes selected. After the last of
        // five, index 4, is removed, min(4, 3) selects the new last one; with no bands left it is
        // the page setup.
        m_band = m_t.bands.isEmpty() ? -1 : std::min<int>(m_band, m_t.bands.size() - 1);
    } else {
        return;
    }
    markModified();
    rebuildTree();
    select(m_band, m_object);
}

// False when there is no file name or writing fails, each after a message; m_modified then stays
// set and reject() keeps the dialog open.
bool DesignerDialog::save() {
    QString file = m_report->fileName();
    if (file.isEmpty()) {
        ui::Warn(QStringLiteral("报表模板没有文件名，无法保存！"));
        return false;
    }
    try {
        m_t.save(file);
    } catch (const Error& e) {
        ui::Warn(e.message());
        return false;
    }
    // Reached only after the file was written, so a failed save leaves the report's template as it
    // was.
    m_report->setTemplate(m_t);
    m_report->setFileName(file);
    m_modified = false;
    return true;
}

// The close button, Esc and the window's close box all end here. Cancel, or a yes whose save
// fails, keeps the dialog open; a no closes it without passing m_t to the report.
void DesignerDialog::reject() {
    if (m_modified) {
        const int a = ui::AskCancel(QStringLiteral("报表模板已修改，是否保存？"));
        if (a == ui::IDCANCEL) return;
        if (a == ui::IDYES && !save()) return;
    }
    QDialog::reject();
}

// Lays the page out in millimetres and notes in m_hits which area belongs to which part, renders
// it to an image, and then paints margins and selection over it in pixels.
void DesignerDialog::redraw() {
    // The design view: each band under a caption strip, objects with their
    // expressions as written.
    Page pg;
    const PageSetup& ps = m_t.page;
    const double pw = ps.pageWidth();
    // `y` runs down the page. With a top margin of 10 and a first band of 20, the caption takes 10
    // to 13.5, the band 13.5 to 33.5, and the next caption starts at 33.5.
    double y = ps.top;
    m_hits.clear();
    for (int i = 0; i < m_t.bands.size(); ++i) {
        const Band& b = m_t.bands[i];
        Item cap;
        cap.kind = ObjectType::Text;
        cap.rect = QRectF(0, y, pw, kCaptionH);
        cap.text = QStringLiteral("%1：%2").arg(QString::fromUtf8(kBandCaptions[int(b.type)]), b.name) +
                   (b.type == BandType::MasterData ? QStringLiteral("  数据集 %1").arg(b.dataset) : QString());
        cap.font = FontSpec{m_t.font.family, 6.5};
        cap.color = QColor(70, 70, 90);
        // A selected band shows by its strip's colour; the red frame further down is for objects.
        // The strip is coloured for the band of a selected object as well.
        cap.fill = i == m_band ? QColor(255, 226, 160) : QColor(226, 230, 240);
        cap.hAlign = QStringLiteral("left");
        cap.vAlign = QStringLiteral("center");
        pg.items.append(cap);
        y += kCaptionH;
        Item area;
        area.kind = ObjectType::Rect;
        area.rect = QRectF(ps.left, y, pw - ps.left - ps.right, b.height);
        area.color = QColor(200, 200, 215);
        area.frameWidth = 0.3;
        pg.items.append(area);
        for (int j = 0; j < b.objects.size(); ++j) {
            const Object& o = b.objects[j];
            Item it = objectItem(o);
            it.rect = QRectF(ps.left + o.x, y + o.y, o.w, o.h);
            it.text = o.text;
            it.font = o.font;
            // An object without its own family or size is drawn with the template's. The fallback
            // is made on the drawn item, so the object itself stays unset.
            if (it.font.family.isEmpty()) it.font.family = m_t.font.family;
            if (it.font.size <= 0) it.font.size = m_t.font.size;
            if (o.type == ObjectType::Barcode && o.text.contains(QLatin1Char('['))) {
                it.kind = ObjectType::Text;  // data known only when printed
                it.text = QStringLiteral("条码 ") + o.text;
                it.frame = QStringLiteral("ltrb");
                it.hAlign = QStringLiteral("center");
            }
            if (o.type == ObjectType::Picture && !o.text.isEmpty()) it.text = os::programPath(o.text);
            pg.items.append(it);
            m_hits.append({QRectF(ps.left + o.x, y + o.y, std::max(o.w, 1.0), std::max(o.h, 1.0)), {i, j}});
        }
        // Added after the band's objects because eventFilter() takes the first area that contains
        // the point; placed before them it would catch their clicks. `y` is already below the
        // strip, so the strip's height is taken off again.
        m_hits.append({QRectF(0, y - kCaptionH, pw, kCaptionH + b.height), {i, -1}});
        y += b.height;
    }
    // The strips take room the printed page does not have, so the drawing may grow beyond the page
    // height: five bands add 17.5 mm. Roll paper has no fixed height and gets at least 40 mm.
    pg.size = QSizeF(pw, std::max(y + ps.bottom, ps.roll() ? 40.0 : ps.pageHeight()));
    // Back from pixels per millimetre to dots per inch, times the screen's scaling: 100% on a
    // screen with factor 2 gives 192.
    const double dpi = m_zoom * 25.4 * devicePixelRatioF();
    m_image = renderPageImage(pg, dpi);
    // Margins and the selection.
    QPainter p(&m_image);
    // Image pixels per millimetre, for the guides painted below in the image's own pixels.
    const double k = dpi / 25.4;
    p.setPen(QPen(QColor(160, 160, 255), 1, Qt::DotLine));
    p.drawLine(QPointF(ps.left * k, 0), QPointF(ps.left * k, m_image.height()));
    p.drawLine(QPointF((pw - ps.right) * k, 0), QPointF((pw - ps.right) * k, m_image.height()));
    // The dashed line marks where the sheet would end, measured without regard to the strips. A
    // roll has no such end.
    if (!ps.roll()) {
        p.setPen(QPen(QColor(255, 120, 120), 1, Qt::DashLine));
        p.drawLine(QPointF(0, ps.pageHeight() * k), QPointF(pw * k, ps.pageHeight() * k));
    }
    for (const auto& h : m_hits)
        if (h.second.first == m_band && h.second.second == m_object && m_object >= 0) {
            p.setPen(QPen(Qt::red, 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            const QRectF r = h.first;
            p.drawRect(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
        }
    // Painting on the image has to be finished before the pixmap is made from it.
    p.end();
    QPixmap pm = QPixmap::fromImage(m_image);
    // Makes the label's size count in screen units without the scaling factor, which is what
    // eventFilter() relies on when it divides by m_zoom.
    pm.setDevicePixelRatio(devicePixelRatioF());
    m_view->setPixmap(pm);
    m_view->resize(pm.deviceIndependentSize().toSize());
}

bool DesignerDialog::eventFilter(QObject* o, QEvent* e) {
    if (o == m_view && e->type() == QEvent::MouseButtonPress) {
        // Turns the click into page millimetres, the unit of m_hits: at 100%, 378 pixels across is
        // about 100 mm.
        const QPointF pos = static_cast<QMouseEvent*>(e)->position() / m_zoom;
        for (const auto& h : m_hits)
            if (h.first.contains(pos)) {
                // select() ends in redraw(), which clears and refills m_hits, so the loop must not
                // go on and `h` must not be used after this call.
                select(h.second.first, h.second.second);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

// Runs the designer on this report and waits until it is closed. The result is what showModal()
// returns; changes come back into the report through the dialog's save().
int Report::design(QWidget* parent) {
    DesignerDialog dlg(this, parent);
    return ui::showModal(&dlg);
}

}  // namespace report

#include "moc_reportdesigner.cpp"
