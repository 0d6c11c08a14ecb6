/*
 * Decides which profile the keyboard should switch to as the window in front changes. Each
 * activation restarts a settle timer, and only the window in front when it fires is matched
 * against the rules. The chosen profile waits in m_wanted until a keyboard is present and is
 * emitted only when it differs from m_current. A manual choice holds the profile while the same
 * application stays in front; the timer can be passed in.
 */
#include "AutoProfileSwitcher.h"

#include <QTimer>

namespace autoprofile {

namespace {

// The default settle timer: a single-shot QTimer that forwards its timeout to the callback when
// one is set.
class QtSettleTimer : public SettleTimer
{
public:
    QtSettleTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Windows belong to one application when the executable and both WM class fields match.
bool sameApplication(const WindowInfo &a, const WindowInfo &b)
{
    return a.executable == b.executable && a.wmClassInstance == b.wmClassInstance && a.wmClass == b.wmClass;
}

} // namespace

AutoProfileSwitcher::AutoProfileSwitcher(std::unique_ptr<SettleTimer> timer, QObject *parent)
    : QObject(parent), m_timer(timer ? std::move(timer) : std::make_unique<QtSettleTimer>())
{
    m_timer->timeout = [this] { settled(); };
}

AutoProfileSwitcher::~AutoProfileSwitcher()
{
    // The callback captures this; clearing it keeps a late timeout from reaching a destroyed
    // switcher.
    m_timer->timeout = nullptr;
}

void AutoProfileSwitcher::setRules(const RuleSet &rules)
{
    m_rules = rules;
}

void AutoProfileSwitcher::setProfileCount(int count)
{
    // Clamped: -1 gives 0, a count above maxRuleProfile gives maxRuleProfile.
    m_profileCount = qBound(0, count, maxRuleProfile);
}

void AutoProfileSwitcher::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_timer->stop();
        m_pending = false;
        m_wanted = 0;
    }
}

void AutoProfileSwitcher::windowActivated(const WindowInfo &window)
{
    if (!m_enabled)
        return;
    // The program's own window drops a pending activation, so coming here keeps the profile of the
    // application before.
    if (window.ownWindow) {
        m_timer->stop();
        m_pending = false;
        return;
    }
    m_pendingWindow = window;
    m_pending = true;
    m_timer->start(settleMs);
}

void AutoProfileSwitcher::settled()
{
    if (!m_pending || !m_enabled)
        return;
    m_pending = false;
    // A manual hold lasts while the same application stays in front; another application ends it
    // and the rules apply again.
    const bool sameApp = m_haveFront && sameApplication(m_front, m_pendingWindow);
    m_front = m_pendingWindow;
    m_haveFront = true;
    if (m_manualHold) {
        if (sameApp)
            return;
        m_manualHold = false;
    }
    request(matchProfile(m_rules, m_front));
}

void AutoProfileSwitcher::request(int profile)
{
    // 0: the application in front leaves the profile as it is, so a choice
    // still waiting for the keyboard is stale as well.
    m_wanted = profile >= 1 && profile <= m_profileCount ? profile : 0;
    flush();
}

void AutoProfileSwitcher::flush()
{
    if (!m_present || m_wanted == 0)
        return;
    const int profile = m_wanted;
    m_wanted = 0;
    // The wanted value is used up even when it is already current, so nothing is emitted twice.
    if (profile == m_current)
        return;
    m_current = profile;
    emit switchProfile(profile);
}

void AutoProfileSwitcher::manualChoice(int profile)
{
    m_manualHold = true;
    m_wanted = 0;
    if (profile >= 1 && profile <= maxRuleProfile)
        m_current = profile;
    // The choice is about the application in front now, also when its
    // activation has not settled yet.
    if (m_pending) {
        m_timer->stop();
        m_pending = false;
        m_front = m_pendingWindow;
        m_haveFront = true;
    }
}

void AutoProfileSwitcher::keyboardPresent(bool present)
{
    m_present = present;
    if (!present) {
        m_current = 0; // whatever it holds when it comes back is read again
        return;
    }
    flush();
}

void AutoProfileSwitcher::currentProfileChanged(int profile)
{
    m_current = profile >= 1 && profile <= maxRuleProfile ? profile : 0;
}

} // namespace autoprofile
