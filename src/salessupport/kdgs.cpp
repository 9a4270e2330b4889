/*
 * Runs the lookup list of express companies and ties each company's code to a waybill template
 * file. Both uses of a template get its file name from waybills::TemplateFileOf: btnDesignClick
 * opens the designer on it and can start a new one, while LoadWaybillTemplate only reads it and
 * refuses when it is missing. The list and its add window share one specification.
 */
#include "salessupport/kdgs.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/report/report.h"
#include "platform/ui/msgbox.h"
#include "services/documents/printvars.h"
#include "services/salessupport/waybills.h"

#include <QFile>

TF_Kdgs* F_Kdgs = nullptr;
REGISTER_FORM(TF_Kdgs, F_Kdgs);

// Built on the first call and kept until the program ends, so both forms can hold the reference.
const LookupSpec& ExpressCompanySpec() {
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("TF_Kdgs");
        s.addFormName = QStringLiteral("TF_Kdgs_Add");
        s.title = QStringLiteral("快递公司管理");
        s.table = QStringLiteral("jxc_kdgs");
        s.codeColumn = QStringLiteral("kg_sn");
        s.nameColumn = QStringLiteral("kg_name");
        s.codeCaption = QStringLiteral("编号");
        s.nameCaption = QStringLiteral("快递公司名称");
        s.addTitle = QStringLiteral("快递公司设置");
        s.addCaption = QStringLiteral("公司名称：");
        s.nameLength = 32;
        s.emptyMessage = QStringLiteral("公司名称必须填写！");
        s.duplicateMessage = QStringLiteral("公司名称已经存在！");
        s.duplicateModifyMessage = QStringLiteral("公司名称不能重复！");
        // The company's waybills stay; the lists show them without its name.
        s.deleteQuestion = QStringLiteral("您确定要删除该公司信息吗！");
        s.modify = true;
        s.size = QSize(460, 500);
        return s;
    }();
    return spec;
}

TF_Kdgs::TF_Kdgs(QWidget* parent) : LookupListForm(parent, ExpressCompanySpec()) {
    setAddForm(new TF_Kdgs_Add(this));
    btnDesign = addListTool("btnDesign", QStringLiteral("表单设计"), [this] { btnDesignClick(); });
}

void TF_Kdgs::btnDesignClick() {
    if (!listHasRows()) return;
    const QString code = currentValue(QStringLiteral("kg_sn"));
    // An empty name means the code cannot stand for a template, so there is no path to design on.
    const QString file = waybills::TemplateFileOf(code);
    if (file.isEmpty()) {
        ui::Info(QStringLiteral("快递公司编号“") + code + QStringLiteral("”不正确，不能设计快递单！"));
        return;
    }
    report::Report r;
    const QString path = ReportTemplatePath(file);
    try {
        r.loadOrNew(path, currentValue(QStringLiteral("kg_name")));
    } catch (const std::exception& e) {
        // A damaged file: a new template that saving puts in its place.
        ui::Warn(QString::fromUtf8(e.what()) + QStringLiteral("\n\n将打开一个新的空白报表，保存后替换原文件。"));
        r.setTemplate(report::Template::blank(currentValue(QStringLiteral("kg_name"))));
        // The path is given again here because the blank template did not come from a file; saving
        // then lands on the damaged one.
        r.setFileName(path);
    }
    // The designer shows the fields a waybill template reads.
    db::Query* fields = F_DataModule->Q_GoodsPrin();
    // No particular waybill is wanted, only the columns of the print query, hence id 0.
    const salessupport::Statement s = waybills::WaybillToPrint(0);
    // The query belongs to the data module and is shared, so it is closed before its connection
    // and text change, and again once the designer returns.
    fields->close();
    fields->setConnection(MainDb());
    fields->open(s.sql, s.params);
    r.setDataset(QStringLiteral("frxDBDataset1"), fields);
    r.design(this);
    fields->close();
}

TF_Kdgs_Add::TF_Kdgs_Add(QWidget* parent) : LookupAddForm(parent, ExpressCompanySpec()) {}

bool LoadWaybillTemplate(report::Report& r, const QString& companyCode) {
    const QString file = waybills::TemplateFileOf(companyCode);
    if (file.isEmpty()) {
        ui::Info(QStringLiteral("请选择快递公司！"));
        return false;
    }
    const QString path = ReportTemplatePath(file);
    // Tested before loading so that a company without a template gets directions to the designer,
    // while the catch below is left with files that exist but cannot be read.
    if (!QFile::exists(path)) {
        ui::Info(QStringLiteral("快递单模板“") + file +
                 QStringLiteral("”不存在，请先在“快递公司管理”中用“表单设计”设计该公司的快递单！"));
        return false;
    }
    try {
        r.loadFromFile(path);
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

#include "moc_kdgs.cpp"
