// The macro library and upload slots of the real view, in a scratch working
// directory, with the device link talking to a virtual R7.
#include "device/DevInfo.h"
#include "device/Hid_Thread.h"
#include "device/virtual/VirtualR7.h"
#include "view/dialogs.h"
#include "view/macro_codec.h"
#include "view/myQQuickView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Spelled out here rather than taken from the codec, so these tests also pin the padding: each
// suffix is ten characters, blanks first.
const QString kDown = QStringLiteral("    [Down]");
const QString kUp = QStringLiteral("      [Up]");
const QString kDelay = QStringLiteral("   [Delay]");

// Dialog and warning stand-ins: they record what they were asked and answer
// with `answer`.
struct DialogLog
{
    // One entry per dialog call, in call order, so the three lists stay the same length.
    QStringList captions, dirs, filters;
    // Returned by every faked file dialog; an empty answer stands for a cancelled dialog.
    QString answer;
    QStringList warnings; // "title|text"
};
// Global because the faked dialogs are plain function pointers with no object to reach. init
// resets it before each test.
DialogLog dialogLog;

QString fakeFileDialog(QWidget *, const QString &caption, const QString &dir, const QString &filter)
{
    dialogLog.captions << caption;
    dialogLog.dirs << dir;
    dialogLog.filters << filter;
    return dialogLog.answer;
}

void fakeWarning(const QString &title, const QString &text)
{
    dialogLog.warnings << title + QLatin1Char('|') + text;
}

QStringList debugLines;
QtMessageHandler previousHandler = nullptr;
// Keeps debug messages, where the reconcile tests find their REMOVE lines, in debugLines instead
// of printing them. Every other message type goes to the handler that was installed before, if
// there is one.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtDebugMsg)
        debugLines << text;
    else if (previousHandler)
        previousHandler(type, context, text);
}

// A missing file reads as empty, so checks on a file that should not exist still compare cleanly.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first, so a path such as desk/in.mc can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A macro file with the given binding and items.
QByteArray macroFile(int index, const QStringList &items = {}, int repeat = 1)
{
    // The config group always holds index, total, repeat and did=-1. For example, macroFile(2, {A
    // down}) gives index=2, total=1, repeat=1 and a macro group with the single key 0. Values are
    // quoted so QSettings reads each item as one string, padding blanks included.
    QByteArray text = "[config]\nindex=" + QByteArray::number(index) + "\ntotal=" + QByteArray::number(items.size())
        + "\nrepeat=" + QByteArray::number(repeat) + "\ndid=-1\n";
    // With no items the macro group is left out entirely, the same shape that saveMacroIni writes
    // for an empty list.
    if (!items.isEmpty()) {
        text += "\n[macro]\n";
        for (int i = 0; i < items.size(); ++i)
            text += QByteArray::number(i) + "=\"" + items.at(i).toUtf8() + "\"\n";
    }
    return text;
}

// Relative to the current folder, which init points at the scratch directory.
QString m(const QString &name) { return QStringLiteral("modules/macro/") + name + QStringLiteral(".bin"); }

QStringList pressRelease(const QString &key, int pairs)
{
    QStringList items;
    // Each pair adds a press and a release, so 31 pairs are the 62 events that exactly fill one
    // slot.
    for (int i = 0; i < pairs; ++i)
        items << key + kDown << key + kUp;
    return items;
}

} // namespace

class TstMacros : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createTakesFirstFreeDefaultName();
    void namesSortedIgnoringCase();
    void readDefaultsAndMissingFiles();
    void saveReplacesItems();
    void saveSendsBoundMacros_data();
    void saveSendsBoundMacros();
    void configReadAndWrite();
    void renameAndDelete();
    void reconcileKeepsFirstBindingPerSlot();
    void reconcileZeroRemovesAll();
    void reconcileNeverRebindsAKeptMacro();
    void reconcileRecreatesARemovedDefaultFileEmpty();
    void importReplacesOnlyWhenChosenAndReadable();
    void exportCopiesAndReplaces();
    void uploadSlotIsLowEightBits();
    void tooLongMacroWarnsAndSendsNothing_data();
    void tooLongMacroWarnsAndSendsNothing();
    void hugeItemCountIsCut();
    void unsafeNamesNeverLeaveTheFolder_data();
    void unsafeNamesNeverLeaveTheFolder();

