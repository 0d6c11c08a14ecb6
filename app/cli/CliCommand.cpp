/*
 * Turns a command line into a Command and formats what the commands print. parse first strips
 * --json, --help and a "--" separator from the words, then takes the first remaining word as the
 * verb and checks its arguments. smallNumber, profileNumber and lightingOptions do the number and
 * option checks, and every failure returns a Parsed that holds only an error message. effectNames
 * gives the lighting effects in a fixed order, whose index is the effect number a Command carries.
 * helpText, formatStatus and formatProfile build the text or one-line JSON printed for help,
 * status and profile.
 */
#include "CliCommand.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// The verbs isSubcommand recognises; parse checks each of them on its own.
const QStringList kSubcommands = {QStringLiteral("status"), QStringLiteral("profile"), QStringLiteral("apply"),
                                  QStringLiteral("export"), QStringLiteral("import"),  QStringLiteral("lighting"),
                                  QStringLiteral("help")};

Parsed fail(const QString &error)
{
    // Only the error is set; parse marks success itself by setting ok.
    Parsed p;
    p.error = error;
    return p;
}

// A whole number of at most `digits` decimal digits; -1 otherwise.
int smallNumber(const QString &text, int digits = 3)
{
    // No sign and no blanks are allowed: with digits 3, "007" gives 7, while "1000", "-1" and ""
    // give -1.
    if (text.isEmpty() || text.size() > digits)
        return -1;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return text.toInt();
}

// A profile number: 1-based.
bool profileNumber(const QString &text, int *profile, QString *error)
{
    // n below 1 catches both 0 and the -1 of a non-number; with three digits the accepted range is
    // 1 to 999.
    const int n = smallNumber(text);
    if (n < 1) {
        *error = QStringLiteral("\"%1\" is no profile number: profiles are numbered from 1 (P01)").arg(text);
        return false;
    }
    *profile = n;
    return true;
}

