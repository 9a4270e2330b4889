#include "stock/kcpd_import.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/stocktools/stocktakeimport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TF_Kcpd_Import* F_Kcpd_Import = nullptr;

using namespace imports;

namespace {

const QString kStagedSql = QStringLiteral(
    "select s.id, s.ghs_sn, s.g_sn, g.g_name, g.dw_name, g.gg_name, s.ts_dj, s.ts_sl, s.ts_note from jxc_tempspxf s "
    "left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? order by s.id");

QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent)
    : forms::ImportWizardBase(parent, QStringLiteral("TF_Kcpd_Import"), QStringLiteral("盘点数据导入"), QSize(720, 520)) {
    auto* intro = new QWidget(this);
    auto* iv = new QVBoxLayout(intro);
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), intro));
    first->addWidget(templateLink(stock::StocktakeImportLayout().templateFile));
    first->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), intro));
    first->addStretch();
    iv->addLayout(first);
    iv->addWidget(note(QStringLiteral("否则，会导致导入操作失败。"), intro));
    iv->addWidget(note(QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"), intro));
    auto* ck = new QHBoxLayout;
    ck->addWidget(new QLabel(QStringLiteral("盘点仓库是："), intro));
    lblCk = new QLabel(intro);
    lblCk->setObjectName(QStringLiteral("lblCk"));
    lblCk->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    ck->addWidget(lblCk);
    ck->addStretch();
    iv->addLayout(ck);
    auto* must = note(QStringLiteral("注：只能导入商品编号准确的信息"), intro);
    must->setStyleSheet(QStringLiteral("color: #c00000;"));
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
    QTableWidget* grid = makeStagingGrid({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                          QStringLiteral("规格型号"), QStringLiteral("单价"), QStringLiteral("数量"),
                                          QStringLiteral("提示信息")});
    for (const auto& [column, width] : {std::pair{1, 80}, {2, 150}, {3, 44}, {4, 80}, {5, 64}, {6, 64}})
        grid->setColumnWidth(column, width);
    bv->addWidget(grid, 1);
    btnPrior = forms::MakeButton(this, QStringLiteral("btnPrior"), QStringLiteral("上一步(&P)"));
    btnImport = forms::MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入(F5)"));
    auto* cancel2 = forms::MakeButton(this, QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"));
    addPanel(QStringLiteral("pnlRows"), QStringLiteral("选择要导入的 数据"), body, {btnPrior, btnImport, cancel2});

    connect(btnOpen, &QPushButton::clicked, this, &TF_Kcpd_Import::openFile);
    connect(btnNext, &QPushButton::clicked, this, &TF_Kcpd_Import::showRows);
    connect(btnPrior, &QPushButton::clicked, this, [this] {
        panels->setCurrentIndex(0);
        btnNext->setEnabled(m_read);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TF_Kcpd_Import::Import(documents::DocTarget& target, const QString& warehouseName) {
    TF_Kcpd_Import* d = ui::ensureForm(F_Kcpd_Import);
    d->m_target = target;
    d->m_imported = false;
    d->lblCk->setText(warehouseName);
    ui::showModal(d);
    if (d->m_imported) target.number = d->m_target.number;
    return d->m_imported;
}

void TF_Kcpd_Import::showEvent(QShowEvent* e) {
    forms::ImportWizardBase::showEvent(e);
    if (e->spontaneous()) return;
    panels->setCurrentIndex(0);
    btnNext->setEnabled(false);
    m_read = false;
}

void TF_Kcpd_Import::addPressed() {
    if (panels->currentIndex() == 0) openFile();
}

void TF_Kcpd_Import::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_N && panels->currentIndex() == 0 && btnNext->isEnabled()) {
        showRows();
        return;
    }
    if (e->key() == Qt::Key_P && panels->currentIndex() == 1) {
        btnPrior->click();
        return;
    }
    forms::ImportWizardBase::keyPressEvent(e);
}

void TF_Kcpd_Import::openFile() {
    if (!openAndStage(stock::StocktakeImportLayout(), [&](const Progress& p) {
            return stock::StageStocktakeSheet(sheet(), m_target.warehouse, m_target.number, p);
        }))
        return;
    m_read = true;
    btnNext->setEnabled(true);
}

void TF_Kcpd_Import::showRows() {
    loadStaging(kStagedSql);
    panels->setCurrentIndex(1);
}

void TF_Kcpd_Import::okPressed() {
    if (panels->currentIndex() != 1) return;
    QString no = m_target.number;
    const RunResult r = runImport(sheet().rowCount(), QStringLiteral("正在导入，请稍候……"), [&](const Progress& p) {
        return stock::ImportStocktakeLines(&no, m_target.date, p);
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