private:
    // 10H requests seen by the keyboard since the last clearLog(): slot numbers.
    QList<int> macroUploads() const;
    QByteArray slotBlock(int slot) const;

    // All four are created in init and deleted in cleanup, so each test starts with a fresh
    // folder, keyboard, link and view.
    QTemporaryDir *tmp = nullptr;
    QString previousDir;
    VirtualR7 *kb = nullptr;
    Hid_Thread *hid = nullptr;
    myQQuickView *view = nullptr;
};

void TstMacros::initTestCase()
{
    // Installed once for the whole run. The view's dialogs go to the fakes, so no test blocks on a
    // window, and the previous message handler is kept for non-debug output.
    previousHandler = qInstallMessageHandler(collect);
    dialogs::getOpenFileName = fakeFileDialog;
    dialogs::getSaveFileName = fakeFileDialog;
    dialogs::warning = fakeWarning;
}

void TstMacros::init()
{
    // The view works with paths below ./modules, so each test runs with the scratch folder as its
    // current folder; cleanup restores the old one.
    previousDir = QDir::currentPath();
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    QVERIFY(QDir::setCurrent(tmp->path()));
    QVERIFY(QDir().mkpath(QStringLiteral("modules/macro")));
    QVERIFY(QDir().mkpath(QStringLiteral("modules/setting")));
    // A profile file beside the macros, which the unsafe-name rows use as a file that must stay
    // untouched.
    QVERIFY(writeFile(QStringLiteral("modules/setting/p1.bin"), "[common]\nname=profile one\n"));

    kb = new VirtualR7;
    // The keyboard is plugged in and made the backend before the link scans, so the scan with the
    // device table sees it.
    kb->plug();
    setHidBackend(kb);
    hid = new Hid_Thread;
    hid->scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));

    view = new myQQuickView;
    view->hid = hid;
    // Only A and B have codes, so any other key name encodes to nothing.
    view->usbCodeByName = {{QStringLiteral("A"), 0x04}, {QStringLiteral("B"), 0x05}};
    dialogLog = DialogLog();
    debugLines.clear();
    // Drops the traffic of the scan, so macroUploads counts only what the test itself sends.
    kb->clearLog();
}

void TstMacros::cleanup()
{
    // Teardown runs in the reverse order of creation: the view holds the link, the link is deleted
    // before its backend, and the working folder is left before the temporary folder is removed.
    delete view;
    view = nullptr;
    delete hid; // waits for the last exchange
    hid = nullptr;
    setHidBackend(nullptr);
    delete kb;
    kb = nullptr;
    QDir::setCurrent(previousDir);
    delete tmp;
    tmp = nullptr;
}

QList<int> TstMacros::macroUploads() const
{
    // Waits for queued requests first. It then keeps the outgoing feature reports whose byte 1 is
    // 0x10 and takes the slot number from byte 3.
    hid->waitForExchange();
    QList<int> seen;
    for (const VirtualR7::LogEntry &e : kb->log())
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() >= 4
            && uchar(e.bytes.at(1)) == 0x10)
            seen << uchar(e.bytes.at(3));
    return seen;
}

QByteArray TstMacros::slotBlock(int slot) const
{
    hid->waitForExchange();
    // Slots are 128 bytes each in the first firmware image, so slot 16 starts at byte 2048.
    return kb->firmware(0).macros.mid(slot * 128, 128);
}

// ----------------------------------------------------------------- library

void TstMacros::createTakesFirstFreeDefaultName()
{
    // Macro. 002 is the gap between the two existing files, so it is the first free default name.
    QVERIFY(writeFile(m("Macro. 001"), macroFile(0)));
    QVERIFY(writeFile(m("Macro. 003"), macroFile(2)));
    QCOMPARE(view->createMacroIni().toString(), QStringLiteral("Macro. 002"));
    QSettings created(m("Macro. 002"), QSettings::IniFormat);
    QCOMPARE(created.value("config/index").toInt(), -1);
    QCOMPARE(created.value("config/total").toInt(), 0);
    QCOMPARE(created.value("config/repeat").toInt(), 1);
    QCOMPARE(created.value("config/did").toInt(), -1);

    // With 001 to 999 all taken, the next default name has four digits.
    for (int n = 1; n <= 999; ++n)
        QVERIFY(writeFile(m(QStringLiteral("Macro. %1").arg(n, 3, 10, QLatin1Char('0'))), "x"));
    QCOMPARE(view->createMacroIni().toString(), QStringLiteral("Macro. 1000"));
    QVERIFY(QFile::exists(m("Macro. 1000")));

    // A folder that cannot be made (a plain file in its place): no name for
    // a macro that is not there.
    QVERIFY(QDir(QStringLiteral("modules/macro")).removeRecursively());
    QVERIFY(writeFile(QStringLiteral("modules/macro"), "not a folder"));
    QCOMPARE(view->createMacroIni().toString(), QString());
}

