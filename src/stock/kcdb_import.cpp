#include "stock/kcdb_import.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"
#include "services/stocktools/transferimport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TF_Kcdb_Import* F_Kcdb_Import = nullptr;
REGISTER_FORM(TF_Kcdb_Import, F_Kcdb_Import);

using namespace imports;

namespace {

const QString kStagedSql = QStringLiteral(
    "select s.id, s.ts_dzl, s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, s.ts_sl, s.ts_note "
    "from jxc_tempspxf s left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? order by s.id");

}  // namespace

TF_Kcdb_Import::TF_Kcdb_Import(QWidget* parent)
    : forms::ImportWizardBase(parent, QStringLiteral("TF_Kcdb_Import"), QStringLiteral("库存调拨单导入"), QSize(720, 520)) {
    auto* intro = new QWidget(this);
    auto* iv = new QVBoxLayout(intro);
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), intro));
    first->addWidget(templateLink(stock::TransferImportLayout().templateFile));
    first->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), intro));
    first->addStretch();
    iv->addLayout(first);
    auto* must = new QLabel(QStringLiteral("2、模板中标题为红色的列,要求必须输入！只能导入调出仓库中有库存的商品。"), intro);
    must->setWordWrap(true);
    iv->addWidget(must);
    iv->addStretch();
    btnOpen = forms::MakeButton(this, QStringLiteral("btnOpen"), QStringLiteral("打开文件(F2)"));
    btnNext = forms::MakeButton(this, QStringLiteral("btnNext"), QStringLiteral("下一步(&N)"));
    auto* cancel1 = forms::MakeButton(this, QStringLiteral("btnCancel1"), QStringLiteral("取消(Esc)"));
    addPanel(QStringLiteral("pnlIntro"), QStringLiteral("第一步：准备导入数据"), intro, {btnOpen, btnNext, cancel1});

    auto* body = new QWidget(this);
    auto* bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->addLayout(markLegend(body));
    QTableWidget* grid =
        makeStagingGrid({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                         QStringLiteral("规格型号"), QStringLiteral("批准文号"), QStringLiteral("数量"),
                         QStringLiteral("提示信息")});
    for (const auto& [column, width] : {std::pair{1, 80}, {2, 150}, {3, 44}, {4, 80}, {5, 100}, {6, 64}})
        grid->setColumnWidth(column, width);
    bv->addWidget(grid, 1);
    btnPrior = forms::MakeButton(this, QStringLiteral("btnPrior"), QStringLiteral("上一步(&P)"));
    btnImport = forms::MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入(F5)"));
    auto* cancel2 = forms::MakeButton(this, QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"));
    addPanel(QStringLiteral("pnlRows"), QStringLiteral("选择要导入的 商品"), body, {btnPrior, btnImport, cancel2});

    connect(btnOpen, &QPushButton::clicked, this, &TF_Kcdb_Import::openFile);
    connect(btnNext, &QPushButton::clicked, this, &TF_Kcdb_Import::showRows);
    connect(btnPrior, &QPushButton::clicked, this, [this] {
        panels->setCurrentIndex(0);
        btnNext->setEnabled(m_read);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_Kcdb_Import::Import(documents::DocTarget& target) {
    TF_Kcdb_Import* d = ui::ensureForm(F_Kcdb_Import);
    d->m_target = target;
    d->m_imported = false;
    ui::showModal(d);
    if (d->m_imported) target.number = d->m_target.number;
    return d->m_imported;
}

void TF_Kcdb_Import::showEvent(QShowEvent* e) {
    forms::ImportWizardBase::showEvent(e);
    if (e->spontaneous()) return;
    panels->setCurrentIndex(0);
    btnNext->setEnabled(false);
    m_read = false;
}

void TF_Kcdb_Import::addPressed() {
    if (panels->currentIndex() == 0) openFile();
}

void TF_Kcdb_Import::openFile() {
    if (!openAndStage(stock::TransferImportLayout(),
                      [&](const Progress& p) { return stock::StageTransferSheet(sheet(), p); }))
        return;
    m_read = true;
    btnNext->setEnabled(true);
}

void TF_Kcdb_Import::showRows() {
    loadStaging(kStagedSql);
    panels->setCurrentIndex(1);
}

void TF_Kcdb_Import::okPressed() {
    if (panels->currentIndex() != 1) return;
    QString no = m_target.number;
    const RunResult r = runImport(sheet().rowCount(), QStringLiteral("正在导入，请稍候……"), [&](const Progress& p) {
        return stock::ImportTransferLines(&no, m_target.date, m_target.warehouse, p);
    });
    showRun(r, false);
    if (r.outcome.ok()) {
        m_target.number = no;
        m_imported = r.counts.imported > 0;
        accept();
    } else {
        loadStaging(kStagedSql);
    }
}
