/*
 * Matches a front window against the automatic-profile rules and converts a rule set to and from
 * its text file. matchProfile walks the rules in order through ruleMatches and falls back to the
 * default profile. parseRules turns file bytes into a RuleSet and refuses the whole text at the
 * first bad line; readRules feeds it at most one byte over the size limit. formatRules is its
 * inverse: it refuses any rule that parseRules would not read back the same, and writeRules hands
 * the resulting text to writeFileAtomically. The reader and writer share the limits and
 * maxRuleProfile from the header.
 */
#include "ProfileRules.h"
#include "app/data/AtomicFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace autoprofile {

namespace {

// Only '/' counts as a separator: "/usr/bin/steam" gives "steam", a bare "steam" comes back
// unchanged, and a path ending in '/' gives an empty string.
QString fileNamePart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The range shared by matching, parsing and formatting: with maxRuleProfile 5, the values 0 and 6
// fail and 1 to 5 pass.
bool validProfile(int profile)
{
    return profile >= 1 && profile <= maxRuleProfile;
}

// The keyword formatRules writes before each pattern; parseRules maps the same three words back to
// a Rule::Field.
const char *kindName(Rule::Field field)
{
    switch (field) {
    case Rule::Executable:
        return "exe";
    case Rule::WindowClass:
        return "class";
    case Rule::Title:
        return "title";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

} // namespace

bool ruleMatches(const Rule &rule, const WindowInfo &window)
{
    // An empty pattern would match every title as a substring, so it is rejected here, along with
    // an out-of-range profile, before the field is looked at.
    if (rule.pattern.isEmpty() || !validProfile(rule.profile))
        return false;
    switch (rule.field) {
    case Rule::Executable: {
        // Both sides are reduced to file names, so a pattern written as a full path still matches
        // a bare executable name. A pattern ending in '/' reduces to nothing and never matches.
        const QString want = fileNamePart(rule.pattern);
        return !want.isEmpty() && fileNamePart(window.executable).compare(want, Qt::CaseInsensitive) == 0;
    }
    case Rule::WindowClass:
        // Exact comparison against either part, so "Navigator" and "firefox" both match a window
        // whose WM_CLASS holds those two.
        return window.wmClassInstance.compare(rule.pattern, Qt::CaseInsensitive) == 0
            || window.wmClass.compare(rule.pattern, Qt::CaseInsensitive) == 0;
    case Rule::Title:
        return window.title.contains(rule.pattern, Qt::CaseInsensitive);
    }
    return false;
}

int matchProfile(const RuleSet &set, const WindowInfo &window)
{
    // Checked before any rule, so that not even the default profile fires for this program's own
    // window.
    if (window.ownWindow)
        return 0;
    for (const Rule &rule : set.rules) {
        if (ruleMatches(rule, window))
            return rule.profile;
    }
    // An out-of-range default counts as 0, so callers only ever see 0 or 1..maxRuleProfile.
    return validProfile(set.defaultProfile) ? set.defaultProfile : 0;
}

QString rulesFileName()
{
    return QStringLiteral("setting/autoprofile.conf");
}

namespace {

// 1..maxRuleProfile as written, else 0.
int parseProfile(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt accepts leading zeros, so "03" gives 3. The inputs "", "x" and "6" all give 0, which
    // callers treat as failure.
    return ok && validProfile(value) ? value : 0;
}

// Returns a fresh ReadResult, so any rules gathered before the bad line are dropped along with it.
ReadResult broken(int line, const QString &what)
{
    ReadResult r;
    r.error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return r;
}

} // namespace

ReadResult parseRules(const QByteArray &text)
{
    // The size is checked on the raw bytes, before any decoding.
    if (text.size() > maxFileSize)
        return {RuleSet(), QStringLiteral("the file is larger than %1 bytes").arg(maxFileSize)};
    QByteArray bytes = text;
    // A UTF-8 byte-order mark is stripped so that it does not end up in front of the first line's
    // kind.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString all = decode(bytes);
    // Any invalid byte sequence refuses the whole file rather than being replaced by substitute
    // characters.
    if (decode.hasError())
        return {RuleSet(), QStringLiteral("the file is not UTF-8 text")};

    ReadResult result;
    bool haveDefault = false;
    QStringList seenSettings;
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Line numbers in messages count from 1 and include comment and blank lines.
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The last '=' splits the line, so "title a=b = 4" gives the left side "title a=b" and the
        // profile "4".
        const int eq = line.lastIndexOf(QLatin1Char('='));
        if (eq < 0)
            return broken(lineNo, QStringLiteral("no '=' before the profile (expected e.g. \"exe steam = 3\")"));
        const QString left = line.left(eq).trimmed();
        const QString right = line.mid(eq + 1).trimmed();
        // The first whitespace ends the kind, and everything after it, trimmed, is the pattern.
        // "exe steam = 3" gives kind "exe" and pattern "steam"; "default = 3" has no blank and so
        // an empty pattern.
        const int blank = left.indexOf(QRegularExpression(QStringLiteral("\\s")));
        // The kind is lower-cased, so "EXE" and "Exe" both read as "exe"; the pattern keeps its
        // case.
        const QString kind = (blank < 0 ? left : left.left(blank)).toLower();
        const QString pattern = blank < 0 ? QString() : left.mid(blank + 1).trimmed();

        if (kind == QLatin1String("default")) {
            if (!pattern.isEmpty())
                return broken(lineNo, QStringLiteral("\"default\" takes no pattern"));
            if (haveDefault)
                return broken(lineNo, QStringLiteral("a second \"default\" line"));
            haveDefault = true;
            // "none" is accepted in any case and stores 0, the same as having no default line.
            if (right.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
                result.rules.defaultProfile = 0;
            } else if (const int p = parseProfile(right)) {
                result.rules.defaultProfile = p;
            } else {
                return broken(lineNo, QStringLiteral("the default profile \"%1\" is not none or 1 to %2")
                                          .arg(right.left(40))
                                          .arg(maxRuleProfile));
            }
            continue;
        }

        // The on/off settings kept beside the rules.
        if (bool *flag = kind == QLatin1String("automatic") ? &result.rules.automatic
                         : kind == QLatin1String("notify")  ? &result.rules.notify
                         : kind == QLatin1String("background") ? &result.rules.background
                                                               : nullptr) {
            // Like default, a setting takes no pattern and may appear only once; seenSettings
            // holds the kinds read so far.
            if (!pattern.isEmpty())
                return broken(lineNo, QStringLiteral("\"%1\" takes no pattern").arg(kind));
            if (seenSettings.contains(kind))
                return broken(lineNo, QStringLiteral("a second \"%1\" line").arg(kind));
            seenSettings << kind;
            // Only on and off, in any case, are accepted; anything else refuses the file.
            if (right.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
                *flag = true;
            else if (right.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
                *flag = false;
            else
                return broken(lineNo, QStringLiteral("\"%1\" is \"%2\", not on or off").arg(kind, right.left(40)));
            continue;
        }

        Rule rule;
        // Any kind other than these three, default and the three settings is unknown; the kind was
        // lower-cased above.
        if (kind == QLatin1String("exe"))
            rule.field = Rule::Executable;
        else if (kind == QLatin1String("class"))
            rule.field = Rule::WindowClass;
        else if (kind == QLatin1String("title"))
            rule.field = Rule::Title;
        else
            return broken(lineNo, QStringLiteral("unknown kind \"%1\" (expected exe, class, title, default, "
                                                 "automatic, notify or background)")
                                      .arg(kind.left(40)));
        if (pattern.isEmpty())
            return broken(lineNo, QStringLiteral("the rule has no pattern"));
        // The length is counted in UTF-16 code units of the QString.
        if (pattern.size() > maxPatternLength)
            return broken(lineNo, QStringLiteral("the pattern is longer than %1 characters").arg(maxPatternLength));
        rule.pattern = pattern;
        rule.profile = parseProfile(right);
        if (!rule.profile)
            return broken(lineNo,
                          QStringLiteral("the profile \"%1\" is not 1 to %2").arg(right.left(40)).arg(maxRuleProfile));
        // Checked before appending, so the file may hold exactly maxRules rules and the next rule
        // line fails.
        if (result.rules.rules.size() >= maxRules)
            return broken(lineNo, QStringLiteral("more than %1 rules").arg(maxRules));
        result.rules.rules.append(rule);
    }
    return result;
}

ReadResult readRules(const QString &path)
{
    QFile file(path);
    // A missing file is not an error: the default-constructed result has no rules, an empty error
    // and the RuleSet defaults for the settings.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {RuleSet(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    // Read one byte past the limit: enough to tell a file that is too large
    // without reading all of it.
    const QByteArray text = file.read(maxFileSize + 1);
    // A read failure after the file has opened is reported the same way as a failure to open.
    if (file.error() != QFileDevice::NoError)
        return {RuleSet(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    ReadResult r = parseRules(text);
    if (!r.error.isEmpty())
        r.error = QStringLiteral("%1: %2").arg(path, r.error);
    return r;
}

QByteArray formatRules(const RuleSet &set, QString *error)
{
    // 0 is allowed here and is written as "none"; any other value must be in range.
    if (set.defaultProfile != 0 && !validProfile(set.defaultProfile)) {
        *error = QStringLiteral("the default profile %1 is not 0 or 1 to %2").arg(set.defaultProfile).arg(maxRuleProfile);
        return {};
    }
    if (set.rules.size() > maxRules) {
        *error = QStringLiteral("more than %1 rules").arg(maxRules);
        return {};
    }
    QString text = QStringLiteral(
        "# r7config automatic profiles: the first rule that matches the application in front wins.\n"
        "# exe NAME = P     the executable's file name\n"
        "# class NAME = P   either part of WM_CLASS\n"
        "# title TEXT = P   the window title contains TEXT\n"
        "# default = P      when no rule matches (none: leave the profile as it is)\n"
        "# Case is ignored; P is a profile from 1 to 5.\n"
        "# automatic = on|off   follow the application in front at all\n"
        "# notify = on|off      a desktop notification on each automatic switch\n"
        "# background = on|off  closing the window keeps the program in the tray\n");
    // All three settings are always written, before default and the rules, so a written file
    // states each setting explicitly.
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    text += QStringLiteral("automatic = %1\nnotify = %2\nbackground = %3\n")
                .arg(onOff(set.automatic), onOff(set.notify), onOff(set.background));
    text += QStringLiteral("default = %1\n")
                .arg(set.defaultProfile ? QString::number(set.defaultProfile) : QStringLiteral("none"));
    for (int i = 0; i < set.rules.size(); ++i) {
        const Rule &rule = set.rules.at(i);
        const QString &p = rule.pattern;
        QString what;
        // The checks run in this order, so only a rule's first problem is reported. Each refuses
        // what parseRules would not read back unchanged: a line break would split the rule, outer
        // blanks would be trimmed away, and an empty or too long pattern or a bad profile would be
        // rejected.
        if (p.isEmpty())
            what = QStringLiteral("an empty pattern");
        else if (p.size() > maxPatternLength)
            what = QStringLiteral("a pattern longer than %1 characters").arg(maxPatternLength);
        else if (p.contains(QLatin1Char('\n')) || p.contains(QLatin1Char('\r')))
            what = QStringLiteral("a line break in the pattern");
        else if (p.trimmed() != p)
            what = QStringLiteral("blanks at the start or end of the pattern");
        else if (!validProfile(rule.profile))
            what = QStringLiteral("the profile %1, not 1 to %2").arg(rule.profile).arg(maxRuleProfile);
        if (!what.isEmpty()) {
            *error = QStringLiteral("rule %1 cannot be stored: %2").arg(i + 1).arg(what);
            return {};
        }
        // Put together piece by piece: a pattern is the user's text, and a
        // further arg() would take a "%1" in it for a placeholder.
        text += QLatin1String(kindName(rule.field)) + QLatin1Char(' ') + p + QStringLiteral(" = ")
                + QString::number(rule.profile) + QLatin1Char('\n');
    }
    // The text always starts with the header, so a non-empty result means success.
    return text.toUtf8();
}

bool writeRules(const QString &path, const RuleSet &set, QString *error)
{
    const QByteArray text = formatRules(set, error);
    // Relies on formatRules returning empty only on failure, with error already set.
    if (text.isEmpty())
        return false;
    // The error from the atomic write is passed through unchanged.
    return writeFileAtomically(path, text, error);
}

} // namespace autoprofile