void TstMacros::namesSortedIgnoringCase()
{
    QVERIFY(writeFile(m("beta"), macroFile(-1)));
    QVERIFY(writeFile(m("Alpha"), macroFile(-1)));
    QVERIFY(writeFile(QStringLiteral("modules/macro/notes.txt"), "x"));
    // Only names ending in lowercase .bin count: UPPER.BIN, notes.txt and the folder folder.bin
    // are left out, and Alpha sorts before beta despite its capital.
    QVERIFY(writeFile(QStringLiteral("modules/macro/UPPER.BIN"), "x")); // no file "UPPER.bin" behind it
    QVERIFY(QDir().mkpath(QStringLiteral("modules/macro/folder.bin")));
    QCOMPARE(view->getMacroIniNames(), (QStringList{"Alpha.bin", "beta.bin"}));

    QVERIFY(QDir(QStringLiteral("modules/macro")).removeRecursively());
    QCOMPARE(view->getMacroIniNames(), QStringList());
}

void TstMacros::readDefaultsAndMissingFiles()
{
    // total=3 with one stored item: the two missing items read as 0, and the absent index and
    // repeat read as -1 and 1.
    QVERIFY(writeFile(m("short"), "[config]\ntotal=3\n\n[macro]\n0=A    [Down]\n"));
    QCOMPARE(view->loadMacroIni("short"), (QStringList{"A" + kDown, "0", "0"}));
    QCOMPARE(view->loadMacroIniConfig("short"), (QVariantList{-1, 1}));

    // A negative total reads no items, while index and repeat are still read.
    QVERIFY(writeFile(m("negative"), "[config]\ntotal=-2\nindex=4\nrepeat=3\n"));
    QCOMPARE(view->loadMacroIni("negative"), QStringList());
    QCOMPARE(view->loadMacroIniConfig("negative"), (QVariantList{4, 3}));

    // A number is a name too.
    QVERIFY(writeFile(m("7"), macroFile(-1, {"B" + kUp})));
    // The integer 7 is taken as the name 7.
    QCOMPARE(view->loadMacroIni(7), QStringList{"B" + kUp});

    QCOMPARE(view->loadMacroIni("missing"), QStringList());
    QCOMPARE(view->loadMacroIniConfig("missing"), QVariantList());
    // Saving needs an existing file; a missing one is neither written nor created.
    QCOMPARE(view->saveMacroIni("missing", {"A" + kDown}).toBool(), false);
    QVERIFY(!QFile::exists(m("missing")));
}

void TstMacros::saveReplacesItems()
{
    QVERIFY(writeFile(m("m"), macroFile(-1, {"x", "y", "z"})));
    const QStringList items{"A" + kDown, "1000" + kDelay};
    QCOMPARE(view->saveMacroIni("m", items).toBool(), true);
    QCOMPARE(view->loadMacroIni("m"), items);
    QSettings file(m("m"), QSettings::IniFormat);
    QCOMPARE(file.value("config/total").toInt(), 2);
    // The old third item is gone, so saving rewrites the whole macro group rather than overwriting
    // keys one by one.
    QVERIFY(!file.contains("macro/2")); // nothing of the longer list survives

    QCOMPARE(view->saveMacroIni("m", {}).toBool(), true);
    QSettings emptied(m("m"), QSettings::IniFormat);
    QCOMPARE(emptied.value("config/total").toInt(), 0);
    QVERIFY(emptied.childGroups().contains("config"));
    QVERIFY(!emptied.childGroups().contains("macro"));
    // The file was saved with index -1, so nothing goes to the keyboard.
    QCOMPARE(macroUploads(), QList<int>()); // unbound
}

