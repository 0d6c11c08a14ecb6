#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Automatic profiles: which on-board profile the application in front asks for.
//
// Profiles are counted as the user sees them, 1 to maxRuleProfile (the profile
// menu's "P01" is profile 1); the scene counts from 0, so the wiring subtracts 1.
namespace autoprofile {

constexpr int maxRuleProfile = 5;

// The window that came to the front, as the focus source reports it.
struct WindowInfo
{
    QString executable;      // the process's executable, a path or a bare name
    QString wmClassInstance; // first part of WM_CLASS (e.g. "Navigator")
    QString wmClass;         // second part of WM_CLASS (e.g. "firefox")
    QString title;
    bool ownWindow = false;  // a window of this program
};

struct Rule
{
    enum Field { Executable, WindowClass, Title };
    Field field = Executable;
    QString pattern;
    int profile = 1; // 1..maxRuleProfile
};

struct RuleSet
{
    QList<Rule> rules;     // in order: the first rule that matches wins
    int defaultProfile = 0; // when no rule matches: 0 = leave the profile as it is, else 1..maxRuleProfile
    // Settings kept in the same file.
    bool automatic = true;   // follow the application in front at all
    bool notify = false;     // a desktop notification on each automatic switch
    bool background = false; // closing the window hides it to the tray
};

// How a rule matches (all comparisons ignore case):
//  - Executable: the file name of the executable (the part after the last '/')
//    equals the pattern's file name, so "steam" and "/usr/bin/steam" both
//    match /usr/bin/steam. Case is ignored although Linux file names are
//    case-sensitive: users type names as they see them in a launcher or a
//    task list ("Steam", "Blender"), and two programs whose names differ only
//    in case are not a real risk.
//  - WindowClass: either part of WM_CLASS equals the pattern (what `xprop
//    WM_CLASS` shows; the instance part tells apart windows of one program
//    started under different names).
//  - Title: the title contains the pattern (titles carry document and tab
//    names, so an exact title would rarely stay true).
// An empty pattern never matches, and a rule naming a profile outside
// 1..maxRuleProfile is skipped.
bool ruleMatches(const Rule &rule, const WindowInfo &window);

// The profile the window asks for: the first matching rule's, else the
// default profile; 0 means "leave the profile as it is". The program's own
// window always gives 0.
int matchProfile(const RuleSet &set, const WindowInfo &window);

// The rules file, below the data folder's modules/ ("setting/autoprofile.conf").
QString rulesFileName();

// Limits of the rules file: a larger file is refused as a whole.
constexpr int maxRules = 256;
constexpr int maxPatternLength = 512;
constexpr qint64 maxFileSize = 256 * 1024;

// The text format (one rule a line, read top to bottom):
//   # a comment (a line whose first non-blank character is '#'); blank lines are skipped
//   default = none            (or 1..5; at most once; missing means none)
//   automatic = on            (on/off, at most once each; missing: automatic on,
//   notify = off               notify off, background off)
//   background = off
//   exe steam = 3
//   class Gimp = 2
//   title Visual Studio Code = 4
// A rule line is a kind (exe, class or title), blanks, the pattern, '=' and the
// profile. The last '=' on the line separates the pattern from the profile,
// so a pattern may itself hold '='. Blanks around the pattern are dropped.
// The file is UTF-8 (a leading byte-order mark is allowed), CR LF line ends too.
struct ReadResult
{
    RuleSet rules;
    QString error; // empty when the file was read (a missing file is no error: no rules)
};

// Parses the text of a rules file. Any bad line makes the whole text count as
// broken: no rules and an error naming the first bad line and what is wrong.
ReadResult parseRules(const QByteArray &text);

// Reads the rules file at `path`. A missing file gives no rules and no error;
// an unreadable, too large or broken file gives no rules and an error. The
// file itself is never changed.
ReadResult readRules(const QString &path);

// The text writeRules stores: a short header comment and the rules in order.
// Returns an empty array and sets `error` when a rule cannot be stored so
// that it reads back the same (empty pattern, a line break or blanks at
// either end of the pattern, pattern too long, profile out of range, too
// many rules).
QByteArray formatRules(const RuleSet &set, QString *error);

// Replaces the file at `path` with the rules, atomically: on any failure the
// old file stays as it was. Hand-written comments are not kept. Callers
// should not write over a file that read as broken without asking the user:
// its rules would be replaced by the ones given here.
bool writeRules(const QString &path, const RuleSet &set, QString *error);

} // namespace autoprofile

// For queued connections from the focus source and for Qt Test tables.
Q_DECLARE_METATYPE(autoprofile::WindowInfo)
Q_DECLARE_METATYPE(autoprofile::RuleSet)
