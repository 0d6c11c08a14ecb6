// Automatic profiles: the rules file and the settings as the rules editor of
// the scene reads and stores them, the open windows to make rules from, and
// the autostart entry.
#include "myQQuickView.h"

#include "app/Autostart.h"
#include "app/autoprofile/ProfileRules.h"

#include <QCoreApplication>

using autoprofile::Rule;
using autoprofile::RuleSet;

namespace {

QString rulesPath()
{
    // The path is relative to the working directory.
    return QStringLiteral("./modules/") + autoprofile::rulesFileName();
}

const char *fieldName(Rule::Field field)
{
    // Gives the scene's name for each rule kind. Any value outside the three cases falls back to
    // "exe".
    switch (field) {
    case Rule::Executable: return "exe";
    case Rule::WindowClass: return "class";
    case Rule::Title: return "title";
    }
    return "exe";
}

bool fieldFromName(const QString &name, Rule::Field *field)
{
    // The reverse of fieldName(). On an unknown name it returns false and leaves *field as it was.
    if (name == QLatin1String("exe"))
        *field = Rule::Executable;
    else if (name == QLatin1String("class"))
        *field = Rule::WindowClass;
    else if (name == QLatin1String("title"))
        *field = Rule::Title;
    else
        return false;
    return true;
}

// A whole number from the scene (numbers arrive as doubles); -1 otherwise.
int wholeNumber(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // The value is kept only when its conversion succeeds and it has no fraction. 3.0 gives 3; 2.5
    // or "abc" gives -1.
    return ok && d == int(d) ? int(d) : -1;
}

// The rules and settings as the scene reads them.
QVariantMap ruleSetMap(const RuleSet &set)
{
    QVariantList rules;
    for (const Rule &rule : set.rules)
        rules.append(QVariantMap{{QStringLiteral("field"), QString::fromLatin1(fieldName(rule.field))},
                                 {QStringLiteral("pattern"), rule.pattern},
                                 {QStringLiteral("profile"), rule.profile}});
    // The keys here are the ones saveProfileRules() reads back, so a stored map can be saved again
    // as it is.
    return QVariantMap{{QStringLiteral("rules"), rules},
                       {QStringLiteral("defaultProfile"), set.defaultProfile},
                       {QStringLiteral("automatic"), set.automatic},
                       {QStringLiteral("notify"), set.notify},
                       {QStringLiteral("background"), set.background}};
}

QString coverageName(ActiveWindowSource::Coverage coverage)
{
    switch (coverage) {
    case ActiveWindowSource::Coverage::Everything: return QStringLiteral("all");
    case ActiveWindowSource::Coverage::X11Only: return QStringLiteral("x11");
    case ActiveWindowSource::Coverage::NoExecutables: return QStringLiteral("noexe");
    }
    return QStringLiteral("all");
}

// Every editor call reports in this shape; error stays empty on success.
QVariantMap outcome(bool ok, const QString &error = QString())
{
    return QVariantMap{{QStringLiteral("ok"), ok}, {QStringLiteral("error"), error}};
}

} // namespace

QVariantMap myQQuickView::loadProfileRules()
{
    const autoprofile::ReadResult read = autoprofile::readRules(rulesPath());
    QString reason;
    // What the source here sees: "all", "x11" (X11 applications only) or
    // "noexe" (no executables: "exe" rules do not match); "" when none runs.
    QString coverage;
    // A fresh source is made and started only to learn its coverage or why it cannot run. It is
    // destroyed when this method returns.
    if (makeWindowSource) {
        std::unique_ptr<ActiveWindowSource> source = makeWindowSource();
        // With no factory, or a factory that returns null, both reason and coverage stay empty.
        if (source && !source->start())
            reason = source->unavailableReason();
        else if (source)
            coverage = coverageName(source->coverage());
    }
    QVariantMap map = ruleSetMap(read.rules);
    map.insert(QStringLiteral("startWithDesktop"), autostart::isEnabled(autostart::entryPath()));
    // The read error goes to the scene together with the rules map, so the editor can offer to
    // replace a broken file.
    map.insert(QStringLiteral("error"), read.error);
    map.insert(QStringLiteral("sourceReason"), reason);
    map.insert(QStringLiteral("sourceCoverage"), coverage);
    return map;
}