void TstMacros::saveSendsBoundMacros_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("sent");
    const QStringList items{"A" + kDown, "50" + kDelay, "A" + kUp};
    QTest::newRow("slot 0") << 0 << items << true;
    QTest::newRow("slot 16") << 16 << items << true;
    QTest::newRow("slot 16, empty list still sent") << 16 << QStringList() << true;
    // The rows show slots 0 and 16 being sent, while 17 and -1 are only written to the file.
    QTest::newRow("slot 17 only written") << 17 << items << false;
    QTest::newRow("unbound only written") << -1 << items << false;
}

void TstMacros::saveSendsBoundMacros()
{
    QFETCH(int, index);
    QFETCH(QStringList, items);
    QFETCH(bool, sent);

    // The keyboard's slots start with something else in them.
    VirtualR7::Firmware fw = kb->firmware(0);
    // Filling every slot with 0xAA lets the check below prove that all 128 bytes were replaced,
    // zero tail included.
    fw.macros.fill(char(0xAA));
    kb->setFirmware(0, fw);

    QVERIFY(writeFile(m("bound"), macroFile(index, {"B" + kDown})));
    QCOMPARE(view->saveMacroIni("bound", items).toBool(), true);
    QCOMPARE(view->loadMacroIni("bound"), items);

    if (!sent) {
        QCOMPARE(macroUploads(), QList<int>());
        return;
    }
    QCOMPARE(macroUploads(), QList<int>{index});
    // The items just written, not the old ones: start, press, delay, release, end.
    QByteArray expected = items.isEmpty() ? QByteArray::fromHex("0100 0000")
                                          : QByteArray::fromHex("0100 0401 007F 0500 0481 0000");
    expected.append(QByteArray(128 - expected.size(), 0));
    QCOMPARE(slotBlock(index).toHex(' '), expected.toHex(' '));
}

void TstMacros::configReadAndWrite()
{
    QVERIFY(writeFile(m("m"), macroFile(-1, {"A" + kDown}, 1)));
    // did is taken from the link's current device, so setting it to 0 makes the file read did=0.
    hid->curDevice = 0;
    view->setMacroIniConfig("m", {5, 2});
    QCOMPARE(view->loadMacroIniConfig("m"), (QVariantList{5, 2}));
    {
        QSettings file(m("m"), QSettings::IniFormat);
        QCOMPARE(file.value("config/did").toInt(), 0);
        QCOMPARE(file.value("config/total").toInt(), 1); // items untouched
    }
    QCOMPARE(macroUploads(), QList<int>()); // binding alone sends nothing

    // Too few values or no file: nothing is written, nothing is created.
    view->setMacroIniConfig("m", {9});
    view->setMacroIniConfig("m", {});
    QCOMPARE(view->loadMacroIniConfig("m"), (QVariantList{5, 2}));
    view->setMacroIniConfig("missing", {1, 1});
    QVERIFY(!QFile::exists(m("missing")));
}

void TstMacros::renameAndDelete()
{
    const QByteArray one = macroFile(3, {"A" + kDown});
    const QByteArray two = macroFile(4, {"B" + kDown});
    QVERIFY(writeFile(m("one"), one));
    QVERIFY(writeFile(m("two"), two));

    view->renameMacroIniFile("one", "uno");
    QVERIFY(!QFile::exists(m("one")));
    QCOMPARE(readAll(m("uno")), one);

    // The target already exists, so the rename is refused and both files keep their content.
    view->renameMacroIniFile("uno", "two"); // target present: neither file changes
    QCOMPARE(readAll(m("uno")), one);
    QCOMPARE(readAll(m("two")), two);

    QCOMPARE(view->deleteMacroIni("uno").toBool(), true);
    QVERIFY(!QFile::exists(m("uno")));
    // A second delete finds no file and reports false.
    QCOMPARE(view->deleteMacroIni("uno").toBool(), false);

    // Dots inside a name are an ordinary file name.
    view->renameMacroIniFile("two", "Combo..2");
    QCOMPARE(readAll(m("Combo..2")), two);
    QCOMPARE(view->loadMacroIni("Combo..2"), QStringList{"B" + kDown});
    QCOMPARE(view->saveMacroIni("Combo..2", {"A" + kUp}).toBool(), true);
    QCOMPARE(view->loadMacroIni("Combo..2"), QStringList{"A" + kUp});
    QCOMPARE(view->getMacroIniNames(), QStringList{"Combo..2.bin"});
    QCOMPARE(view->deleteMacroIni("Combo..2").toBool(), true);
}

