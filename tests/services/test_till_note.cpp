// The till's note of each cashier's open ticket survives a write that fails
// (a full disk, a file-size limit): the old note stays whole, never replaced
// by a side file that was not written to the end.
#include "services/terminal/till.h"
#include "support/harness.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Writes past `bytes` of any file fail (EFBIG) for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit r = m_old;
        r.rlim_cur = bytes;
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() {
        if (m_set) setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_oldSignal)(int) = nullptr;
};

class TillNote : public testing_support::DbFixture {};

TEST_F(TillNote, AFailedWriteLeavesTheOldNoteWhole) {
    till::NoteOpenTicket(QStringLiteral("张三"), QStringLiteral("XS25030510001"));
    till::NoteOpenTicket(QStringLiteral("李四"), QStringLiteral("XS25030510002"));
    {
        FileSizeLimit limit(24);
        ASSERT_TRUE(limit.set());
        till::NoteOpenTicket(QStringLiteral("王五"), QStringLiteral("XS25030510003"));
        till::NoteOpenTicket(QStringLiteral("张三"), QString());
    }
    EXPECT_EQ(till::NotedOpenTicket(QStringLiteral("张三")), QStringLiteral("XS25030510001"));
    EXPECT_EQ(till::NotedOpenTicket(QStringLiteral("李四")), QStringLiteral("XS25030510002"));
    EXPECT_EQ(till::NotedOpenTicket(QStringLiteral("王五")), QString());
    // With room again the note is written as usual.
    till::NoteOpenTicket(QStringLiteral("王五"), QStringLiteral("XS25030510003"));
    EXPECT_EQ(till::NotedOpenTicket(QStringLiteral("王五")), QStringLiteral("XS25030510003"));
    EXPECT_EQ(till::NotedOpenTicket(QStringLiteral("张三")), QStringLiteral("XS25030510001"));
}

}  // namespace
