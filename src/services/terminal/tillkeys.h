// The till's function keys: twelve functions, each bound to one key in
// jxc_gnb (gn_name the function's label, gn_jz the key's virtual-key code),
// shared by every till on the database. F5 always pays, F1 is help, Esc
// closes; only keys with a name can be bound.
#pragma once

#include <QString>
#include <QVector>

namespace till {

struct FunctionKeyDef {
    QString label;   // gn_name
    QString legend;  // the legend's caption
    int defaultKey;  // the code the database seeds
};
// In the order of the key dialog and the legend.
const QVector<FunctionKeyDef>& FunctionKeys();

inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF5 = 116;

// The name of a virtual-key code ("F8", "Delete", "="); "" for a key that
// cannot be bound.
QString KeyCodeToName(int code);
// The virtual-key code of a Qt key (Qt::Key values; `keypad` for the
// numeric pad's operators); 0 when it has none.
int VirtualKeyOf(int qtKey, bool keypad);
// gn_jz of the function's row; 0 when it has none.
int FunctionKeyCode(const QString& label);
// The name of the key bound to the function; "" when none.
QString GetFunctionKeyName(const QString& label);

struct KeyAssignment {
    bool stored = false;
    QString refusal;  // the text of the box when the key is taken
    QString name;     // the key's name as the edit shows it
};
// Binds the key to the function: refused when F5, F1 or a key another (or
// the same) function holds; a key without a name is ignored.
KeyAssignment AssignFunctionKey(const QString& label, int code);

}  // namespace till
