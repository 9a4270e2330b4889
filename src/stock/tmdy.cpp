/*
 * Keeps a print queue of goods with a label count each, and prints or designs the labels from it.
 * Two views share the window: the queue, and a goods list that is shown while goods are being
 * looked for. A double click in the goods list puts its code into tCode, and btnAddClick queues
 * the code there with the count in tSl. Changes go through the stock services and the queue view
 * is opened again afterwards, so the grid shows what is stored. A small modal dialog edits the
 * count of one queued row.
 */
#include "stock/tmdy.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/documents/printvars.h"
#include "services/stock/labels.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

TF_Tmdy* F_Tmdy = nullptr;
TF_Tmdy_Modi* F_Tmdy_Modi = nullptr;
REGISTER_FORM(TF_Tmdy, F_Tmdy);

namespace {
using Kind = forms::QueryFormBase::Kind;
}

TF_Tmdy::TF_Tmdy(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Tmdy"), QStringLiteral("条码打印"), QSize(820, 580)) {
    addToolbar({{"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDele", QStringLiteral("删除"), &btnDele, [this] { btnDeleClick(); }},
                {"btnPrin", QStringLiteral("打印"), &btnPrin, [this] { btnPrinClick(); }},
                {"btnDesign", QStringLiteral("条码设置"), &btnDesign, [this] { btnDesignClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    auto* row = new QHBoxLayout;
    tCode = makeSearchField(QStringLiteral("tCode"), 32, [this] {
        showGoods(true);
        goods->open();
    });
    tCode->setPlaceholderText(QStringLiteral("回车键开始查询"));
    btnDrop = forms::MakeButton(this, QStringLiteral("btnDrop"), QStringLiteral("…"), 32);
    btnDrop->setFixedWidth(32);
    tSl = forms::MakeNumberEdit(this, QStringLiteral("tSl"), 0, 999);
    tSl->setCaption(QStringLiteral("打印数量"));
    tSl->setFixedWidth(60);
    row->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    row->addWidget(tCode, 1);
    row->addWidget(btnDrop);
    row->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    row->addWidget(tSl);
    row->addWidget(makeTool({"btnAdd", QStringLiteral("增加(F4)"), &btnAdd, [this] { btnAddClick(); }}));
    rootLayout()->addLayout(row);

    goods = addView(rootLayout(), this, QStringLiteral("cxGridGoods"),
                    {{"g_sn", QStringLiteral("商品编号"), 90},
                     {"g_name", QStringLiteral("商品名称"), 220},
                     {"g_sptm", QStringLiteral("商品条码"), 130},
                     {"g_sj", QStringLiteral("零售价"), 80, Kind::Price}},
                    QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    // The source takes the text from tCode when it is called, not when it is set here, so each
    // search has to follow the change of the text.
    goods->setSource([this] {
        const stock::Statement s = stock::LabelGoodsStatement(tCode->text());
        return forms::QuerySource{s.sql, s.params};
    });
    queue = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                    {{"g_sn", QStringLiteral("商品编号"), 90},
                     {"g_name", QStringLiteral("商品名称"), 220},
                     {"g_sptm", QStringLiteral("商品条码"), 130},
                     {"g_sj", QStringLiteral("零售价"), 80, Kind::Price},
                     {"tm_sl", QStringLiteral("数量"), 70, Kind::Qty, true}},
                    QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    queue->setSource([] {
        const stock::Statement s = stock::LabelQueueStatement();
        return forms::QuerySource{s.sql, s.params};
    });
    setCurrentView(queue);
    goods->grid()->hide();

    connect(tCode, &QLineEdit::textEdited, this, [this] {
        showGoods(true);
        goods->open();
    });
    // The button acts on a blank field alone, to list goods without typing. Typed text has already
    // opened the list through textEdited.
    connect(btnDrop, &QPushButton::clicked, this, [this] {
        if (!tCode->text().trimmed().isEmpty()) return;
        showGoods(true);
        goods->open();
    });
    // setText does not emit textEdited, so filling in the chosen code does not open the list again
    // just as it is being hidden. The focus then goes to the count, the next thing to enter.
    connect(goods->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) {
        tCode->setText(goods->value(QStringLiteral("g_sn")));
        showGoods(false);
        tSl->setFocus();
        tSl->selectAll();
    });
    connect(queue->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    // The focus goes to the grid's inner view, not to the grid itself, so the filter is set on the
    // view; eventFilter compares with the same object.
    queue->grid()->view()->installEventFilter(this);
    tSl->installEventFilter(this);
}

bool TF_Tmdy::eventFilter(QObject* o, QEvent* e) {
    // Entering the queue or the count hides the goods list.
    if (e->type() == QEvent::FocusIn && (o == tSl || o == queue->grid()->view())) showGoods(false);
    // The event is passed on after the list is hidden, so the focus change itself goes through as
    // usual.
    return forms::QueryFormBase::eventFilter(o, e);
}

void TF_Tmdy::showGoods(bool on) { goods->grid()->setVisible(on); }

// Each activation starts with an empty search, a count of 1 and a freshly read queue. Clearing
// tCode from code emits no textEdited, so the goods list stays shut.
void TF_Tmdy::onActivate() {
    tCode->clear();
    tSl->setValue(1);
    showGoods(false);
    queue->open();
}

// F2 and F3 also reset their field: a search text or a count typed before is lost, and the count
// goes back to 1.
void TF_Tmdy::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F4:
        btnAddClick();
        return;
    case Qt::Key_F3:
        tSl->setValue(1);
        tSl->setFocus();
        return;
    case Qt::Key_F2:
        tCode->clear();
        tCode->setFocus();
        return;
    default:
        forms::QueryFormBase::keyPressEvent(e);
    }
}

// Queues in two steps. The first call passes false, so goods already in the queue come back as
// Exists and nothing is added without asking; on yes the call is repeated with true. With 3 labels
// queued and 2 entered, yes asks the service to add the 2 to the 3. On no, or after a message, the
// method returns before tCode is cleared, so the entry can be corrected.
void TF_Tmdy::btnAddClick() {
    showGoods(false);
    const QString code = tCode->text().trimmed();
    if (!ui::ReadNumberEdits({tSl})) return;
    const int count = qRound(tSl->value());
    stock::LabelAdd r = stock::QueueLabels(code, count, false);
    if (r == stock::LabelAdd::NoCode) {
        ui::Info(QStringLiteral("请输入商品编号！"));
        tCode->setFocus();
        return;
    }
    if (r == stock::LabelAdd::NoGoods) {
        ui::Info(QStringLiteral("系统中没有所查询的商品，请核对后输入！"));
        tCode->setFocus();
        return;
    }
    if (r == stock::LabelAdd::Exists) {
        if (!ui::Ask(QStringLiteral("商品编号已经存在，是否累加条码数量？"))) return;
        stock::QueueLabels(code, count, true);
    }
    queue->open();
    tCode->clear();
    tCode->setFocus();
}

// The code is read before the dialog opens and handed to open() afterwards, so that the view can
// return to the edited row.
void TF_Tmdy::btnModiClick() {
    if (!queue->hasRows()) return;
    const QString code = queue->value(QStringLiteral("g_sn"));
    if (TF_Tmdy_Modi::Edit(this, code, queue->query()->field(QStringLiteral("tm_sl")).asInteger()))
        queue->open(QStringLiteral("g_sn"), code);
}

void TF_Tmdy::btnDeleClick() {
    if (!queue->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除选中的商品条码吗？"))) return;
    stock::RemoveQueuedLabels(queue->value(QStringLiteral("g_sn")));
    queue->open();
    tCode->clear();
    tCode->setFocus();
}

// The report gets the address of a local query, so the query has to stay open until showPreview
// returns. The dataset name must be the one the template uses for its fields.
void TF_Tmdy::btnPrinClick() {
    if (!queue->hasRows()) return;
    const stock::Statement s = stock::PrepareLabelPrint();
    db::Query labels(MainDb());
    labels.open(s.sql, s.params);
    report::Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("txm.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &labels);
    r.showPreview(this);
}

// No queued row is required here, so the layout can be edited with an empty queue. File and
// dataset name are those of btnPrinClick; change them in both places or the printed labels no
// longer find their data.
void TF_Tmdy::btnDesignClick() {
    report::Report r;
    r.loadOrNew(ReportTemplatePath(QStringLiteral("txm.fr3")), QStringLiteral("商品条码标签"));
    const stock::Statement s = stock::PrepareLabelPrint();
    db::Query labels(MainDb());
    labels.open(s.sql, s.params);
    r.setDataset(QStringLiteral("frxDBDataset1"), &labels);
    r.design(this);
}

// ------------------------------------------------------------------ count

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    resize(340, 180);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this));
    auto* form = new QFormLayout;
    gsn = new QLabel(this);
    tSl = forms::MakeNumberEdit(this, QStringLiteral("tSl"), 0, 9999);
    tSl->setMinimum(-999);  // a count not above 0 is the service's to refuse
    tSl->setCaption(QStringLiteral("条码数量"));
    form->addRow(QStringLiteral("商品编号："), gsn);
    form->addRow(QStringLiteral("条码数量："), tSl);
    v->addLayout(form);
    forms::AddDialogButtons(this, v, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Tmdy_Modi::btnSaveClick);
}

// The dialog is kept in F_Tmdy_Modi and used again, so both fields are filled before each showing.
// The gsn label is more than a caption: btnSaveClick reads the goods code back from it.
bool TF_Tmdy_Modi::Edit(QWidget* parent, const QString& goods, int count) {
    Q_UNUSED(parent);
    TF_Tmdy_Modi* d = ui::ensureForm(F_Tmdy_Modi);
    d->gsn->setText(goods);
    d->tSl->setValue(count);
    return ui::showModal(d) == QDialog::Accepted;
}

// A refused count leaves the dialog open for correction. accept() is reached after the service
// took the count, and this is what makes Edit return true and the queue reload.
void TF_Tmdy_Modi::btnSaveClick() {
    if (!ui::ReadNumberEdits({tSl})) return;
    const QString refusal = stock::SetLabelCount(gsn->text(), qRound(tSl->value()));
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    accept();
}

#include "moc_tmdy.cpp"