// --------------------------------------------------------------- reconcile

void TstMacros::reconcileKeepsFirstBindingPerSlot()
{
    QVERIFY(writeFile(m("alpha"), macroFile(1, {"A" + kDown})));
    QVERIFY(writeFile(m("Beta"), macroFile(1)));
    QVERIFY(writeFile(m("gamma"), macroFile(-1)));
    QVERIFY(writeFile(m("delta"), macroFile(7)));

    // Four slots, 0 to 3. Files are walked in case-insensitive order: alpha keeps slot 1 and Beta
    // loses it as a later claim. gamma is unbound and delta's slot 7 is out of range, so Beta,
    // delta and gamma are removed in that order.
    view->initMacroIni(4);

    QCOMPARE(debugLines, (QStringList{
        R"(REMOVE:  "./modules/macro/Beta.bin")",
        R"(REMOVE:  "./modules/macro/delta.bin")",
        R"(REMOVE:  "./modules/macro/gamma.bin")",
    }));
    // Each slot without a macro gets a fresh file under its own default name, slot n as number n +
    // 1: 001 for slot 0, 003 for slot 2 and 004 for slot 3.
    QCOMPARE(view->getMacroIniNames(),
             (QStringList{"alpha.bin", "Macro. 001.bin", "Macro. 003.bin", "Macro. 004.bin"}));
    QCOMPARE(view->loadMacroIni("alpha"), QStringList{"A" + kDown});
    const QList<int> slotOf{0, 2, 3};
    const QStringList created{"Macro. 001", "Macro. 003", "Macro. 004"};
    for (int i = 0; i < created.size(); ++i) {
        QSettings file(m(created.at(i)), QSettings::IniFormat);
        QCOMPARE(file.value("config/index").toInt(), slotOf.at(i));
        QCOMPARE(file.value("config/total").toInt(), 0);
        QCOMPARE(file.value("config/repeat").toInt(), 1);
        QCOMPARE(file.value("config/did").toInt(), -1);
    }
}

void TstMacros::reconcileZeroRemovesAll()
{
    QVERIFY(writeFile(m("a"), macroFile(0)));
    QVERIFY(writeFile(m("b"), macroFile(-1)));
    view->initMacroIni(0);
    QCOMPARE(view->getMacroIniNames(), QStringList());
    // With no slots at all both files go, bound or not, with one REMOVE line each.
    QCOMPARE(debugLines.size(), 2);
}

void TstMacros::reconcileNeverRebindsAKeptMacro()
{
    // The user's macro carries slot 0's default name but is bound to slot 2.
    const QByteArray mine = macroFile(2, {"A" + kDown, "A" + kUp}, 3);
    QVERIFY(writeFile(m("Macro. 001"), mine));

    // Slot 0's default name, Macro. 001, is taken by the kept macro, so slot 0 takes 002 and slot
    // 1 then takes 003. The user's file is neither rewritten nor removed.
    view->initMacroIni(3);

    QCOMPARE(readAll(m("Macro. 001")), mine);
    QCOMPARE(debugLines, QStringList());
    // Slots 0 and 1 go to the next free default names.
    QCOMPARE(view->loadMacroIniConfig("Macro. 002"), (QVariantList{0, 1}));
    QCOMPARE(view->loadMacroIniConfig("Macro. 003"), (QVariantList{1, 1}));
    QCOMPARE(view->getMacroIniNames().size(), 3);
}

void TstMacros::reconcileRecreatesARemovedDefaultFileEmpty()
{
    // An unbound macro under slot 0's default name, read once (so the
    // process has its keys cached), is removed and made again for slot 0.
    QVERIFY(writeFile(m("Macro. 001"), macroFile(-1, {"A" + kDown, "A" + kUp})));
    QCOMPARE(view->loadMacroIni("Macro. 001").size(), 2);

    view->initMacroIni(1);

    // After removal the file is made again with no items, so no cached key of the old file may
    // reappear in it.
    QCOMPARE(debugLines, QStringList{R"(REMOVE:  "./modules/macro/Macro. 001.bin")"});
    QCOMPARE(view->loadMacroIniConfig("Macro. 001"), (QVariantList{0, 1}));
    QCOMPARE(view->loadMacroIni("Macro. 001"), QStringList());
    QVERIFY(!readAll(m("Macro. 001")).contains("[macro]"));
}

