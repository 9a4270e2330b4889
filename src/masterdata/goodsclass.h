// The goods classes (jxc_goodsclass): a tree by key gc_key and parent key
// gc_pid, each class with its code gc_sn (4 digits at the top, 3 more per
// level), its class ID gc_cid (the key it was created with; goods codes
// begin with it) and its name with the name's quick code.
//
// The changes made to the tree, without dialogs: each checks what it needs
// inside one write transaction, changes nothing when it refuses, and answers
// an Outcome whose text the form shows. The questions (delete) come from
// the checks the form runs first.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <QVector>

namespace goodsclass {

inline constexpr int kRootKey = 1;                                 // "所有类别"
inline const QString kDefaultClassCode = QStringLiteral("1000");   // "默认类别"
inline const QString kNewClassName = QStringLiteral("新类别");
// A class whose code has this many characters or more takes no children.
inline constexpr int kDeepestCodeLength = 16;
inline constexpr int kNameLength = 64;

struct ClassRow {
    int id = 0;
    int key = 0;
    int parentKey = 0;
    int classId = 0;
    QString code;
    QString name;
    QString quickCode;
    bool isRoot() const { return parentKey == 0; }
};

// Every class, by key.
QVector<ClassRow> LoadClasses();
// The class with that key; a row with key 0 when there is none.
ClassRow ClassByKey(int key);

// A new class "新类别" under the parent: key one above the largest (a key
// above 10 that is a multiple of 10 is skipped), its code by the class code
// rule, its class ID the key. `newKey` receives the key.
Outcome AddClass(int parentKey, int* newKey = nullptr, const QString& name = kNewClassName);
// New name (trimmed) and its quick code.
Outcome RenameClass(int key, const QString& name);
// The refusals of a delete, then its question.
Checks DeleteClassChecks(int key);
// Deletes the class and every class below it in the tree, after the checks.
Outcome DeleteClass(int key);

// Moves that change only the parent (codes stay): up to the grandparent,
// down under the next sibling (or the previous one for the last), and a
// drop onto a class nearer the root than the dragged one.
Outcome MoveClassUp(int key);
Outcome MoveClassDown(int key);
bool CanDropClass(int key, int targetKey);
Outcome DropClass(int key, int targetKey);

// The class move of the bulk tools: the class becomes a child of the target,
// or its sibling after or before it (siblings are ordered by key, so keys
// are renumbered), then it and its subtree get the next free code there and
// their goods follow; goods codes and class IDs stay.
enum class MovePosition { Child, After, Before };
Outcome MoveClass(int sourceKey, int targetKey, MovePosition position);

}  // namespace goodsclass
