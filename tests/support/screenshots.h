// Pictures of windows as a user sees them, to be looked at: taken only with
// STOCKARA_SHOTS set (a folder) and under a real display (xvfb-run at
// 1024x768 and 1920x1080), saved as "<prefix>-<width>x<height>-<name>.png".
#pragma once

#include <QString>
#include <functional>

class QDialog;

class QScreen;

namespace testing_support {

class ScriptedModals;

class ScreenShots {
public:
    explicit ScreenShots(const QString& prefix);
    // A folder is named and the display is a real one; a test skips otherwise.
    bool wanted() const;
    static constexpr const char* skipReason = "set STOCKARA_SHOTS and run under a display";
    QScreen* screen() const { return m_screen; }
    // The whole screen once pending events are handled and the windows settled.
    void take(const QString& name) const;
    // Answers the dialogs of class `dialogClass` opened through `modals`:
    // each is shown, made ready by `prepare` (when given), pictured as
    // `name`, hidden and rejected.
    void takeDialog(ScriptedModals& modals, const char* dialogClass, const char* name,
                    std::function<void(QDialog*)> prepare = {}) const;
    // The same for a window of class `Form`, activated as its opener does.
    template <class Form>
    void takeForm(ScriptedModals& modals, const char* formClass, const char* name) const {
        takeDialog(modals, formClass, name, [](QDialog* d) { static_cast<Form*>(d)->FormActivate(); });
    }

private:
    QString m_folder;
    QString m_prefix;
    QScreen* m_screen = nullptr;
};

}  // namespace testing_support
