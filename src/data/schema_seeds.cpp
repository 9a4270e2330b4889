// Seed rows of a new table: the built-in defaults, vocabularies and settings
// rows that the creation routine of a table writes after creating it.
#include "data/para.h"
#include "data/schema.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"

#include <QHash>
#include <functional>

namespace schema {

namespace {

using V = QVector<Value>;

// Table names in this file are plain ASCII, so decoding them as Latin-1 loses nothing. The rows go
// through InsertRow, so each column name used in a seed row must stand in the catalogue under that
// table.
void ins(const char* table, const V& values) { InsertRow(QString::fromLatin1(table), values); }

// Chinese literals must pass through here, because the Latin-1 decoding used for table and column
// names would turn each of their bytes into a separate character. Literals handed straight to a
// Value are plain ASCII codes and dates. The source has to stay UTF-8 encoded for this to hold.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// "yyyy-MM-dd" of today plus a number of months.
QString monthsAhead(int months) { return os::dateText(os::Clock::today().addMonths(months)); }

// Decides whether settingsRow fills a column with an empty text or with 0. The declared type may
// carry a width, so the two varchar forms are matched by prefix: "varchar (32)" gives true,
// "numeric(28,6)" gives false. "nvarchar" needs its own test because it does not begin with
// "varchar", while "text" has to match as a whole.
bool isTextType(const char* declared) {
    const QString d = QString::fromLatin1(declared).toLower();
    return d.startsWith(QLatin1String("varchar")) || d.startsWith(QLatin1String("nvarchar")) || d == QLatin1String("text");
}

// One row naming every column of the table: texts "" and numbers 0, unless
// the overrides give another value.
void settingsRow(const char* table, const QHash<QString, QVariant>& overrides) {
    // The result is used without a test, so the table passed in must be one of the catalogue; the
    // callers in this file pass fixed names.
    const TableDef* t = FindTable(QString::fromLatin1(table));
    V row;
    // The catalogue's column list starts after the key column, so the row never sets `id`. A
    // column added to the catalogue later gets its default here with no change to the seed code.
    for (int i = 0; i < t->columnCount; ++i) {
        const ColumnDef& c = t->columns[i];
        const QString name = QString::fromLatin1(c.name);
        // An override counts only when its key equals the catalogue's column name exactly, case
        // included. A key that matches no column is never looked at, so a misspelt one raises no
        // error and the column keeps its default.
        QVariant v = overrides.contains(name) ? overrides.value(name)
                                              : (isTextType(c.type) ? QVariant(QString()) : QVariant(0));
        // Value holds a bare pointer to the column name, so it is given c.name, which belongs to
        // the catalogue, and not a pointer into the local QString, which is gone after this pass
        // of the loop.
        row.push_back({c.name, v});
    }
    ins(table, row);
}

// Tips shown as whole sentences; the jxc_mryt seeder writes one row for each entry in this order,
// so adding a line here is enough to add a tip to newly created tables.
const char* const kTips[] = {
    "同一个操作员不可以同时在不同的机器上登录，因为系统要记录正在操作的操作员。保存单据时会保存呢操作员的信息，如果同时登录可能会造成单据信息的重复。",
    "商品的自动编号规则：例如商品编号28000010，其中28是该商品的类别号，000010是该类商品的序号，由000001开始向后排。",
    "把某个常用的仓库、供货商、客户设置为默认的，可以提高工作效率。如：打开商品销售窗口，客户名称显示的将是默认客户，仓库显示的也将是默认仓库。",
    "普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。",
    "普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。",
    "经办人和业务员指的是同一类型的员工，都是在员工设置中增加，如果增加了一个员工，在开单窗口的经办人后将会列出该员工。",
    "在程序正式使用前要进行期初建帐，首先确定程序没有进行过采购或销售等业务。在“系统设置”中点击“系统维护”按钮，在出现的窗口中选择期初建帐功能。",
    "在系统设置中点击“系统维护”按钮，在打开的窗口中点击“修改密码”即可修改当前操作员的密码。",
    "系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。",
    "供货商或客户的期初应付或期初应收金额，可以在往来帐款模块的应付登记和应收登记中输入。",
    "系统对商品成本价，采用加权平均算法! ",
    "各功能中的制单和审核的操作权限是分离的，有审核权限的用户才可以审核单据!",
    "在往来帐款中逐笔记录与供货商或客户之间的往来帐款，可以直观的看出供货商与客户的应付应收款发生情况! ",
    "在\"进销存统计\"功能中，可以查询不同商品的在不同的仓库的发生变化的明细信息，可以准确看出该商品在各个仓库的变化及库存情况! ",
    "单据在未审核状态可以删除，审核过的单据不能删除。单据只有在审核通过之后才会使库存、往来帐款等信息发生变化。已审核的单据可以取消审核!",
    "系统中的商品进价可以屏蔽，使有些用户不能看到进价，确保某些信息的保密与安全。 ",
};

// One importable field of a target table. A caption or a field name is unique only together with
// its table: the caption "联系人" occurs for both suppliers and customers, and color_name is titled
// "批准文号" for jxc_goods but "颜色" for jxc_dbsp.
struct ImportField {
    const char* field;
    const char* caption;
    const char* table;
};

// The single source for two uses: the rows of jxc_import and the result of ImportCatalogueTitles.
// Entry order is kept in both, so moving a line changes the order of the titles. An edit reaches
// ImportCatalogueTitles at once, but reaches the stored rows only when jxc_import is created
// again.
const ImportField kImport[] = {
    {"g_sn", "商品编号", "jxc_goods"},
    {"g_name", "商品名称", "jxc_goods"},
    {"g_sptm", "商品条码", "jxc_goods"},
    {"dw_name", "单位", "jxc_goods"},
    {"gg_name", "产品规格", "jxc_goods"},
    {"color_name", "批准文号", "jxc_goods"},
    {"g_tym", "通用名", "jxc_goods"},
    {"g_yjlx", "药剂类型", "jxc_goods"},
    {"gsp_name", "药品类型", "jxc_goods"},
    {"g_zczh", "注册证号", "jxc_goods"},
    {"g_jj", "预设进价", "jxc_goods"},
    {"g_sj", "预设售价", "jxc_goods"},
    {"g_sj1", "一级价格", "jxc_goods"},
    {"g_sj2", "二级价格", "jxc_goods"},
    {"g_sj3", "三级价格", "jxc_goods"},
    {"g_sj4", "四级价格", "jxc_goods"},
    {"g_sj5", "五级价格", "jxc_goods"},
    {"g_lsj", "零售价", "jxc_goods"},
    {"g_zdkc", "最低库存", "jxc_goods"},
    {"g_sccs", "生产厂商", "jxc_goods"},
    {"g_bz", "备注", "jxc_goods"},
    {"g_bzq", "有效期(月)", "jxc_goods"},
    {"ghs_name", "供货商名称", "jxc_ghsxx"},
    {"ghs_lxr", "联系人", "jxc_ghsxx"},
    {"ghs_tele", "联系电话", "jxc_ghsxx"},
    {"ghs_lwje", "期初应付", "jxc_ghsxx"},
    {"gt_name", "供货商类型", "jxc_ghsxx"},
    {"z_name", "所属地区", "jxc_ghsxx"},
    {"ghs_address", "联系地址", "jxc_ghsxx"},
    {"ghs_note", "备注", "jxc_ghsxx"},
    {"ghs_fr", "法人", "jxc_ghsxx"},
    {"ghs_http", "企业网址", "jxc_ghsxx"},
    {"ghs_zczj", "注册资金", "jxc_ghsxx"},
    {"ghs_khh", "开户行", "jxc_ghsxx"},
    {"ghs_yhzh", "银行账号", "jxc_ghsxx"},
    {"ghs_yyzzh", "营业执照", "jxc_ghsxx"},
    {"ghs_xkzh", "许可证号", "jxc_ghsxx"},
    {"ghs_gsp", "GSP证号", "jxc_ghsxx"},
    {"ghs_gmp", "GMP证号", "jxc_ghsxx"},
    {"ghs_wtsh", "委托书号", "jxc_ghsxx"},
    {"ghs_zlbzxy", "质量保证协议号", "jxc_ghsxx"},
    {"ghs_zlrzqk", "质量认证情况", "jxc_ghsxx"},
    {"ghs_frno", "法人身份证", "jxc_ghsxx"},
    {"ghs_ypjyxkz", "药品经营许可证", "jxc_ghsxx"},
    {"ghs_spjyxkz", "食品经营许可证", "jxc_ghsxx"},
    {"ghs_ylqxxkz", "医疗器械许可证", "jxc_ghsxx"},
    {"ghs_elbapz", "二类备案凭证", "jxc_ghsxx"},
    {"ghs_wtr", "委托人姓名", "jxc_ghsxx"},
    {"ghs_wtrno", "委托人身份证号", "jxc_ghsxx"},
    {"kh_name", "客户名称", "jxc_khxx"},
    {"kh_lxr", "联系人", "jxc_khxx"},
    {"kh_tele", "联系电话", "jxc_khxx"},
    {"kh_lwje", "期初应收", "jxc_khxx"},
    {"kt_name", "客户类型", "jxc_khxx"},
    {"z_name", "所属地区", "jxc_khxx"},
    {"kh_address", "联系地址", "jxc_khxx"},
    {"kh_note", "备注", "jxc_khxx"},
    {"hy_bh", "会员卡号", "jxc_hyxx"},
    {"hy_name", "会员姓名", "jxc_hyxx"},
    {"hy_mm", "会员密码", "jxc_hyxx"},
    {"hy_sex", "性别", "jxc_hyxx"},
    {"hy_sr", "出生日期", "jxc_hyxx"},
    {"hy_jf", "会员积分", "jxc_hyxx"},
    {"hy_zhje", "卡内金额", "jxc_hyxx"},
    {"hy_zje", "累计消费", "jxc_hyxx"},
    {"hy_jrrq", "加入日期", "jxc_hyxx"},
    {"hy_dwzy", "单位职业", "jxc_hyxx"},
    {"hy_mobile", "移动电话", "jxc_hyxx"},
    {"hy_tele", "固定电话", "jxc_hyxx"},
    {"hy_email", "电子邮件", "jxc_hyxx"},
    {"hy_zjlx", "证件类型", "jxc_hyxx"},
    {"hy_zjhm", "证件号码", "jxc_hyxx"},
    {"hy_address", "联系地址", "jxc_hyxx"},
    {"g_sn", "商品编号", "jxc_dbsp"},
    {"g_name", "名称", "jxc_dbsp"},
    {"dw_name", "单位", "jxc_dbsp"},
    {"gg_name", "规格型号", "jxc_dbsp"},
    {"color_name", "颜色", "jxc_dbsp"},
    {"db_sl", "数量", "jxc_dbsp"},
};

}  // namespace

// Works from the compiled-in list and not from the jxc_import table, so it needs no database and
// does not see rows changed there. The name is compared with case: "jxc_dbsp" gives six titles
// from "商品编号" to "数量", while "JXC_DBSP" or an unknown table gives an empty list.
QStringList ImportCatalogueTitles(const QString& importTable) {
    QStringList out;
    for (const auto& f : kImport)
        if (importTable == QLatin1String(f.table)) out << QString::fromUtf8(f.caption);
    return out;
}

namespace {


// Ready-made medical advice; the jxc_mzyz seeder stores each entry as a row of its own, in this
// order.
const char* const kAdvice[] = {
    "注意休息，注意个人卫生，保持良好生活习惯。",
    "低盐、低脂、适量优质蛋白饮食，摄入富含维生素饮食，控制饮水。",
    "注意休息，避免感冒、感染。",
    "保持乐观情绪，避免长期情绪抑郁或焦虑。",
    "海鲜鱼虾蟹、辛辣食品慎食或忌食。",
    "忌食胡椒辛辣酒等，忌食油腻厚味，忌食生冷食物，忌食发物，忌食硬固、油煎、生冷等食物。",
    "禁止房事。",
    "避风寒，注意保暖，避免感冒。",
    "孕龄女性请确定未孕前，慎用该方。",
    "用药后如有不适请及时就医。",
    "病情无缓解或加重时，请速到上级医院就诊。",
    "门诊定期随诊，复查血常规，肝肾功能，血脂，电解质，尿常规，尿白蛋白定量等相关指标，病情变化加重随时就诊。",
    "院外定期监测血压及空腹、餐后2小时血糖。",
    "如有高热不退，精神欠佳，恶心呕吐，四肢抖动，及时就诊或到市级医院就诊。",
};

// Writes one pseudo item that, as its note says, balances the total of a document when a discount
// is given. It refers to other seed rows by value only: gc_cid 2 is the default category of
// jxc_goodsclass and ghs_sn "100001" is the supplier of seedSupplier. Nothing looks these up, so a
// changed number there must be changed here as well.
void seedGoods() {
    ins("jxc_goods", {{"g_sn", "00000000"},
                      {"g_name", s("优惠商品")},
                      {"g_jm", "YHSP"},
                      {"g_jj", 0},
                      {"g_sj", 0},
                      {"g_sj1", 0},
                      {"g_sj2", 0},
                      {"g_sj3", 0},
                      {"g_sj4", 0},
                      {"g_sj5", 0},
                      {"g_lsj", 0},
                      {"g_zdkc", 0},
                      {"g_tjsp", 0},
                      {"g_sccs", ""},
                      {"g_bz", s("在销售或进货有优惠时,平衡商品总额!")},
                      {"g_kc", 0},
                      {"g_zhxs", 1},
                      {"g_scjj", 0},
                      {"g_cbj", 0},
                      {"g_cgpl", 0},
                      {"g_xspl", 0},
                      {"g_jy", 1},
                      {"g_iscf", 0},
                      {"g_tclb", 0},
                      {"g_tc", 0},
                      {"g_sptm", ""},
                      {"g_pjjj", 0},
                      {"g_dzll", 1},
                      {"g_hyj", 0},
                      {"g_tj", 0},
                      {"g_tjqx", 0},
                      {"g_dxdz", 0},
                      {"g_iszp", 0},
                      {"g_zpjf", 0},
                      {"g_yhlx", s("不养护")},
                      {"gsp_name", s("无")},
                      {"hj_name", ""},
                      {"g_qxlx", s("无")},
                      {"g_sykz", 0},
                      {"g_isjk", 0},
                      {"g_dwpz", 0},
                      {"g_dzjgm", 0},
                      {"gc_cid", 2},
                      {"gc_sn", ""},
                      {"dw_name", ""},
                      {"gg_name", ""},
                      {"color_name", ""},
                      {"ghs_sn", "100001"}});
}

// Builds the row of the general supplier in steps: first the columns with a value of their own,
// then the ones that share an empty text, then the ones that share a date. It ends with a single
// insert. Its number "100001" is the one the seeded goods item carries in ghs_sn.
void seedSupplier() {
    const QString today = os::Clock::todayText();
    // 120 months are ten years, so a table created on 2024-03-15 gets 2034-03-15. The dates are
    // worked out when the seeder runs and therefore depend on the day the table is created.
    const QString in10y = monthsAhead(120);
    // The warehouse number "-1" goes with the name "所有仓库" (all warehouses) and matches no row of
    // the warehouse seed, whose number is "100001". The customer and employee seeds use the same
    // pair. ghs_yyrq lies 240 months, or twenty years, ahead and so is not part of the ten-year
    // list below.
    V row = {{"ghs_sn", "100001"},
             {"ghs_jm", "PTGHS"},
             {"ghs_name", s("普通供货商")},
             {"ghs_note", s("普通供货商为一些零碎的，不固定的商品供货商")},
             {"ghs_lwje", 0},
             {"ghs_default", 1},
             {"ghs_forbid", 0},
             {"ghs_pl", 0},
             {"ck_sn", "-1"},
             {"ck_name", s("所有仓库")},
             {"gt_name", s("经营企业")},
             {"ghs_qyxz", "1"},
             {"ghs_wtrrq1", today},
             {"ghs_yyrq", monthsAhead(240)}};
    // push_back adds an entry and does not replace one, so a column named here must not also
    // appear in the initial list or in the date list below; otherwise the insert would name it
    // twice.
    for (const char* c : {"ghs_tele", "ghs_lxr", "ghs_address", "z_name", "ghs_fr", "ghs_frno", "ghs_http", "ghs_khh",
                          "ghs_yhzh", "ghs_yyzzh", "ghs_xkzh", "ghs_gsp", "ghs_gmp", "ghs_wtsh", "ghs_zlbzxy",
                          "ghs_zczj", "ghs_zlrzqk", "ghs_spjyxkz", "ghs_ylqxxkz", "ghs_elbapz", "ghs_wtr", "ghs_wtrno"})
        row.push_back({c, QStringLiteral("")});
    // These dates all get the same day ten years ahead. ghs_wtrrq2 is among them while ghs_wtrrq1
    // was set to today, which puts that pair ten years apart.
    for (const char* c : {"ghs_xkrq", "ghs_gsprq", "ghs_gmprq", "ghs_wtrq", "ghs_zlrq", "ghs_zlrzrq", "ghs_ypjyxkzrq",
                          "ghs_spjyxkzrq", "ghs_ylqxxkzrq", "ghs_elbapzrq", "ghs_wtrrq2"})
        row.push_back({c, in10y});
    ins("jxc_ghsxx", row);
}

// Maps a table name to the function that writes its seed rows. Keys must be lower case, because
// WriteSeedRows lowers the name before the lookup. The map is built once, on the first call, but
// the lambdas run only when called, so clock dates and brand texts are read at seeding time. A
// table without an entry simply starts empty.
const QHash<QString, std::function<void()>>& seeders() {
    static const QHash<QString, std::function<void()>> h = {
        {"jxc_skin", [] { ins("jxc_skin", {{"skin_name", "Harbor"}, {"a_name", "admin"}}); }},
        {"jxc_goodsclass",
         [] {
             // Root of the category tree: its gc_cid is 1 and its gc_pid of 0 matches no seeded
             // category.
             ins("jxc_goodsclass",
                 {{"gc_name", s("所有类别")}, {"gc_pid", 0}, {"gc_cid", 1}, {"gc_sn", ""}, {"gc_jm", "SYLB"}, {"gc_key", 1}});
             // Hangs below the root, since its gc_pid 1 is the root's gc_cid. Its own gc_cid 2 is
             // what the seeded goods item refers to.
             ins("jxc_goodsclass",
                 {{"gc_name", s("默认类别")}, {"gc_pid", 1}, {"gc_cid", 2}, {"gc_sn", "1000"}, {"gc_jm", "MRLB"}, {"gc_key", 2}});
         }},
        {"jxc_goods", seedGoods},
        {"jxc_color",
         [] {
             ins("jxc_color", {{"color_sn", "100001"}, {"color_name", s("红色")}, {"color_jm", "FXG"},
                               {"color_date", "2012-01-01"}, {"color_click", 0}});
             ins("jxc_color", {{"color_sn", "100002"}, {"color_name", s("蓝色")}, {"color_jm", "MKE B"},
                               {"color_date", "2012-01-01"}, {"color_click", 0}});
         }},
        {"jxc_dw",
         [] {
             ins("jxc_dw", {{"dw_sn", "100002"}, {"dw_name", s("盒")}});
             ins("jxc_dw", {{"dw_sn", "100003"}, {"dw_name", s("袋")}});
         }},
        {"jxc_ggxh",
         [] {
             ins("jxc_ggxh", {{"gg_sn", "100001"}, {"gg_name", "500ml"}});
             ins("jxc_ggxh", {{"gg_sn", "100002"}, {"gg_name", "100ml"}});
         }},
        {"jxc_ckxx",
         [] {
             // ck_aname and ck_asn are lists in which each entry is followed by a comma, the last
             // one too. They name the seeded operator, so "admin," and "100001," have to agree
             // with a_name and a_sn in the jxc_admin seed.
             ins("jxc_ckxx", {{"ck_sn", "100001"},
                              {"ck_name", s("主仓库")},
                              {"ck_jm", "ZCK"},
                              {"ck_fzr", s("张三")},
                              {"ck_aname", "admin,"},
                              {"ck_asn", "100001,"},
                              {"ck_default", 1},
                              {"ck_pos", 1},
                              {"ck_note", s("各种商品")}});
         }},
        {"jxc_ghsxx", seedSupplier},
        {"jxc_import",
         [] {
             // Writes the fields of all target tables into the one catalogue table; i_tablename
             // tells them apart afterwards.
             for (const auto& f : kImport)
                 ins("jxc_import", {{"i_fieldid", f.field}, {"i_fieldname", s(f.caption)}, {"i_tablename", f.table}});
         }},
        {"jxc_ghstype",
         [] {
             const char* names[] = {"A级供货商", "B级供货商", "C级供货商"};
             // Numbers run from 100001 to 100003. The bound is written out by hand, here and in
             // the similar loops below, so it must be changed together with the array: too small
             // drops names, too large reads past the end.
             for (int i = 0; i < 3; ++i)
                 ins("jxc_ghstype", {{"gt_sn", QString::number(100001 + i)}, {"gt_name", s(names[i])}, {"gt_default", 0}});
         }},
        {"jxc_zone",
         [] {
             // Each pair holds the zone's name and its short code; only the name contains Chinese
             // and needs the UTF-8 decoding.
             const char* names[][2] = {{"省会地区", "SHDQ"}, {"地市区域", "DSDQ"}, {"其他区域", "QTDQ"}};
             for (int i = 0; i < 3; ++i)
                 ins("jxc_zone", {{"z_sn", QString::number(100001 + i)},
                                  {"z_name", s(names[i][0])},
                                  {"z_jm", names[i][1]},
                                  {"z_default", 0}});
         }},
        {"jxc_khxx",
         [] {
             // The general customer depends on two other seeds: kt_sn "1000" and kt_name "零售客户"
             // are the first row of jxc_khtype, and kh_usn with kh_uname point to the employee
             // "100001" of jxc_user. Both of the latter are lists with a closing comma. The names
             // are stored beside the numbers, so renaming a seed means editing both places.
             ins("jxc_khxx", {{"kh_sn", "100001"},
                              {"kh_name", s("普通客户")},
                              {"kh_jm", "PTKH"},
                              {"kh_lxr", ""},
                              {"kh_tele", ""},
                              {"kh_address", ""},
                              {"kh_note", ""},
                              {"z_name", ""},
                              {"kh_lwje", 0},
                              {"kh_default", 1},
                              {"kh_pl", 0},
                              {"kh_forbid", 0},
                              {"kt_name", s("零售客户")},
                              {"kh_uname", s("默认员工,")},
                              {"kh_usn", "100001,"},
                              {"kt_sn", "1000"},
                              {"ck_sn", "-1"},
                              {"ck_name", s("所有仓库")}});
         }},
        {"jxc_khtype",
         [] {
             const char* names[] = {"零售客户", "一级", "二级", "三级", "四级", "五级"};
             // Counting starts at 1000 and not at 1001, which gives the retail type 1000 and makes
             // the last digit of the others equal their level: "一级" is 1001 and "五级" is 1005. The
             // customer seed relies on 1000.
             for (int i = 0; i < 6; ++i)
                 ins("jxc_khtype", {{"kt_sn", QString::number(1000 + i)}, {"kt_name", s(names[i])}, {"kt_default", 0}});
         }},
        {"jxc_user",
         [] {
             // This employee is the one that the customer seed lists in kh_usn and kh_uname, so
             // number and name must stay the same in both.
             ins("jxc_user", {{"u_sn", "100001"},
                              {"u_name", s("默认员工")},
                              {"u_jm", "MRYG"},
                              {"u_duty", ""},
                              {"u_tele", ""},
                              {"u_address", ""},
                              {"u_tc", 0},
                              {"u_cgpl", 0},
                              {"u_xspl", 0},
                              {"u_cg", 1},
                              {"u_xs", 1},
                              {"u_kc", 1},
                              {"ck_sn", "-1"},
                              {"ck_name", s("所有仓库")},
                              {"u_jy", 0},
                              {"u_tcfs", 0},
                              {"u_zdlr", 0},
                              {"u_tctxt", s("按销售额提成")}});
         }},
        {"jxc_admin",
         [] {
             // The operator ties several seeds together: r_sn is the administrator role of
             // jxc_role and de_sn is the default department of jxc_dept. The name "admin" is
             // repeated in the skin, warehouse and cash seeds. a_gzsj lists its numbers with
             // commas between them only, unlike the warehouse lists, which also end with one.
             ins("jxc_admin", {{"a_sn", "100001"},
                               {"a_name", "admin"},
                               {"r_sn", "100001"},
                               {"a_pwd", ""},
                               {"a_zreoje", 0},
                               {"a_flag", 1},
                               {"a_sex", s("男")},
                               {"a_duty", s("主治医师")},
                               {"de_sn", "100001"},
                               {"a_sjgz", s("固定每周")},
                               {"a_gzsj", "1,2,3,4,5,6,7"},
                               {"a_dbsj", s("全天")},
                               {"a_ghf", 0},
                               {"a_pos", 1},
                               {"a_jy", 0},
                               {"a_jyt", 0}});
         }},
        {"jxc_company",
         [] {
             // Has to come before the insert, which reads the company name, short name and phone
             // from shared variables; the other seeders that use BrandWord make the same call
             // first. Each does so for itself because a table can be created alone, in which case
             // no other seeder has run.
             EnsureBrandConstants();
             ins("jxc_company",
                 {{"c_sn", "100001"}, {"c_name", CompanyName}, {"c_jc", CompanyShort}, {"c_tele", ContactPhone}});
         }},
        {"jxc_xjyh",
         [] {
             // Each pair is an account and the note of its opening entry. Every account starts
             // with an entry of amount 0 dated on the day of creation. The account names appear
             // again as yh_name in the jxc_yhzh seed and must be spelt alike there.
             const char* acc[][2] = {{"现金", "现金期初数"}, {"工行帐号", "工行期初数"}, {"建行帐号", "建行期初数"}};
             for (const auto& a : acc)
                 ins("jxc_xjyh", {{"gl_djh", ""},
                                  {"xj_rq", os::Clock::todayText()},
                                  {"xj_dlx", s("期初金额")},
                                  {"u_name", ""},
                                  {"ghs_sn", ""},
                                  {"ghs_name", ""},
                                  {"ck_name", ""},
                                  {"xj_je", 0},
                                  {"a_name", "admin"},
                                  {"xj_ljje", 0},
                                  {"xj_chk", "1"},
                                  {"xj_kmmc", s(a[0])},
                                  {"xj_note", s(a[1])}});
         }},
        {"jxc_fkfs",
         [] {
             ins("jxc_fkfs", {{"fk_sn", "100001"}, {"fk_name", s("现金")}});
             ins("jxc_fkfs", {{"fk_sn", "100002"}, {"fk_name", s("银行转帐")}});
         }},
        {"jxc_hyfl",
         [] {
             // The member seeded in jxc_hyxx belongs to this class through hl_sn "100001".
             ins("jxc_hyfl", {{"hl_sn", "100001"}, {"hl_name", s("普通会员")}, {"hl_zk", 1}, {"hl_jfxx", 0}, {"hl_jfsx", 0}});
             ins("jxc_hyfl",
                 {{"hl_sn", "100002"}, {"hl_name", s("初级会员")}, {"hl_zk", 1}, {"hl_jfxx", 1}, {"hl_jfsx", 999999}});
         }},
        {"jxc_hyxx",
         [] {
             // The customer without a card, kept as an ordinary member with card number "0000".
             // hl_sn points to the ordinary class of jxc_hyfl and hh_sn to the no-discount rule of
             // jxc_hyyh, so both of those rows need to keep the number "100001".
             V row = {{"hy_sn", "100001"}, {"hy_bh", "0000"},   {"hy_name", s("无卡客户")},
                      {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jrrq", "2010-01-01"}};
             // The numeric columns listed here start at 0; none of them may also stand in the list
             // above, as that would name a column twice in the insert.
             for (const char* c : {"hy_jf", "hy_zhje", "hy_ye", "hy_zje", "hy_sj", "hy_qx", "hy_cs", "hy_syje",
                                   "hy_xjsyje", "hy_glnl", "hy_cg", "hy_zjf"})
                 row.push_back({c, 0});
             ins("jxc_hyxx", row);
         }},
        {"jxc_jfsz", [] { settingsRow("jxc_jfsz", {{"jf_jfgz", 1}}); }},
        {"jxc_posprint",
         [] {
             // The receipt's heading and closing lines are joined with the brand word now and
             // stored as finished text, so a later change of BrandWord does not alter a row that
             // already exists.
             EnsureBrandConstants();
             ins("jxc_posprint", {{"pp_zjdy", 0},
                                  {"pp_dkqx", 0},
                                  {"pp_zdqz", 0},
                                  {"pp_dyfs", 0},
                                  {"pp_dyj", 0},
                                  {"pp_bt1", BrandWord + s("旗舰店")},
                                  {"pp_bt2", s("欢迎惠顾")},
                                  {"pp_jz1", s("谢谢惠顾，欢迎再次光临") + BrandWord + s("药房")},
                                  {"pp_jz2", BrandWord + s("药房，用心守护您的健康")},
                                  {"pp_khs", "2"},
                                  {"pp_fs", "1"},
                                  {"pp_xfjf", 0},
                                  {"pp_fkfs", 0},
                                  {"pp_jedx", 0},
                                  {"pp_bzxx", 1}});
         }},
        {"jxc_gnb",
         [] {
             // Pairs the name of a till function with the number stored in gn_jz. The twelve
             // numbers are all different; a new entry needs one that is not taken, or two
             // functions would share it.
             const struct {
                 const char* name;
                 int key;
             } keys[] = {{"付款结账", 187}, {"修改折扣", 118}, {"修改数量", 115}, {"删除当前", 46},
                         {"删除全部", 34},  {"选择会员", 113}, {"打开钱箱", 117}, {"挂单", 119},
                         {"解挂", 120},     {"锁定屏幕", 121}, {"中药副数", 122}, {"设为赠品", 123}};
             for (const auto& k : keys) ins("jxc_gnb", {{"gn_name", s(k.name)}, {"gn_jz", k.key}});
         }},
        {"jxc_posfont", [] { ins("jxc_posfont", {{"font_size", "14"}}); }},
        {"jxc_yhzh",
         [] {
             // The first text of a pair goes to yh_type and ends with a space, the second goes to
             // yh_name without one. The space is stored as it stands, so a comparison with yh_type
             // has to allow for it. The two texts may also differ in wording, as in "工行合计 " and
             // "工行帐号".
             const char* acc[][2] = {{"现金 ", "现金"},           {"POS刷银行卡 ", "POS刷银行卡"},
                                     {"微信支付 ", "微信支付"},   {"支付宝支付 ", "支付宝支付"},
                                     {"余额支付 ", "门诊余额支付"}, {"工行合计 ", "工行帐号"},
                                     {"建行合计 ", "建行帐号"}};
             for (int i = 0; i < 7; ++i)
                 ins("jxc_yhzh", {{"yh_sn", QString::number(100001 + i)},
                                  {"yh_type", s(acc[i][0])},
                                  {"yh_name", s(acc[i][1])},
                                  {"yh_zje", 0},
                                  {"yh_note", ""}});
         }},
        {"jxc_fylx",
         [] {
             // fx gives the direction of the money: the four expense kinds have 0 and the three
             // income kinds have 1. A new kind must follow this, whatever its name says.
             const struct {
                 const char* lx;
                 int fx;
                 const char* note;
             } rows[] = {{"费用", 0, "费用支出"},   {"运费", 0, "运费支出"},     {"包装费", 0, "包装费支出"},
                         {"应付工资", 0, "人员工资支出"}, {"收入", 1, "收入类型"}, {"挂号费", 1, "挂号费收入"},
                         {"门诊收费", 1, "门诊收费收入"}};
             for (const auto& r : rows) ins("jxc_fylx", {{"fy_lx", s(r.lx)}, {"fy_fx", r.fx}, {"fy_note", s(r.note)}});
         }},
        {"jxc_fd",
         [] {
             // The branch name is put together in the same way as the first heading line of the
             // receipt in jxc_posprint, so both show the same shop after creation.
             EnsureBrandConstants();
             ins("jxc_fd", {{"fd_sn", "100001"}, {"fd_name", BrandWord + s("旗舰店")}, {"fd_dcrq", ""}});
         }},
        {"jxc_tmdy",
         [] {
             // Needed for the label's title and foot, which both begin with the brand word; the
             // sizes and positions are fixed defaults.
             EnsureBrandConstants();
             ins("jxc_tmdy", {{"tm_width", 100},       {"tm_height", 30},      {"tm_num", 1},
                              {"tm_padding", 150},     {"tm_titledisp", 1},    {"tm_title", BrandWord + s("软件标题")},
                              {"tm_titleleft", 2},     {"tm_titletop", 2},     {"tm_titlepadding", 2},
                              {"tm_titlealign", 0},    {"tm_code", "1234567890"}, {"tm_codeleft", 2},
                              {"tm_codetop", 50},      {"tm_codeheight", 50},  {"tm_codetype", 14},
                              {"tm_codedisp", 1},      {"tm_footdisp", 1},     {"tm_foot", BrandWord + s("软件脚注")},
                              {"tm_footleft", 2},      {"tm_foottop", 100},    {"tm_footpadding", 2},
                              {"tm_footalign", 0}});
         }},
        {"jxc_email", [] { settingsRow("jxc_email", {}); }},
        {"jxc_role",
         [] {
             // A text of sixty "1" characters, made once and used for all nine columns below, so
             // that they cannot differ in length. This is the role the seeded operator refers to
             // by r_sn "100001".
             const QString all(60, QLatin1Char('1'));
             ins("jxc_role", {{"r_sn", "100001"},
                              {"r_name", s("系统管理员")},
                              {"cggl", all},
                              {"xsgl", all},
                              {"kcgl", all},
                              {"wlzk", all},
                              {"tjgl", all},
                              {"rcgl", all},
                              {"gspgl", all},
                              {"zsgl", all},
                              {"qtcz", all}});
         }},
        {"jxc_mryt",
         [] {
             // Only the text differs from row to row; state and date are the same fixed values, so
             // the result does not depend on the day of creation.
             for (const char* t : kTips) ins("jxc_mryt", {{"mr_ts", s(t)}, {"mr_state", "0"}, {"mr_rq", "2011-1-1"}});
         }},
        {"jxc_xtcs",
         [] {
             // Only settings that do not start at 0 or empty are listed. To give another setting a
             // different start value, add it here under its exact column name.
             settingsRow("jxc_xtcs", {{"cs_xgdj", 1},
                                      {"cs_kc", 1},
                                      {"cs_spbh", 1},
                                      {"cs_cbjs", 2},
                                      {"cs_xsws", 2},
                                      {"cs_hbfh", s("￥")},
                                      {"cs_posfkws", 2},
                                      {"cs_posblur", 1},
                                      {"cs_poshooktoday", 1},
                                      {"cs_xsjgts", 1},
                                      {"cs_employ", 1},
                                      {"cs_activate", 1},
                                      {"cs_activatets", 1}});
         }},
        {"jxc_txdisp", [] { ins("jxc_txdisp", {{"t_mryt", "1"}, {"t_sjtx", "0"}}); }},
        {"jxc_poscs",
         [] {
             // The columns are named by hand and not taken from the catalogue as in settingsRow,
             // so a column added to jxc_poscs gets no value from this row until it is listed here.
             ins("jxc_poscs", {{"pos_qxjk", 0},
                               {"pos_jkzl", 0},
                               {"pos_dkqx", 1},
                               {"pos_tmlx", 0},
                               {"pos_jzqz", "24"},
                               {"pos_jsqz", "25"},
                               {"pos_jews", 2},
                               {"pos_djws", 2},
                               {"pos_zlws", 2},
                               {"pos_kxjk", 0}});
         }},
        {"jxc_hyyh",
         [] {
             // The rule of a deposit without any bonus. By the formula in its note the credited
             // amount is the deposit times 1, so 200 paid in counts as 200. The card-less member
             // of jxc_hyxx points here through hh_sn.
             ins("jxc_hyyh", {{"hh_sn", "100001"},
                              {"hh_name", s("不优惠")},
                              {"hh_zl", 0},
                              {"hh_yh1", 1},
                              {"hh_yh2", 0},
                              {"hh_yh3", 0},
                              {"hh_zlname", s("存款优惠")},
                              {"hh_note", s("实际款=所付存款*1")}});
         }},
        {"jxc_dept",
         [] {
             const char* names[] = {"默认部门", "内科", "外科"};
             // The first name gets 100001, the department that the seeded operator carries in
             // de_sn; keep the default department at the head of the array.
             for (int i = 0; i < 3; ++i)
                 ins("jxc_dept", {{"de_sn", QString::number(100001 + i)}, {"de_name", s(names[i])}});
         }},
        {"jxc_gspcs",
         [] {
             const char* names[] = {"中药材",   "中药饮片", "中成药",   "化学原制剂",     "抗生素制剂",
                                    "生化药品", "生物制品", "麻醉药品", "精神药品",       "医疗用毒性药品",
                                    "消毒药品", "保健食品", "医疗器械"};
             // Thirteen names give the numbers 1001 to 1013. The number comes from the position
             // alone, so a name put in the middle shifts the numbers of those after it; new ones
             // belong at the end.
             for (int i = 0; i < 13; ++i)
                 ins("jxc_gspcs", {{"gsp_sn", QString::number(1001 + i)}, {"gsp_name", s(names[i])}, {"gsp_sele", 0}});
         }},
        {"jxc_yjlx",
         [] {
             const char* names[] = {"片剂", "胶囊", "颗粒", "丸剂",   "散剂", "滴丸", "口服液", "洗剂", "膏剂",
                                    "喷雾剂", "粉剂", "栓剂", "糖浆", "针剂", "注射器", "贴剂", "润滑剂"};
             // Seventeen names, numbered 1001 to 1017 in array order.
             for (int i = 0; i < 17; ++i)
                 ins("jxc_yjlx", {{"lx_sn", QString::number(1001 + i)}, {"g_yjlx", s(names[i])}});
         }},
        {"jxc_hjxx",
         [] {
             ins("jxc_hjxx",
                 {{"hj_sn", "1001"}, {"hj_name", s("默认库位")}, {"hj_wz", s("默认位置")}, {"hj_flag", "1"}});
         }},
        {"jxc_kdgs",
         [] {
             const char* names[] = {"EMS",      "顺丰快递", "中通快递", "申通快递", "天天快递",       "星晨急便",
                                    "圆通速递", "韵达快运", "宅急送",   "中铁快运", "汇通快运",       "信丰物流",
                                    "快捷快递", "德邦快递", "百世快运", "优速快递", "速腾快递",       "远成快运",
                                    "韵达速递", "百世快递", "全速通国际快递", "汇升快递", "联合快递"};
             // Twenty-three names, numbered 1001 to 1023.
             for (int i = 0; i < 23; ++i)
                 ins("jxc_kdgs", {{"kg_sn", QString::number(1001 + i)}, {"kg_name", s(names[i])}});
         }},
        {"jxc_mzjcxm",
         [] {
             // bh is a text and not a number because variants of an item extend its code with a
             // star and a counter: "120400001*1" and "120400001*2" belong to "120400001". The
             // plain running number is kept apart in sn. The signs in front of the names are part
             // of the stored name.
             const struct {
                 const char* sn;
                 const char* bh;
                 const char* name;
                 int price;
             } items[] = {{"100001", "120400001", "⊙※△肌肉注射", 12},
                          {"100002", "120400001*1", "⊙※△皮下注射", 8},
                          {"100003", "120400001*2", "⊙※△皮内注射", 40},
                          {"100004", "120400002", "⊙※△静脉注射", 40}};
             for (const auto& it : items)
                 ins("jxc_mzjcxm", {{"xm_sn", it.sn},
                                    {"xm_bh", it.bh},
                                    {"xm_name", s(it.name)},
                                    {"xm_dj", it.price},
                                    {"xm_dw", s("次")},
                                    {"xm_note", ""}});
         }},
        {"jxc_mzcs",
         [] {
             // Three vocabularies share the table jxc_mzcs and are told apart by mz_flag alone, so
             // a reader of the table has to filter by it.
             const char* jblx[] = {"内科", "外科", "儿科", "皮肤科", "耳鼻喉", "妇科", "眼科", "传染病"};
             const char* mzyf[] = {"口服", "冲服", "静脉注射", "肌肉注射", "外用", "煎服"};
             const char* mzpc[] = {"每日一次", "每日两次", "每日三次", "每日四次", "早晚各一次", "每晚一次"};
             // One counter serves all three lists, so mz_sn is unique across the table and not
             // just within a list.
             int sn = 1001;
             // The counter is captured by reference; a copy would not carry the count from one
             // call to the next. The increment comes after the use, so the first row gets 1001.
             auto add = [&sn](const char* name, const char* flag) {
                 ins("jxc_mzcs", {{"mz_sn", QString::number(sn++)}, {"mz_name", s(name)}, {"mz_flag", flag}, {"mz_sele", 0}});
             };
             // The order of the three loops fixes the numbers: the eight "jblx" entries get 1001
             // to 1008, the six "mzyf" entries 1009 to 1014 and the six "mzpc" entries 1015 to
             // 1020. A word added to an earlier list moves all later numbers in newly created
             // tables.
             for (const char* n : jblx) add(n, "jblx");
             for (const char* n : mzyf) add(n, "mzyf");
             for (const char* n : mzpc) add(n, "mzpc");
         }},
        {"jxc_mzyz",
         [] {
             for (const char* t : kAdvice) ins("jxc_mzyz", {{"mz_yz", s(t)}});
         }},
    };
    return h;
}

}  // namespace

// Expects the table to exist already; CreateTable calls it after creating the table. It neither
// clears the table nor looks for earlier rows, so a second call on the same table tries to insert
// the seeds again. Errors are not caught here and pass up to the caller, whose transaction covers
// the rows written so far.
void WriteSeedRows(const QString& table) {
    const auto& h = seeders();
    // Makes the lookup independent of case, as FindTable is: "JXC_Goods" finds the entry
    // "jxc_goods".
    auto it = h.find(table.toLower());
    // No entry is the normal case for a table without seeds, so it ends quietly and not with an
    // error; a misspelt name ends the same way.
    if (it != h.end()) (*it)();
}

}  // namespace schema