// ------------------------------------------------------- import and export

void TstMacros::importReplacesOnlyWhenChosenAndReadable()
{
    const QByteArray old = macroFile(-1, {"A" + kDown});
    QVERIFY(writeFile(m("m"), old));
    const QByteArray imported = macroFile(5, {"B" + kDown, "B" + kUp, "100" + kDelay}, 2);
    const QString source = tmp->filePath(QStringLiteral("desk/in.mc"));
    QVERIFY(writeFile(source, imported));

    // Cancelled.
    dialogLog.answer.clear();
    view->loadMacroIniFromFile("m");
    QCOMPARE(dialogLog.captions, QStringList{"Open File"});
    QCOMPARE(dialogLog.filters, QStringList{"Macro(*.mc)"});
    QCOMPARE(dialogLog.dirs, QStringList{QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)});
    QCOMPARE(readAll(m("m")), old);

    // Unreadable source: the macro stays as it was.
    dialogLog.answer = tmp->filePath(QStringLiteral("desk/none.mc"));
    view->loadMacroIniFromFile("m");
    QCOMPARE(readAll(m("m")), old);

    // Chosen: a byte-for-byte copy that keeps its own binding; nothing sent.
    dialogLog.answer = source;
    view->loadMacroIniFromFile("m");
    QCOMPARE(readAll(m("m")), imported);
    QCOMPARE(view->loadMacroIniConfig("m"), (QVariantList{5, 2}));
    QCOMPARE(view->loadMacroIni("m").size(), 3);
    // The imported file is bound to slot 5, yet importing sends nothing to the keyboard.
    QCOMPARE(macroUploads(), QList<int>());

    // Only an existing macro is replaced.
    dialogLog = DialogLog();
    dialogLog.answer = source;
    view->loadMacroIniFromFile("missing");
    QVERIFY(!QFile::exists(m("missing")));
    // Importing onto a missing name creates no file, so only m.bin stays in the folder.
    QVERIFY(tmp->path().size() > 0 && QDir(QStringLiteral("modules/macro")).entryList(QDir::Files).size() == 1);
}

void TstMacros::exportCopiesAndReplaces()
{
    const QByteArray content = macroFile(2, {"A" + kDown});
    QVERIFY(writeFile(m("m"), content));
    const QString target = tmp->filePath(QStringLiteral("desk/out.mc"));

    dialogLog.answer.clear();
    view->saveMacroIniToFile("m");
    QCOMPARE(dialogLog.captions, QStringList{"Save File"});
    QCOMPARE(dialogLog.filters, QStringList{"Macro(*.mc)"});
    QVERIFY(!QFile::exists(target));

    // A longer, older file at the target must be replaced whole, with none of its tail left after
    // the copied content.
    QVERIFY(writeFile(target, "an older export that is much longer than the macro file ......................."));
    dialogLog.answer = target; // the dialog confirmed the overwrite
    view->saveMacroIniToFile("m");
    QCOMPARE(readAll(target), content);
    QCOMPARE(readAll(m("m")), content);

    // A missing macro shows no dialog.
    dialogLog = DialogLog();
    view->saveMacroIniToFile("missing");
    QCOMPARE(dialogLog.captions, QStringList());
}

// ------------------------------------------------------------------ upload

void TstMacros::uploadSlotIsLowEightBits()
{
    QVERIFY(writeFile(m("m"), macroFile(-1, {"A" + kDown, "A" + kUp})));
    view->ui_10H_SetMacroKey(-1, "m");
    view->ui_10H_SetMacroKey(256 + 3, "m");
    // -1 goes out as 255 and 259 as 3, the low eight bits of each.
    QCOMPARE(macroUploads(), (QList<int>{255, 3}));
    // Start, press A, release A and end, each word swapped.
    QCOMPARE(slotBlock(255).left(8).toHex(' '), QByteArray("01 00 04 01 04 81 00 00"));

    // A missing macro sends the empty macro.
    kb->clearLog();
    view->ui_10H_SetMacroKey(4, "missing");
    QCOMPARE(macroUploads(), QList<int>{4});
    // A missing macro still sends: the empty macro's start and end words, then 124 zeros, and no
    // warning.
    QCOMPARE(slotBlock(4), QByteArray::fromHex("01000000") + QByteArray(124, 0));
    QCOMPARE(dialogLog.warnings, QStringList());
}

