#pragma once

#include "ProfileRules.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace autoprofile {

// The single-shot timer the switcher waits on, replaceable so that tests
// fire it themselves instead of waiting.
class SettleTimer
{
public:
    virtual ~SettleTimer() = default;
    virtual void start(int ms) = 0; // (re)starts; a running wait is dropped
    virtual void stop() = 0;
    std::function<void()> timeout;
};

// Decides when the keyboard switches profile because another application came
// to the front.
//
// - A focus change takes effect once it has settled: each activation restarts
//   the wait (settleMs), so Alt+Tab cycling gives at most one switch, for the
//   window the user stopped on.
// - The program's own window coming to the front changes nothing; it only
//   drops an activation still waiting to settle (that window never settled).
// - switchProfile is emitted only for a profile other than the current one.
// - A manual choice (profile menu, tray) holds while the same application
//   stays in front, also across visits to this program's window; it yields
//   when another application comes to the front. An application is told apart
//   by its executable and WM_CLASS; a new title (another tab or document) is
//   the same application.
// - With the keyboard absent the decided profile waits and is emitted when
//   the keyboard is present again.
//
// Profiles are 1..maxRuleProfile here.
class AutoProfileSwitcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int settleMs = 200;

    // Without a timer the switcher uses a QTimer.
    explicit AutoProfileSwitcher(std::unique_ptr<SettleTimer> timer = nullptr, QObject *parent = nullptr);
    ~AutoProfileSwitcher() override;

    void setRules(const RuleSet &rules);
    const RuleSet &rules() const { return m_rules; }

    // How many profiles the keyboard has (from its definition): rules naming a
    // profile above it are not followed. Default: maxRuleProfile.
    void setProfileCount(int count);

    // Off: activations are ignored and nothing is emitted (a pending wait is dropped).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

public slots:
    // From the focus source: a window came to the front (or its title changed).
    void windowActivated(const autoprofile::WindowInfo &window);
    // The user chose `profile` in the profile menu or the tray; the caller has
    // switched the keyboard itself.
    void manualChoice(int profile);
    // The device check's outcome. Call currentProfileChanged with the profile
    // the keyboard reports before keyboardPresent(true), so that a waiting
    // choice the keyboard already has is not sent again.
    void keyboardPresent(bool present);
    // The keyboard's current profile as the program knows it (read from the
    // keyboard or switched by the program); 0 when unknown.
    void currentProfileChanged(int profile);

signals:
    // Send 21H for `profile` (1-based). Emitted once per settled change to a
    // profile other than the current one.
    void switchProfile(int profile);

private:
    void settled();
    void request(int profile);
    void flush();

    std::unique_ptr<SettleTimer> m_timer;
    RuleSet m_rules;
    int m_profileCount = maxRuleProfile;
    bool m_enabled = true;
    bool m_present = false;
    int m_current = 0;  // 0 = unknown
    int m_wanted = 0;   // decided, not yet sent (keyboard absent); 0 = none
    bool m_pending = false;
    WindowInfo m_pendingWindow;
    bool m_haveFront = false;
    WindowInfo m_front; // the application last settled in front (never our own window)
    bool m_manualHold = false;
};

} // namespace autoprofile
