// The protocol-free part of the wlroots foreign-toplevel source: which
// window is in front after a stream of handle events, and the state arrays.
// The source on a real compositor is tested on headless sway
// (tests/wayland/tst_autoprofile_wayland.cpp).
#include "hooks/WlrForeignToplevelSource.h"

#include <QtTest>

#include <cstring>

namespace {

// One announced toplevel with its first update.
void open(ToplevelTracker &t, quint64 id, const QString &appId, const QString &title, bool activated)
{
    t.added(id);
    t.appId(id, appId);
    t.title(id, title);
    t.states(id, activated);
    t.done(id);
}

QString front(const ToplevelTracker &t)
{
    const ActiveWindow w = t.active();
    return w.id ? QStringLiteral("%1:%2:%3").arg(w.id).arg(w.wmClass, w.title) : QStringLiteral("none");
}

} // namespace

class TstWlrToplevel : public QObject
{
    Q_OBJECT
private slots:
    void focusChanges();
    void updatesWaitForDone();
    void openWindowsAndOwnWindow();
    void statesArray_data();
    void statesArray();
};

// The window in front through the orders compositors send a focus change in.
void TstWlrToplevel::focusChanges()
{
    ToplevelTracker t;
    QCOMPARE(front(t), QStringLiteral("none"));
    open(t, 1, "alpha", "Alpha Game", true);
    open(t, 2, "beta", "Beta Editor", false);
    QCOMPARE(front(t), QStringLiteral("1:alpha:Alpha Game"));

    // The old window loses "activated" first, then the new one gains it.
    t.states(1, false);
    t.done(1);
    QCOMPARE(front(t), QStringLiteral("none"));
    t.states(2, true);
    t.done(2);
    QCOMPARE(front(t), QStringLiteral("2:beta:Beta Editor"));

    // The new one first: for a moment both are active; the newer wins, and
    // the old one clearing changes nothing.
    t.states(1, true);
    t.done(1);
    QCOMPARE(front(t), QStringLiteral("1:alpha:Alpha Game"));
    t.states(2, false);
    t.done(2);
    QCOMPARE(front(t), QStringLiteral("1:alpha:Alpha Game"));

    // A window in front that closes: nothing is in front until another is
    // activated; one that stayed active underneath is in front again.
    open(t, 3, "gamma", "Gamma", true);
    QCOMPARE(front(t), QStringLiteral("3:gamma:Gamma"));
    t.closed(3);
    QCOMPARE(front(t), QStringLiteral("1:alpha:Alpha Game"));
    t.closed(1);
    QCOMPARE(front(t), QStringLiteral("none"));
    // Events for a handle the tracker never saw (or closed) change nothing.
    t.title(1, "late");
    t.states(7, true);
    t.done(7);
    QCOMPARE(front(t), QStringLiteral("none"));
    QCOMPARE(t.windows().size(), 1);
}

// A title or app id takes effect with the handle's done, and a property not
// sent again keeps its value.
void TstWlrToplevel::updatesWaitForDone()
{
    ToplevelTracker t;
    t.added(5);
    t.appId(5, "firefox");
    t.states(5, true);
    QCOMPARE(front(t), QStringLiteral("none")); // not complete yet
    QCOMPARE(t.windows().size(), 0);
    t.title(5, "Tab one");
    t.done(5);
    QCOMPARE(front(t), QStringLiteral("5:firefox:Tab one"));
    t.title(5, "Tab two");
    QCOMPARE(front(t), QStringLiteral("5:firefox:Tab one"));
    t.done(5);
    QCOMPARE(front(t), QStringLiteral("5:firefox:Tab two"));
    // A done alone (an output change, say) keeps everything.
    t.done(5);
    QCOMPARE(front(t), QStringLiteral("5:firefox:Tab two"));
    // Neither an executable nor a pid comes from this protocol.
    QCOMPARE(t.active().executable, QString());
    QCOMPARE(t.active().pid, 0);
    QCOMPARE(t.active().wmClassInstance, QString());
}

void TstWlrToplevel::openWindowsAndOwnWindow()
{
    ToplevelTracker t;
    t.setOwnAppId("io.github.r7config", 4242);
    open(t, 3, "beta", "B", false);
    open(t, 1, "io.github.r7config", "R7", true);
    t.added(2); // announced, no done yet
    open(t, 4, "alpha", "A", false);
    const QList<ActiveWindow> windows = t.windows();
    QCOMPARE(windows.size(), 3);
    QCOMPARE(windows.at(0).id, quint64(3));
    QCOMPARE(windows.at(1).id, quint64(1));
    QCOMPARE(windows.at(2).id, quint64(4));
    QCOMPARE(windows.at(1).pid, qint64(4242)); // this program's own window
    QCOMPARE(windows.at(0).pid, qint64(0));
    QCOMPARE(t.active().pid, qint64(4242));
    // Another app id that only contains ours is not ours.
    open(t, 6, "io.github.r7config.helper", "H", true);
    QCOMPARE(t.active().pid, qint64(0));
}

void TstWlrToplevel::statesArray_data()
{
    QTest::addColumn<QList<quint32>>("states");
    QTest::addColumn<int>("cut"); // bytes left off the end
    QTest::addColumn<bool>("activated");
    // 0 maximized, 1 minimized, 2 activated, 3 fullscreen
    QTest::newRow("empty") << QList<quint32>{} << 0 << false;
    QTest::newRow("activated") << QList<quint32>{2} << 0 << true;
    QTest::newRow("maximized, activated, fullscreen") << QList<quint32>{0, 2, 3} << 0 << true;
    QTest::newRow("minimized and others") << QList<quint32>{0, 1, 3} << 0 << false;
    QTest::newRow("unknown state values") << QList<quint32>{99, 0xffffffffu} << 0 << false;
    QTest::newRow("activated, then a torn value") << QList<quint32>{2, 2} << 2 << true;
    QTest::newRow("only a torn value") << QList<quint32>{2} << 1 << false;
}

void TstWlrToplevel::statesArray()
{
    QFETCH(QList<quint32>, states);
    QFETCH(int, cut);
    QFETCH(bool, activated);
    // Copied to an odd address: the array need not be aligned.
    QByteArray bytes(1, '\0');
    bytes.append(reinterpret_cast<const char *>(states.constData()), states.size() * 4);
    QCOMPARE(toplevelStatesActivated(bytes.constData() + 1, size_t(bytes.size() - 1 - cut)), activated);
    QCOMPARE(toplevelStatesActivated(nullptr, 0), false);
}

QTEST_GUILESS_MAIN(TstWlrToplevel)
#include "tst_wlr_toplevel.moc"