void TstMacros::tooLongMacroWarnsAndSendsNothing_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("warning");
    // The first two message texts serve as title and text of the warning. With none, the built-in
    // English pair is used; with only a title, that title goes with the built-in text.
    QTest::newRow("language texts") << QStringList{"Too long", "Shorten it", "x", "y"} << "Too long|Shorten it";
    QTest::newRow("no language loaded")
        << QStringList()
        << "Macro too long|This macro does not fit into the keyboard's macro memory. A macro holds at most 62 "
           "steps: 31 key presses with their releases, fewer when it has delays. Please shorten it.";
    QTest::newRow("title only") << QStringList{"Too long"}
                                << "Too long|This macro does not fit into the keyboard's macro memory. A macro "
                                   "holds at most 62 steps: 31 key presses with their releases, fewer when it "
                                   "has delays. Please shorten it.";
}

void TstMacros::tooLongMacroWarnsAndSendsNothing()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, warning);
    view->messageTexts = messages;

    // 62 key events: 128 bytes, sent without a warning.
    QStringList fits = pressRelease("A", 31);
    QVERIFY(writeFile(m("fits"), macroFile(0)));
    QCOMPARE(view->saveMacroIni("fits", fits).toBool(), true);
    QCOMPARE(dialogLog.warnings, QStringList());
    QCOMPARE(macroUploads(), QList<int>{0});
    const QByteArray before = slotBlock(0);
    // The block ends with the last release of A, 81 04 swapped to 04 81, and the end word.
    QCOMPARE(before.right(4).toHex(' '), QByteArray("04 81 00 00"));

    // One event more: 130 bytes, warned, nothing sent, the file keeps all.
    kb->clearLog();
    QStringList tooLong = fits;
    tooLong << "B" + kDown;
    // The save itself still succeeds and the file keeps all 63 items. Only the upload is refused,
    // which leaves slot 0 as it was.
    QCOMPARE(view->saveMacroIni("fits", tooLong).toBool(), true);
    QCOMPARE(dialogLog.warnings, QStringList{warning});
    QCOMPARE(macroUploads(), QList<int>());
    QCOMPARE(slotBlock(0), before);
    QCOMPARE(view->loadMacroIni("fits"), tooLong);
}

void TstMacros::hugeItemCountIsCut()
{
    // A foreign file claiming 2^31 - 1 items reads as the first 512, the
    // missing ones as "0"; such a file can never go to the keyboard whole.
    const QByteArray items = "[macro]\n0=\"A    [Down]\"\n";
    // One stored item under a claimed total of 2147483647: the read stops at maxItems and fills
    // the missing items with 0.
    QVERIFY(writeFile(m("huge"), "[config]\nindex=2\ntotal=2147483647\n" + items));
    const QStringList read = view->loadMacroIni("huge");
    QCOMPARE(read.size(), macrocodec::maxItems);
    QCOMPARE(read.first(), "A" + kDown);
    QCOMPARE(read.last(), QStringLiteral("0"));
    // A cut macro is not whole, so uploading it warns and sends nothing.
    view->ui_10H_SetMacroKey(2, "huge");
    QCOMPARE(dialogLog.warnings.size(), 1);
    QCOMPARE(macroUploads(), QList<int>());
    // The editor asks before showing it, and the user is told.
    QCOMPARE(view->confirmMacroIniWhole("huge").toBool(), false);
    QCOMPARE(dialogLog.warnings.size(), 2);

    // At the bound the file is whole: its one key encodes and is sent.
    dialogLog.warnings.clear();
    // total=512 is at the bound: one key and 511 items of 0, which encode to nothing, so the block
    // is start, press A, end.
    QVERIFY(writeFile(m("huge"), "[config]\nindex=2\ntotal=512\n" + items));
    QCOMPARE(view->loadMacroIni("huge").size(), 512);
    view->ui_10H_SetMacroKey(2, "huge");
    QCOMPARE(dialogLog.warnings, QStringList());
    QCOMPARE(macroUploads(), QList<int>{2});
    QCOMPARE(slotBlock(2).left(6).toHex(' '), QByteArray("01 00 04 01 00 00"));
    QCOMPARE(view->confirmMacroIniWhole("huge").toBool(), true);

    // Past the bound, every item the file stores is read.
    QByteArray many = "[config]\ntotal=600\n[macro]\n";
    for (int i = 0; i < 600; ++i)
        many += QByteArray::number(i) + "=\"A    [Down]\"\n";
    QVERIFY(writeFile(m("huge"), many));
    QCOMPARE(view->loadMacroIni("huge").size(), 600);
    QCOMPARE(view->confirmMacroIniWhole("huge").toBool(), true);
    QCOMPARE(dialogLog.warnings, QStringList());

    // Past the limit of an int: cut as well, not read as 0.
    QVERIFY(writeFile(m("huge"), "[config]\ntotal=99999999999\n" + items));
    QCOMPARE(view->loadMacroIni("huge").size(), macrocodec::maxItems);
}

