// Test harness: a fresh database per test, scripted message boxes and modal
// forms, a fixed clock.
#pragma once

#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TF_DataModule;

namespace testing_support {

// Records every message box shown while alive and answers them: first from
// the queue of scripted answers, then with the default answer for the box's
// buttons (OK for OK-only boxes, `defaultQuestionAnswer` for the others).
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(int id) { m_answers.push_back(id); }          // queue IDYES, IDNO, ...
    void answerInput(const QString& text, bool ok = true);     // queue an input-box answer
    int defaultQuestionAnswer = ui::IDNO;
    const QVector<ui::MessageRecord>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.back().text; }
    bool saw(const QString& fragment) const;  // some box text contains fragment
    void clear() { m_shown.clear(); }

private:
    QVector<int> m_answers;
    QVector<std::pair<QString, bool>> m_inputs;
    QVector<ui::MessageRecord> m_shown;
};

// Answers modal openings: a handler per form class name (QMetaObject class
// name, e.g. "TF_Login"); unlisted forms are recorded and rejected.
class ScriptedModals {
public:
    ScriptedModals();
    ~ScriptedModals();
    void on(const QString& className, std::function<int(QDialog*)> handler) { m_handlers[className] = std::move(handler); }
    QStringList opened() const { return m_opened; }

private:
    QMap<QString, std::function<int(QDialog*)>> m_handlers;
    QStringList m_opened;
};

// Records the addresses handed to the desktop (web pages, local files)
// instead of opening them.
class RecordedUrls {
public:
    RecordedUrls();
    ~RecordedUrls();
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

// A scratch program folder (data/, Layout/, report/ ...) with a fresh copy of
// the template database as data/jxc.mdb, and the data module connected to it.
// The template is made once per test binary by the schema routines.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const;
    QString dataPath(const QString& file) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    TF_DataModule* m_dm = nullptr;
    std::unique_ptr<ScriptedMessages> msgs;
};

// Path of the template database (made on first call).
QString templateDatabase();
// How the template is made: the schema routines register themselves here.
void setTemplateBuilder(std::function<void(const QString& path)> builder);

// Fixes the clock for the life of the object.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
};

}  // namespace testing_support