QVariantMap myQQuickView::saveProfileRules(QVariantMap map, bool replaceBroken)
{
    RuleSet set;
    const QVariantList rules = map.value(QStringLiteral("rules")).toList();
    for (int i = 0; i < rules.size(); ++i) {
        const QVariantMap item = rules.at(i).toMap();
        Rule rule;
        // The first rule with an unknown kind stops the whole save, numbered from 1. The third
        // rule gives "Rule 3".
        if (!fieldFromName(item.value(QStringLiteral("field")).toString(), &rule.field))
            return outcome(false, QStringLiteral("Rule %1: the kind must be exe, class or title.").arg(i + 1));
        rule.pattern = item.value(QStringLiteral("pattern")).toString();
        // A missing or fractional profile becomes -1 and is not range-checked here.
        rule.profile = wholeNumber(item.value(QStringLiteral("profile")));
        set.rules.append(rule);
    }
    // A missing default is taken as 0. Only 0 to maxRuleProfile passes the check below.
    set.defaultProfile = wholeNumber(map.value(QStringLiteral("defaultProfile"), 0));
    if (set.defaultProfile < 0 || set.defaultProfile > autoprofile::maxRuleProfile)
        return outcome(false, QStringLiteral("The profile when no rule matches must be none or 1 to %1.")
                                  .arg(autoprofile::maxRuleProfile));
    // A setting the map leaves out keeps what the file holds now: the tray
    // switches automatic profiles on and off in the same file.
    const autoprofile::ReadResult current = autoprofile::readRules(rulesPath());
    auto setting = [&](const char *key, bool now) {
        const QString name = QLatin1String(key);
        return map.contains(name) ? map.value(name).toBool() : now;
    };
    set.automatic = setting("automatic", current.rules.automatic);
    set.notify = setting("notify", current.rules.notify);
    set.background = setting("background", current.rules.background);

    QString error;
    // Formatting the set first means an invalid set is reported even when the file on disk is
    // broken.
    if (autoprofile::formatRules(set, &error).isEmpty())
        return outcome(false, QStringLiteral("Not saved: %1").arg(error));
    // An unreadable file is only overwritten when the caller sets replaceBroken.
    if (!replaceBroken && !current.error.isEmpty())
        return outcome(false, QStringLiteral("Not saved: the rules file could not be read (%1) and is kept "
                                             "until you choose to replace it.").arg(current.error));
    if (!autoprofile::writeRules(rulesPath(), set, &error))
        return outcome(false, QStringLiteral("Not saved: %1").arg(error));
    QVariantMap result = outcome(true);
    // Returns what was written, so the scene can show the stored values rather than its own input.
    result.insert(QStringLiteral("stored"), ruleSetMap(set));
    return result;
}

QVariantList myQQuickView::openWindows()
{
    QVariantList list;
    if (!makeWindowSource)
        return list;
    std::unique_ptr<ActiveWindowSource> source = makeWindowSource();
    if (!source || !source->start())
        return list;
    // Windows of this process are skipped, so the editor does not offer its own window as a rule
    // source.
    const qint64 ownPid = QCoreApplication::applicationPid();
    for (const ActiveWindow &window : source->openWindows()) {
        if (window.pid == ownPid)
            continue;
        list.append(QVariantMap{{QStringLiteral("instance"), window.wmClassInstance},
                                {QStringLiteral("wmClass"), window.wmClass},
                                {QStringLiteral("executable"), window.executable},
                                {QStringLiteral("title"), window.title}});
    }
    return list;
}

QVariantMap myQQuickView::setStartWithDesktop(bool enabled)
{
    // The entry's program is built from this executable's path and the modules location given when
    // the program was built.
    const QString program = autostart::programForEntry(QCoreApplication::applicationFilePath(),
                                                       QStringLiteral(R7_AUTOSTART_SHIPPED_MODULES));
    QString error;
    if (!autostart::setEnabled(autostart::entryPath(), enabled, program, &error))
        return outcome(false, error);
    return outcome(true);
}