QString normalisedEffect(QString name)
{
    // So "Marquee_Circle" and a single quoted word "marquee circle" both become "marquee-circle",
    // the spelling used in effectNames.
    name = name.toLower();
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

// The lighting options after the effect: --speed, --brightness, --direction,
// --colour (or --color), each as "--name value" or "--name=value".
bool lightingOptions(const QStringList &words, Lighting *l, QString *error)
{
    // An option may be repeated; each assignment overwrites the last, so the last value given
    // wins.
    for (int i = 0; i < words.size(); ++i) {
        QString name = words.at(i);
        QString value;
        const int eq = name.indexOf(QLatin1Char('='));
        // eq > 0 means the '=' lies inside the word: "--speed=3" splits into "--speed" and "3".
        // "--speed=" gives an empty value, which the checks below refuse.
        if (name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (name.startsWith(QLatin1String("--")) && i + 1 < words.size()) {
            // Otherwise the next word is the value, and the loop skips over it.
            value = words.at(++i);
        } else if (name.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        } else {
            *error = QStringLiteral("unexpected \"%1\" after the effect").arg(name);
            return false;
        }
        // "lighting off" only sets the brightness to 0, so other options are refused.
        if (l->off && name != QLatin1String("--json")) {
            *error = QStringLiteral("\"lighting off\" takes no %1").arg(name);
            return false;
        }
        if (name == QLatin1String("--speed")) {
            // One digit only, so "07" is refused, as are 0 and 8.
            l->speed = smallNumber(value, 1);
            if (l->speed < 1 || l->speed > 7) {
                *error = QStringLiteral("the speed is 1 (slowest) to 7 (fastest), not \"%1\"").arg(value);
                return false;
            }
        } else if (name == QLatin1String("--brightness")) {
            l->brightness = smallNumber(value, 1);
            if (l->brightness < 0 || l->brightness > 7) {
                *error = QStringLiteral("the brightness is 0 to 7, not \"%1\"").arg(value);
                return false;
            }
        } else if (name == QLatin1String("--direction")) {
            // Direction values are case-sensitive; right is stored as 0 and left as 1.
            if (value == QLatin1String("right"))
                l->direction = 0;
            else if (value == QLatin1String("left"))
                l->direction = 1;
            else {
                *error = QStringLiteral("the direction is right or left, not \"%1\"").arg(value);
                return false;
            }
        } else if (name == QLatin1String("--colour") || name == QLatin1String("--color")) {
            // "loop" counts as 8. After subtracting 1, the stored colour is 0 to 6 for table
            // entries 1 to 7 and 7 for loop.
            const int c = value == QLatin1String("loop") ? 8 : smallNumber(value, 1);
            if (c < 1 || c > 8) {
                *error = QStringLiteral("the colour is an entry of the colour table, 1 to 7, or loop, not \"%1\"")
                             .arg(value);
                return false;
            }
            l->colour = c - 1;
        } else {
            *error = QStringLiteral("unknown lighting option %1").arg(name);
            return false;
        }
    }
    return true;
}

} // namespace

const QStringList &effectNames()
{
    // The index of a name is the effect number parse stores, so the order matters: "static" is 0
    // and "spotlight" is 11.
    static const QStringList names = {
        QStringLiteral("static"),           QStringLiteral("breathing"),        QStringLiteral("wave"),
        QStringLiteral("induction-darken"), QStringLiteral("marquee"),          QStringLiteral("ripple"),
        QStringLiteral("induction-brighten"), QStringLiteral("neon"),           QStringLiteral("marquee-colorful"),
        QStringLiteral("raining"),          QStringLiteral("marquee-circle"),   QStringLiteral("spotlight"),
    };
    return names;
}

bool isSubcommand(const QString &word)
{
    return kSubcommands.contains(word);
}

Parsed parse(const QStringList &input)
{
    // --json may stand anywhere before "--"; after "--" every word is an
    // argument (a file name may start with a dash).
    QStringList words;
    bool json = false;
    bool dashes = false;
    for (const QString &w : input) {
        // "--" itself is dropped, so "-- status" still runs status.
        if (!dashes && w == QLatin1String("--")) {
            dashes = true;
        } else if (!dashes && w == QLatin1String("--json")) {
            json = true;
        } else if (!dashes && (w == QLatin1String("--help") || w == QLatin1String("-h"))) {
            Parsed p;
            p.ok = true;
            p.command.verb = Command::Help;
            return p;
        } else {
            words << w;
        }
    }
    if (words.isEmpty())
        return fail(QStringLiteral("no command given"));

    Parsed p;
    Command &c = p.command;
    c.json = json;
    // The first word left is the verb; a "--json" given before it has already been removed.
    const QString verb = words.takeFirst();
    QString error;
    // Fails when more than `allowed` words remain and names the extra words: "status now" gives
    // the error "too many arguments for "status": now".
    const auto noMore = [&](int allowed) {
        if (words.size() > allowed) {
            error = QStringLiteral("too many arguments for \"%1\": %2").arg(verb, words.mid(allowed).join(QLatin1Char(' ')));
            return false;
        }
        return true;
    };
    if (verb == QLatin1String("help")) {
        // Words after help are not checked.
        c.verb = Command::Help;
    } else if (verb == QLatin1String("status")) {
        c.verb = Command::Status;
        if (!noMore(0))
            return fail(error);
    } else if (verb == QLatin1String("profile")) {
        // profile takes no argument or one: none shows the current profile, one switches to it.
        if (!noMore(1))
            return fail(error);
        if (words.isEmpty()) {
            c.verb = Command::ShowProfile;
        } else {
            c.verb = Command::SetProfile;
            if (!profileNumber(words.at(0), &c.profile, &error))
                return fail(error);
        }
    } else if (verb == QLatin1String("apply")) {
        c.verb = Command::Apply;
        if (words.isEmpty())
            return fail(QStringLiteral("apply needs the number of the profile to write to the keyboard"));
        if (!noMore(1) || !profileNumber(words.at(0), &c.profile, &error))
            return fail(error);
    } else if (verb == QLatin1String("export") || verb == QLatin1String("import")) {
        c.verb = verb == QLatin1String("export") ? Command::Export : Command::Import;
        // Exactly two arguments are needed: too few are caught here, too many by noMore.
        if (words.size() < 2)
            return fail(QStringLiteral("%1 needs a profile number and a file name").arg(verb));
        if (!noMore(2) || !profileNumber(words.at(0), &c.profile, &error))
            return fail(error);
        c.file = words.at(1);
        if (c.file.isEmpty())
            return fail(QStringLiteral("the file name is empty"));
        // Refuses C0 control characters and DEL anywhere in the name.
        for (const QChar ch : c.file)
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                return fail(QStringLiteral("the file name holds a control character"));
    } else if (verb == QLatin1String("lighting")) {
        c.verb = Command::SetLighting;
        if (words.isEmpty())
            return fail(QStringLiteral("lighting needs an effect (%1) or off").arg(effectNames().join(QStringLiteral(", "))));
        const QString effect = normalisedEffect(words.takeFirst());
        if (effect == QLatin1String("off")) {
            c.lighting.off = true;
        } else {
            // indexOf gives -1 for an unknown name, which is refused below.
            c.lighting.effect = int(effectNames().indexOf(effect));
            if (c.lighting.effect < 0)
                return fail(QStringLiteral("unknown effect \"%1\"; the effects are %2, or off")
                                .arg(effect, effectNames().join(QStringLiteral(", "))));
        }
        if (!lightingOptions(words, &c.lighting, &error))
            return fail(error);
    } else {
        return fail(QStringLiteral("unknown command \"%1\"").arg(verb));
    }
    p.ok = true;
    return p;
}

QString helpText(const QString &program)
{
    // %1 is the program name, filled in wherever it appears; %2 is the list of effects.
    return QStringLiteral(
               "Usage: %1 [--background]\n"
               "       %1 COMMAND [ARGUMENTS] [--json]\n"
               "\n"
               "Configuration tool for the R7 USB gaming keyboard: key assignments, lighting, macros and profiles.\n"
               "Without a command it opens its window (a second start shows the running window).\n"
               "Keeps its data in a writable modules/ folder beside the executable when there is one,\n"
               "otherwise in $XDG_DATA_HOME/r7config (~/.local/share/r7config).\n"
               "\n"
               "Options:\n"
               "  --background     Start in the tray with the window hidden, without the opening and its\n"
               "                   sounds (when no tray comes up within 10 s, the window opens).\n"
               "  -h, --help       Show this help.\n"
               "  -v, --version    Show the version.\n"
               "\n"
               "Commands (profiles are numbered from 1, as P01 to P05 in the window):\n"
               "  status                 Whether the keyboard is there and usable, its firmware version,\n"
               "                         mode, current profile and number of profiles.\n"
               "  profile                Print the keyboard's current profile.\n"
               "  profile N              Switch the keyboard to profile N, as the profile menu does.\n"
               "  apply N                Write what the data folder holds for profile N to the keyboard, as\n"
               "                         ALL SAVE does: key assignments, lighting and colours, the five\n"
               "                         pictures and the macros bound to slots. The keyboard is on\n"
               "                         profile N afterwards.\n"
               "  export N FILE          Copy profile N to FILE (a .pf file), replacing FILE as a whole.\n"
               "  import N FILE          Replace profile N by FILE (checked first; profile N is left as\n"
               "                         it was when FILE cannot be read or is broken).\n"
               "  lighting EFFECT [--speed 1-7] [--brightness 0-7] [--direction right|left]\n"
               "                  [--colour 1-7|loop]\n"
               "                         Set one of the lighting effects in the current profile and on\n"
               "                         the keyboard, as Apply on the colour page does. EFFECT is one of\n"
               "                         %2.\n"
               "                         Speed 1 is the slowest, 7 the fastest; the colour is an entry of\n"
               "                         the profile's colour table. What is not given stays as it is.\n"
               "  lighting off           Brightness 0; everything else stays as it is.\n"
               "  --json                 status and profile print one JSON object instead of lines.\n"
               "\n"
               "When the program runs, a command is run by it and its window follows; otherwise the\n"
               "command opens the keyboard itself, without a window.\n"
               "\n"
               "Exit status: 0 done, 2 usage error, 3 no keyboard or no access to it, 1 anything else\n"
               "(a file that cannot be read or written, another command still running, ...).\n"
               "Messages go to stderr.\n")
        .arg(program, effectNames().join(QStringLiteral(", ")));
}

namespace {
QByteArray json(const QJsonObject &o)
{
    // Compact JSON followed by a newline, so each object is one line of output.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

QByteArray formatStatus(const Status &s, bool asJson)
{
    if (asJson) {
        QJsonObject o;
        o.insert(QStringLiteral("keyboard"), s.present ? QStringLiteral("present") : QStringLiteral("absent"));
        // In JSON, access is false whenever the keyboard is absent, while the text form leaves the
        // access line out.
        o.insert(QStringLiteral("access"), s.present && s.accessible);
        if (s.present && s.accessible) {
            o.insert(QStringLiteral("firmware"), s.firmware);
            // Mode 1 is gaming, 0 normal and anything else unknown; the text form uses the same
            // mapping.
            o.insert(QStringLiteral("mode"), s.mode == 1 ? QStringLiteral("gaming")
                                             : s.mode == 0 ? QStringLiteral("normal")
                                                           : QStringLiteral("unknown"));
            o.insert(QStringLiteral("profile"), s.profile);
        }
        // The number of profiles is printed in every case, whether or not a keyboard is there.
        o.insert(QStringLiteral("profiles"), s.profileCount);
        return json(o);
    }
    QByteArray out = "keyboard: " + QByteArray(s.present ? "present" : "absent") + '\n';
    if (s.present)
        out += "access: " + QByteArray(s.accessible ? "yes" : "no") + '\n';
    if (s.present && s.accessible) {
        out += "firmware: " + s.firmware.toUtf8() + '\n';
        out += "mode: " + QByteArray(s.mode == 1 ? "gaming" : s.mode == 0 ? "normal" : "unknown") + '\n';
        out += "profile: " + QByteArray::number(s.profile) + '\n';
    }
    out += "profiles: " + QByteArray::number(s.profileCount) + '\n';
    return out;
}

QByteArray formatProfile(int profile, bool asJson)
{
    if (asJson)
        return json(QJsonObject{{QStringLiteral("profile"), profile}});
    // The bare number and a newline, e.g. "3\n".
    return QByteArray::number(profile) + '\n';
}

} // namespace cli
