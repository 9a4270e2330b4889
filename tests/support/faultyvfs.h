// A file-system layer over the engine's own that fails the flush of a
// database's write-ahead log the way a failing disk does: the frames are
// written, the sync that should make them durable reports an I/O error.
// Connections opened while an object lives use the layer (it is the
// engine's default file system meanwhile); they keep working through it
// after the object is gone.
#pragma once

namespace testing_support {

class FailingLogFlush {
public:
    FailingLogFlush();
    ~FailingLogFlush();
    FailingLogFlush(const FailingLogFlush&) = delete;
    FailingLogFlush& operator=(const FailingLogFlush&) = delete;
    // The next `times` syncs of a write-ahead log fail.
    void failNext(int times = 1);
    // How many syncs have been failed so far.
    int failed() const;
};

}  // namespace testing_support
