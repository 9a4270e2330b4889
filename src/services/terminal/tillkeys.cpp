/*
 * Translates keys into virtual-key codes and names, and reads and stores in jxc_gnb which key
 * drives which till function. A key press goes through VirtualKeyOf to a code; AssignFunctionKey
 * takes the code only if no function holds it and KeyCodeToName knows it, so the name table
 * doubles as the list of bindable keys.
 */
#include "services/terminal/tillkeys.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"

#include <QHash>
#include <Qt>

namespace till {

// The defaults keep the rules AssignFunctionKey sets for a new binding: none is kKeyF1 or kKeyF5,
// and each has a name in KeyCodeToName (187 is "=", 34 Page Down, 46 Delete, the others F keys).
const QVector<FunctionKeyDef>& FunctionKeys() {
    static const QVector<FunctionKeyDef> keys{
        {QStringLiteral("付款结账"), QStringLiteral("付款结账："), 187},
        {QStringLiteral("修改折扣"), QStringLiteral("修改折扣："), 118},
        {QStringLiteral("修改数量"), QStringLiteral("修改数量："), 115},
        {QStringLiteral("删除当前"), QStringLiteral("删除当前："), 46},
        {QStringLiteral("删除全部"), QStringLiteral("删除全部："), 34},
        {QStringLiteral("选择会员"), QStringLiteral("选择会员："), 113},
        {QStringLiteral("打开钱箱"), QStringLiteral("打开钱箱："), 117},
        {QStringLiteral("挂单"), QStringLiteral("挂单："), 119},
        {QStringLiteral("解挂"), QStringLiteral("解挂："), 120},
        {QStringLiteral("中药副数"), QStringLiteral("中药副数："), 122},
        {QStringLiteral("锁定屏幕"), QStringLiteral("锁定屏幕："), 121},
        {QStringLiteral("设为赠品"), QStringLiteral("设为赠品："), 123},
    };
    return keys;
}

QString KeyCodeToName(int code) {
    static const QHash<int, QString> names{
        {32, QStringLiteral("Space")}, {33, QStringLiteral("Page Up")}, {34, QStringLiteral("Page Down")},
        {35, QStringLiteral("End")},   {36, QStringLiteral("Home")},    {37, QStringLiteral("←")},
        {39, QStringLiteral("→")},     {45, QStringLiteral("Insert")},  {46, QStringLiteral("Delete")},
        {107, QStringLiteral("+")},    {109, QStringLiteral("-")},      {111, QStringLiteral("/")},
        {186, QStringLiteral(";")},    {187, QStringLiteral("=")},      {188, QStringLiteral(",")},
        {189, QStringLiteral("-")},    {191, QStringLiteral("/")},      {192, QStringLiteral("`")},
        {219, QStringLiteral("[")},    {220, QStringLiteral("\\")},     {221, QStringLiteral("]")},
        {222, QStringLiteral("'")},
    };
    // 112 to 123 are F1 to F12: 119 gives 119 - 111 = 8, so "F8".
    if (code >= 112 && code <= 123) return QStringLiteral("F%1").arg(code - 111);
    // A code missing from the table gives an empty name. That keeps Esc (27), Enter (13), the up
    // and down arrows (38, 40), letters and digits unbindable although VirtualKeyOf has codes for
    // them.
    return names.value(code);
}

int VirtualKeyOf(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    // On the main block plus shares its key with "=", so both give 187; the pad's plus is a key of
    // its own, 107.
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    // Away from the pad the asterisk gives 0, which has no name and so cannot be bound.
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 96 + (qtKey - Qt::Key_0) : 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    return 0;
}

int FunctionKeyCode(const QString& label) {
    return svc::scalar(QStringLiteral("select gn_jz from jxc_gnb where gn_name=? order by id limit 1"), {label}).toInt();
}

QString GetFunctionKeyName(const QString& label) {
    const QString v = svc::scalar(QStringLiteral("select gn_jz from jxc_gnb where gn_name=? order by id limit 1"), {label});
    return v.isEmpty() ? QString() : KeyCodeToName(v.toInt());
}

KeyAssignment AssignFunctionKey(const QString& label, int code) {
    KeyAssignment a;
    QString holder;
    // F5 and F1 are settled before the table is asked, so they stay reserved even without a row in
    // jxc_gnb.
    if (code == kKeyF5)
        holder = QStringLiteral("付款结账");
    else if (code == kKeyF1)
        holder = QStringLiteral("帮助");
    else
        holder = svc::scalar(QStringLiteral("select gn_name from jxc_gnb where gn_jz=? order by id limit 1"), {code});
    if (!holder.isEmpty()) {
        a.refusal = QStringLiteral("该键已设置为 “") + holder + QStringLiteral("” 的快捷键，") + QStringLiteral("\r\n\r\n") +
                    QStringLiteral("请选择其它键！");
        return a;
    }
    a.name = KeyCodeToName(code);
    // Returns with refusal and name both empty, which tells this case from a taken key.
    if (a.name.isEmpty()) return a;
    db::Transaction tx(svc::mainConn());
    // No row updated means the function has none yet, so one is added. An existing row loses its
    // old code, which is then free for another function.
    if (svc::exec(QStringLiteral("update jxc_gnb set gn_jz=? where gn_name=?"), {code, label}) == 0)
        svc::exec(QStringLiteral("insert into jxc_gnb (gn_name, gn_jz) values (?,?)"), {label, code});
    WriteLog(QStringLiteral("POS快捷键设置：") + label + QStringLiteral(" = ") + a.name);
    tx.commit();
    a.stored = true;
    return a;
}

}  // namespace till
