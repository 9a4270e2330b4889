#include "support/harness.h"

#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/ui/desktop.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testing_support {

// ------------------------------------------------------------ messages

ScriptedMessages::ScriptedMessages() {
    ui::setMessageHandler([this](const ui::MessageRecord& r) {
        ui::MessageRecord rec = r;
        int buttons = r.flags & 0x0F;
        if (!m_answers.isEmpty()) {
            rec.answer = m_answers.takeFirst();
        } else if (buttons == ui::MB_OK) {
            rec.answer = ui::IDOK;
        } else if (buttons == ui::MB_OKCANCEL) {
            rec.answer = defaultQuestionAnswer == ui::IDYES ? ui::IDOK : ui::IDCANCEL;
        } else {
            rec.answer = defaultQuestionAnswer;
        }
        m_shown.push_back(rec);
        return rec.answer;
    });
    ui::setInputHandler([this](const QString& prompt, QString& value) {
        ui::MessageRecord rec{prompt, QStringLiteral("input"), 0, 0};
        m_shown.push_back(rec);
        if (m_inputs.isEmpty()) return false;
        auto a = m_inputs.takeFirst();
        if (a.second) value = a.first;
        return a.second;
    });
}

ScriptedMessages::~ScriptedMessages() {
    ui::setMessageHandler({});
    ui::setInputHandler({});
}

void ScriptedMessages::answerInput(const QString& text, bool ok) { m_inputs.push_back({text, ok}); }

QStringList ScriptedMessages::texts() const {
    QStringList l;
    for (const auto& r : m_shown) l << r.text;
    return l;
}

bool ScriptedMessages::saw(const QString& fragment) const {
    for (const auto& r : m_shown)
        if (r.text.contains(fragment)) return true;
    return false;
}

// ------------------------------------------------------------ modals

ScriptedModals::ScriptedModals() {
    ui::setModalHandler([this](QDialog* d) {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        m_opened << cls;
        auto it = m_handlers.find(cls);
        if (it != m_handlers.end()) return (*it)(d);
        return int(QDialog::Rejected);
    });
}

ScriptedModals::~ScriptedModals() { ui::setModalHandler({}); }

// ------------------------------------------------------------ desktop

RecordedUrls::RecordedUrls() {
    ui::setUrlHandler([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
}

RecordedUrls::~RecordedUrls() { ui::setUrlHandler({}); }

// ------------------------------------------------------------ database

namespace {
std::function<void(const QString&)>& builder() {
    static std::function<void(const QString&)> b;
    return b;
}
}  // namespace

void setTemplateBuilder(std::function<void(const QString& path)> b) { builder() = std::move(b); }

QString templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("template.mdb"));
        if (builder()) {
            builder()(path);
        } else {
            db::SqlConnection c(QStringLiteral("template_builder"));
            c.openOrCreate(path);
            c.close();
        }
    }
    return path;
}

void DbFixture::SetUp() {
    msgs = std::make_unique<ScriptedMessages>();
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QDir root(m_dir->path());
    for (const char* sub : {"data", "Layout", "report", "picture", "skinfiles"}) root.mkpath(QString::fromLatin1(sub));
    os::setProgramDir(m_dir->path());
    ASSERT_TRUE(QFile::copy(templateDatabase(), dataPath(QStringLiteral("jxc.mdb"))));
    QFile::setPermissions(dataPath(QStringLiteral("jxc.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    m_dm = new TF_DataModule(nullptr, true);
    ASSERT_TRUE(m_dm->ADOConn()->connected());
}

void DbFixture::TearDown() {
    delete m_dm;
    m_dm = nullptr;
    msgs.reset();
    m_dir.reset();
}

QString DbFixture::programDir() const { return m_dir->path(); }
QString DbFixture::dataPath(const QString& file) const { return m_dir->filePath(QStringLiteral("data/") + file); }

// ------------------------------------------------------------ clock

FixedClock::FixedClock(const QDateTime& at) { os::Clock::setFixed(at); }
FixedClock::~FixedClock() { os::Clock::release(); }

}  // namespace testing_support