// -------------------------------------------------------- names as paths

void TstMacros::unsafeNamesNeverLeaveTheFolder_data()
{
    QTest::addColumn<QVariant>("name");
    // The file the name would reach if it were used as given (empty: none).
    QTest::addColumn<QString>("victim");

    // Each victim is where plain concatenation into modules/macro/ plus .bin would land. The NUL
    // row has no such file to plant.
    QTest::newRow("../setting/p1") << QVariant("../setting/p1") << "modules/setting/p1.bin";
    QTest::newRow("..") << QVariant("..") << "modules/macro/...bin";
    QTest::newRow(".hidden") << QVariant(".hidden") << "modules/macro/.hidden.bin";
    QTest::newRow("sub/x") << QVariant("sub/x") << "modules/macro/sub/x.bin";
    QTest::newRow("backslash") << QVariant("sub\\x") << "modules/macro/sub\\x.bin";
    QTest::newRow("empty") << QVariant("") << "modules/macro/.bin";
    QTest::newRow("invalid") << QVariant() << "modules/macro/.bin";
    QTest::newRow("newline") << QVariant("a\nb") << "modules/macro/a\nb.bin";
    QTest::newRow("NUL") << QVariant(QString::fromLatin1("p\0q", 3)) << QString();
}

void TstMacros::unsafeNamesNeverLeaveTheFolder()
{
    QFETCH(QVariant, name);
    QFETCH(QString, victim);

    const QByteArray victimContent = macroFile(3, {"A" + kDown, "A" + kUp});
    if (!victim.isEmpty())
        QVERIFY(writeFile(victim, victimContent));
    const QByteArray good = macroFile(1, {"B" + kDown});
    QVERIFY(writeFile(m("good"), good));
    // If any refused name reached a dialog, this answer would copy good onto it. The empty
    // captions below show that no dialog opened.
    dialogLog.answer = m("good");

    QCOMPARE(view->loadMacroIni(name), QStringList());
    QCOMPARE(view->loadMacroIniConfig(name), QVariantList());
    QCOMPARE(view->saveMacroIni(name, {"B" + kDown}).toBool(), false);
    view->setMacroIniConfig(name, {9, 9});
    view->loadMacroIniFromFile(name);
    view->saveMacroIniToFile(name);
    view->renameMacroIniFile(name, "renamed");
    // The unsafe name is refused as a target as well, so good keeps its name and content.
    view->renameMacroIniFile("good", name);
    view->ui_10H_SetMacroKey(0, name); // reads nothing: the empty macro
    QCOMPARE(view->deleteMacroIni(name).toBool(), false);

    if (!victim.isEmpty())
        QCOMPARE(readAll(victim), victimContent);
    QCOMPARE(readAll(m("good")), good);
    QVERIFY(!QFile::exists(m("renamed")));
    QCOMPARE(dialogLog.captions, QStringList()); // no dialog for a refused name
    // Slot 0 holds the empty macro sent above: start and end words, then zeros.
    QCOMPARE(slotBlock(0), QByteArray::fromHex("01000000") + QByteArray(124, 0));
}

QTEST_MAIN(TstMacros)
#include "tst_macros.moc"
