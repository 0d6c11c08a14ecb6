// The subcommands against the virtual keyboard, run as the program runs
// them: in a process of their own without a window (OfflineTarget), and
// inside the running program (AppCommands, with the scene up). Each command
// must send the same bytes and change the same files both ways; inside the
// program the scene must follow.
#include "app/AutoProfile.h"
#include "app/Startup.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "app/cli/AppCommands.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CommandRunner.h"
#include "app/cli/OfflineTarget.h"
#include "view/device_payloads.h"
#include "view/myQQuickView.h"
#include "../view/ViewFixture.h"

#include <QQuickItem>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// The write requests the keyboard received (reads left out), as hex.
QStringList writeRequests(const VirtualR7 &kb)
{
    // Keeps device-bound feature reports whose second byte, the command code after the report id,
    // is below 0x80; higher codes are dropped as reads, so replies and queries never enter the
    // comparison.
    QStringList out;
    for (const VirtualR7::LogEntry &e : kb.log())
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() > 1
            && quint8(e.bytes.at(1)) < 0x80)
            out << QString::fromLatin1(e.bytes.toHex());
    return out;
}

// The command codes of those requests.
QList<int> codes(const QStringList &requests)
{
    QList<int> out;
    for (const QString &r : requests)
        out << r.mid(2, 2).toInt(nullptr, 16);
    return out;
}

// The data blocks (output reports without their report id), in order.
QByteArray outputBytes(const VirtualR7 &kb)
{
    QByteArray out;
    for (const VirtualR7::LogEntry &e : kb.log())
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Output)
            out += e.bytes.mid(1);
    return out;
}

// Copies all 256 bytes of the array into a QByteArray, so it can be compared with the start of the
// output stream.
QByteArray bytes(const std::array<unsigned char, 256> &a) { return QByteArray(reinterpret_cast<const char *>(a.data()), 256); }

QStringList profileFiles(const viewtest::Scratch &s)
{
    QStringList out;
    // Always p1 to p5 in that order, so index 3 is P04's file; each is kept as hex so a QCOMPARE
    // failure prints readable text.
    for (int k = 1; k <= 5; ++k)
        out << QString::fromLatin1(s.read(QStringLiteral("setting/p%1.bin").arg(k)).toHex());
    return out;
}

// What one run left behind.
struct Outcome
{
    // Starts at -1 so an Outcome that was never filled cannot pass for a successful run.
    int exitCode = -1;
    QByteArray out, err;
    QStringList requests;
    QByteArray blocks;
    QStringList files;
};

// A scratch data folder with the shipped settings and macros.
struct Folder : viewtest::Scratch
{
    Folder()
    {
        // The copy runs before `&& ok` is checked, so it is tried even after an earlier failure,
        // and a failed copy clears `ok`.
        ok = viewtest::copyTree(previous + QStringLiteral("/modules/macro"), path(QStringLiteral("macro"))) && ok;
    }
};

// With `settingsFrom`, the profile files start as those in that folder.
Outcome runOffline(const QStringList &args, const std::function<void(VirtualR7 &)> &prepare = {},
                   const QString &settingsFrom = QString())
{
    Outcome o;
    Folder folder;
    // Overwrites all five profile files, so the offline run starts from the same settings the
    // running program has, not the shipped ones.
    if (!settingsFrom.isEmpty()) {
        for (int k = 1; k <= 5; ++k) {
            const QString name = QStringLiteral("setting/p%1.bin").arg(k);
            folder.write(name, viewtest::readAll(settingsFrom + QLatin1Char('/') + name));
        }
    }
    // "@" stands for a folder inside the data folder.
    QStringList words = args;
    for (QString &a : words)
        a.replace(QLatin1Char('@'), QDir::currentPath() + QStringLiteral("/x"));
    VirtualR7 kb;
    // Plugged before `prepare` runs, so `prepare` can still unplug it, refuse opening or change
    // its firmware.
    kb.plug();
    if (prepare)
        prepare(kb);
    HidBackend *previous = hidBackend();
    // The backend is swapped before the target exists, so every exchange the command makes goes to
    // this virtual keyboard.
    setHidBackend(&kb);
    {
        // The target lives only inside this block, so it is gone before the log and the files are
        // read.
        OfflineTarget target(QDir::currentPath());
        const cli::Parsed parsed = cli::parse(words);
        // A parse failure runs nothing and becomes exit code 2 with the parser's message on
        // stderr, as an unknown command does in errors().
        const CommandReply reply = parsed.ok ? cli::run(parsed.command, target) : CommandReply{2, {}, parsed.error.toUtf8()};
        o.exitCode = reply.exitCode;
        o.out = reply.out;
        o.err = reply.err;
    }
    o.requests = writeRequests(kb);
    o.blocks = outputBytes(kb);
    o.files = profileFiles(folder);
    // Puts back the backend that was active before. If that was hidapiBackend(), it is cleared to
    // nullptr instead. Inside a Program this is the program's own keyboard, whose log the offline
    // run never touched.
    setHidBackend(previous == hidapiBackend() ? nullptr : previous);
    return o;
}

// The running program: its window, scene, profile menu and automatic
// profiles, on the virtual keyboard.
struct Program
{
    Program()
    {
        QVERIFY(folder.ok);
        QVERIFY(folder.linkShippedPictures());
        kb.plug();
        setHidBackend(&kb);
        widget = std::make_unique<Widget>();
        widget->checkDevice();
        autoProfile = std::make_unique<AutoProfile>(widget.get());
        autoProfile->start();
        widget->show();
        widget->startScene();
        root()->findChild<QObject *>(QStringLiteral("pageGlobalsetting"))->setProperty("_AnimationSpeed", 10);
        QObject *main = root()->findChild<QObject *>(QStringLiteral("main_R7"));
        QVERIFY(main);
        // Waits up to 20 seconds for the main page to report its pages ready; only then is the
        // automatic profile told the scene is up.
        QVERIFY(QTest::qWaitFor([main] { return main->property("pagesReady").toBool(); }, 20000));
        autoProfile->sceneStarted();
        // Waits for the start-up exchange to finish and then clears the log, so requests compared
        // later hold only what a command sent.
        widget->hid.waitForExchange();
        kb.clearLog();
        // Created last, once the scene is ready and the log is empty, so no command can run
        // against a half-built program.
        commands = std::make_unique<AppCommands>(widget.get(), autoProfile.get());
    }
    ~Program()
    {
        // Teardown runs in the reverse order of construction. The commands go first. The presence
        // watcher is stopped and any exchange drained before the automatic profile and widget are
        // destroyed, and thread-pool tasks are awaited before the backend is cleared.
        commands.reset();
        widget->hid.stopWatch();
        widget->hid.waitForExchange();
        autoProfile.reset();
        widget.reset();
        QThreadPool::globalInstance()->waitForDone(20000);
        setHidBackend(nullptr);
    }
    QQuickItem *root() const { return widget->controller->view->rootObject(); }
    QObject *find(const char *name) const { return root()->findChild<QObject *>(QLatin1String(name)); }

    // Expects `handle` to have called the reply callback by the time it returns, since the reply
    // is read right after.
    CommandReply send(const QStringList &args)
    {
        CommandReply reply;
        bool called = false;
        commands->handle(args, [&](const CommandReply &r) {
            reply = r;
            called = true;
        });
        // QVERIFY returns from the function it is in. Inside this lambda it returns void rather
        // than leaving send() without a CommandReply.
        [&] { QVERIFY(called); }();
        return reply;
    }

    Folder folder;
    VirtualR7 kb;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<AutoProfile> autoProfile;
    std::unique_ptr<AppCommands> commands;
};

Outcome runInProgram(Program &p, const QStringList &args)
{
    Outcome o;
    const CommandReply reply = p.send(args);
    o.exitCode = reply.exitCode;
    o.out = reply.out;
    o.err = reply.err;
    // Lets any exchange the command started finish before the log is read.
    p.widget->hid.waitForExchange();
    o.requests = writeRequests(p.kb);
    o.blocks = outputBytes(p.kb);
    // Flushes every profile's QSettings to disk, so the hex snapshots of the files show what the
    // program holds in memory.
    for (QSettings *s : std::as_const(p.widget->controller->view->profileSettings))
        s->sync();
    o.files = profileFiles(p.folder);
    return o;
}

} // namespace

// Each command runs both offline, in a fresh scratch folder and on a fresh virtual keyboard, and
// inside a started Program. Byte-level results are compared between the two runs.
class TstCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        enterExecutableFolder();
        // Checks that the shipped settings are present in the executable's folder, since every
        // Folder copies them.
        QVERIFY(QFile::exists(QStringLiteral("modules/setting/p2.bin")));
    }

    // Any warning from QML or from qrc resources fails the current test, so scene script errors
    // cannot pass silently.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/|QML|ReferenceError|TypeError"))); }

    // What the keyboard receives for each command; the data it is sent is
    // checked against the profile file below.
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<int>>("sent");
        // Applying a profile sends 42 requests in this order: 0x21, 0x0C, 0x0D and 0x30, twenty of
        // 0x12, one 0x08, then seventeen of 0x10.
        QList<int> apply = {0x21, 0x0C, 0x0D, 0x30};
        for (int i = 0; i < 20; ++i)
            apply << 0x12;
        apply << 0x08;
        for (int i = 0; i < 17; ++i) // the shipped macros are bound to the slots 0 to 16
            apply << 0x10;
        QTest::newRow("profile 3") << QStringList{"profile", "3"} << QList<int>{0x21};
        QTest::newRow("apply 2") << QStringList{"apply", "2"} << apply;
        QTest::newRow("lighting") << QStringList{"lighting", "wave", "--speed", "7", "--brightness=3", "--direction",
                                                 "left", "--colour", "2"}
                                  << QList<int>{0x30, 0x08};
        QTest::newRow("lighting off") << QStringList{"lighting", "off"} << QList<int>{0x30, 0x08};
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<int>, sent);
        // Both start from the files as the running program has them once
        // it is up (its start-up reads the keyboard's lighting into them).
        Program program;
        // Flushes the files the program rewrote during start-up, so the offline run copies them as
        // they are now.
        for (QSettings *s : std::as_const(program.widget->controller->view->profileSettings))
            s->sync();
        // The program's presence watcher pauses while the backend is swapped.
        program.widget->hid.stopWatch();
        // The offline run gets its own keyboard and a copy of the program's profile files;
        // afterwards the backend is the program's keyboard again.
        const Outcome offline = runOffline(args, {}, program.folder.path(QString()));
        program.widget->hid.swichCurDevice(0);
        QCOMPARE(offline.exitCode, 0);
        QCOMPARE(codes(offline.requests), sent);

        const Outcome inApp = runInProgram(program, args);
        QCOMPARE(inApp.exitCode, 0);
        // The program's log was cleared after start-up, so both request lists hold only what the
        // command itself sent.
        QCOMPARE(inApp.requests, offline.requests);
        QCOMPARE(inApp.blocks, offline.blocks);
        QCOMPARE(inApp.files, offline.files);
    }

    // apply N: the keyboard gets profile N's file, which stays as it was.
    void applySendsTheProfile()
    {
        Folder folder;
        const QByteArray before = folder.read(QStringLiteral("setting/p2.bin"));
        const QString file = folder.path(QStringLiteral("setting/p2.bin"));
        QVariantList matrix;
        for (int n = 0; n < 128; ++n) {
            // Each of the 128 keys is read as a pair of ints; a missing value counts as 0, so the
            // matrix always holds 256 entries.
            const QList<int> pair = viewtest::toInts(viewtest::readBack(file, QStringLiteral("keydefine0/%1").arg(n)));
            matrix << pair.value(0) << pair.value(1);
        }
        const QVariantList colours = viewtest::readBack(file, QStringLiteral("color/color")).toList();
        const QList<int> led = viewtest::toInts(viewtest::readBack(file, QStringLiteral("color/ledType")));
        QCOMPARE(led.size(), 7);

        const Outcome o = runOffline({"apply", "2"});
        QCOMPARE(o.exitCode, 0);
        QCOMPARE(o.requests.first(), QStringLiteral("00210100000055aa00"));
        QByteArray expected = bytes(payloads::keyMatrix(matrix));
        const auto colourBlock = payloads::sevenColours(colours);
        expected += QByteArray(reinterpret_cast<const char *>(colourBlock.data()), 64);
        // The output stream must start with the 256-byte key matrix followed by the 64-byte colour
        // block, both built from the same profile file.
        QCOMPARE(o.blocks.left(256 + 64).toHex(), expected.toHex());
        // The 0x08 request is the report id 0x00 and the code 0x08, followed by the seven ledType
        // values in file order.
        QByteArray ledRequest("\x00\x08", 2);
        for (int v : led)
            ledRequest += char(v);
        QVERIFY(o.requests.contains(QString::fromLatin1(ledRequest.toHex())));
        // Applying only reads the profile file; its bytes stay identical.
        QCOMPARE(folder.read(QStringLiteral("setting/p2.bin")), before);
    }

    // The lighting command's request and what the current profile keeps.
    void lightingIsStored()
    {
        Folder folder;
        const Outcome o = runOffline({"lighting", "wave", "--speed", "7", "--brightness=3", "--direction", "left",
                                      "--colour", "2"},
                                     [](VirtualR7 &kb) {
                                         VirtualR7::Firmware fw = kb.firmware(0);
                                         // Firmware profiles are counted from 0, so 3 makes P04
                                         // current and the lighting must land in files index 3.
                                         fw.profile = 3; // P04 is current
                                         kb.setFirmware(0, fw);
                                     });
        QCOMPARE(o.exitCode, 0);
        const QString p4 = folder.path(QStringLiteral("p4-after.bin"));
        // The hex snapshot is turned back into bytes in a file of its own, so its ledType can be
        // read through QSettings.
        QVERIFY(folder.write(QStringLiteral("p4-after.bin"), QByteArray::fromHex(o.files.at(3).toLatin1())));
        const QList<int> stored = viewtest::toInts(viewtest::readBack(p4, QStringLiteral("color/ledType")));
        QCOMPARE(stored.size(), 7);
        // wave, brightness 3 of 7, fastest, left, second colour; the
        // backlight bytes as they were.
        QCOMPARE(stored.mid(0, 5), (QList<int>{2, 27, 1, 1, 1}));
        // The request must carry the same seven bytes as the stored ledType, after the report id
        // and the code 0x08, including the two backlight bytes the command left unchanged.
        QByteArray request("\x00\x08\x02\x1b\x01\x01\x01", 7);
        request += char(stored.at(5));
        request += char(stored.at(6));
        QCOMPARE(o.requests.last(), QString::fromLatin1(request.toHex()));
    }

    // Export writes a byte copy; import brings it into another profile;
    // both ways the same.
    void exportAndImport()
    {
        QTemporaryDir out;
        const QString pf = out.filePath(QStringLiteral("one.pf"));
        {
            Folder folder;
            const QByteArray p1 = folder.read(QStringLiteral("setting/p1.bin"));
            {
            // The target lives only in this block, so both commands have finished before the
            // folder is checked.
            OfflineTarget target(QDir::currentPath());
            cli::Command c = cli::parse({"export", "1", pf}).command;
            QCOMPARE(cli::run(c, target).exitCode, 0);
            QCOMPARE(viewtest::readAll(pf), p1);
            c = cli::parse({"import", "3", pf}).command;
            QCOMPARE(cli::run(c, target).exitCode, 0);
            }
            QCOMPARE(folder.read(QStringLiteral("setting/p3.bin")), p1);
            // Checks that no file matching "*.tmp*" or ".*.tmp*" is left in the setting folder
            // after the import.
            QVERIFY(QDir(folder.path(QStringLiteral("setting"))).entryList({"*.tmp*", ".*.tmp*"}, QDir::Files).isEmpty());
        }

        // In the program, importing into the current profile shows it.
        Program program;
        // A minimal profile file: ledType starts with 5, and seven colours are written as "255, 0,
        // 0" each, with the trailing ", " cut off by chopped(2).
        QVERIFY(viewtest::writeFile(pf, "[color]\nledType=5, 36, 3, 0, 1, 0, 0\ncolor=" + QByteArray("255, 0, 0, ").repeated(7).chopped(2) + "\n"));
        const Outcome o = runInProgram(program, {"import", "1", pf});
        QCOMPARE(o.exitCode, 0);
        // The imported file must be taken over byte for byte, even though it is far shorter than a
        // shipped profile.
        QCOMPARE(program.folder.read(QStringLiteral("setting/p1.bin")), viewtest::readAll(pf));
        QObject *page = program.find("pageColor");
        QVERIFY(page);
        // QTRY_COMPARE gives the scene time to catch up, since the page updates only after the
        // import has finished.
        QTRY_COMPARE(page->property("effectIndex").toInt(), 5);
        QVERIFY(o.requests.isEmpty()); // an import sends nothing
    }

    // In the program the scene follows as for a click.
    void sceneFollows()
    {
        Program program;
        QObject *menu = program.find("pfItem");
        QObject *page = program.find("pageColor");
        QVERIFY(menu && page);
        QCOMPARE(program.send({"profile", "4"}).exitCode, 0);
        // The menu and the view count from 0 while the automatic profile counts from 1, so
        // "profile 4" gives 3, 3 and 4.
        QCOMPARE(menu->property("currentIndex").toInt(), 3);
        QCOMPARE(program.widget->controller->view->currentProfile, 3);
        QCOMPARE(program.autoProfile->currentProfile(), 4);

        const CommandReply shown = program.send({"profile", "--json"});
        QCOMPARE(shown.out, QByteArray("{\"profile\":4}\n"));

        QCOMPARE(program.send({"lighting", "ripple"}).exitCode, 0);
        QTRY_COMPARE(page->property("effectIndex").toInt(), 5);

        QCOMPARE(program.send({"apply", "2"}).exitCode, 0);
        QCOMPARE(menu->property("currentIndex").toInt(), 1);
    }

    // A command that arrives while another is still exchanging with the
    // keyboard is refused, and the first finishes.
    void secondCommandWhileOneRuns()
    {
        Program program;
        program.kb.setAnswerLatency(5); // exchanges take a while; the gate lets events through
        CommandReply second;
        bool secondDone = false;
        // Queued with a zero delay, so this second command starts only when the event loop runs,
        // which happens while the first command's exchanges are still going on.
        QTimer::singleShot(0, program.commands.get(), [&] {
            program.commands->handle({"profile", "2"}, [&](const CommandReply &r) {
                second = r;
                secondDone = true;
            });
        });
        const CommandReply first = program.send({"apply", "3"});
        QCOMPARE(first.exitCode, 0);
        QVERIFY(secondDone);
        // The second command is refused with exit code 1. The first command still completes,
        // leaving profile index 2, which is "apply 3" counted from 0.
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains("another command is still running"), second.err);
        QCOMPARE(program.widget->controller->view->currentProfile, 2);
        QVERIFY(!program.commands->isBusy());
    }

    // Every refusal: its exit code and its words; nothing is sent and no
    // file changes.
    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Exit codes used below: 2 for usage errors and paths outside the data folder, 1 for files
        // that cannot be used, 3 when the keyboard is missing or cannot be opened.
        QTest::addColumn<int>("fault"); // 0 none, 1 keyboard unplugged, 2 no access
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 0 << 2 << "unknown command";
        QTest::newRow("profile out of range") << QStringList{"profile", "6"} << 0 << 2 << "there is no profile 6";
        QTest::newRow("profile 0") << QStringList{"apply", "0"} << 0 << 2 << "numbered from 1";
        QTest::newRow("missing file") << QStringList{"import", "2", "/nonexistent/x.pf"} << 0 << 1 << "no such file";
        // After the "@" substitution this path leaves x/ and reaches the real profile files, so it
        // must be refused. The import row reaches the same place through one more "..".
        QTest::newRow("traversal") << QStringList{"export", "2", "@/../modules/setting/p1.bin"} << 0 << 2
                                   << "inside the program's own data folder";
        QTest::newRow("traversal import") << QStringList{"import", "2", "@/../modules/setting/../setting/p1.bin"} << 0 << 2
                                          << "inside the program's own data folder";
        QTest::newRow("no keyboard") << QStringList{"profile", "2"} << 1 << 3 << "no R7 keyboard is connected";
        QTest::newRow("no keyboard, status") << QStringList{"status"} << 1 << 3 << "no R7 keyboard";
        QTest::newRow("no keyboard, lighting") << QStringList{"lighting", "static"} << 1 << 3 << "no R7 keyboard";
        QTest::newRow("no access") << QStringList{"apply", "1"} << 2 << 3 << "udev";
        QTest::newRow("no access, status") << QStringList{"status"} << 2 << 3 << "may not open it";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const auto prepare = [fault](VirtualR7 &kb) {
            if (fault == 1)
                kb.unplug();
            if (fault == 2)
                kb.failOpen(VirtualR7::pathOf(0, VirtualR7::CommandInterface));
        };
        // A fresh Folder holds the shipped files, which are also the files runOffline starts from,
        // so any change made by a refused command shows in the comparison.
        Folder reference;
        const QStringList filesBefore = profileFiles(reference);
        const Outcome o = runOffline(args, prepare);
        QCOMPARE(o.exitCode, exitCode);
        QVERIFY2(o.err.contains(message.toUtf8()), o.err);
        QVERIFY(o.requests.isEmpty());
        QCOMPARE(o.files, filesBefore);
    }

    // An unreadable or broken profile file leaves the profile as it was.
    void importRefusesBadFiles()
    {
        QTemporaryDir out;
        const QString broken = out.filePath(QStringLiteral("broken.pf"));
        QVERIFY(viewtest::writeFile(broken, "[color]\nledType=1, 2\ncolor=@Variant(\\0\\0\\0\\valid(&)\n"));
        const QString unreadable = out.filePath(QStringLiteral("locked.pf"));
        QVERIFY(viewtest::writeFile(unreadable, "[color]\nledType=1\n"));
        // Clearing every permission makes the file unreadable for any user except root, hence the
        // check on geteuid below.
        QFile::setPermissions(unreadable, QFileDevice::Permissions());
        Folder folder;
        const QByteArray before = folder.read(QStringLiteral("setting/p2.bin"));
        OfflineTarget target(QDir::currentPath());
        const CommandReply a = cli::run(cli::parse({"import", "2", broken}).command, target);
        QCOMPARE(a.exitCode, 1);
        QVERIFY2(a.err.contains("not a profile file"), a.err);
        if (::geteuid() != 0) { // root reads any file
            const CommandReply b = cli::run(cli::parse({"import", "2", unreadable}).command, target);
            QCOMPARE(b.exitCode, 1);
            QVERIFY2(b.err.contains("cannot read"), b.err);
        }
        // Exporting to an existing folder is refused with exit code 2, not treated as a file to
        // overwrite.
        const CommandReply c = cli::run(cli::parse({"export", "2", out.path()}).command, target);
        QCOMPARE(c.exitCode, 2);
        QVERIFY2(c.err.contains("is a folder"), c.err);
        // None of the three refused commands may change profile 2.
        QCOMPARE(folder.read(QStringLiteral("setting/p2.bin")), before);
    }

    // status: every line, plain and as JSON.
    void status()
    {
        const Outcome plain = runOffline({"status"}, [](VirtualR7 &kb) {
            VirtualR7::Firmware fw = kb.firmware(0);
            // Firmware profile 2 is reported as "profile: 3", since the output counts from 1. With
            // options[0] set to 1, the expected mode line reads "gaming".
            fw.profile = 2;
            fw.options[0] = 1;
            kb.setFirmware(0, fw);
        });
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.out, QByteArray("keyboard: present\naccess: yes\nfirmware: 01.0A\nmode: gaming\nprofile: 3\n"
                                       "profiles: 5\n"));
        // Unplugged, status still prints JSON on stdout, exits with 3, and reports the five
        // profiles next to the missing keyboard.
        const Outcome json = runOffline({"status", "--json"}, [](VirtualR7 &kb) { kb.unplug(); });
        QCOMPARE(json.exitCode, 3);
        QCOMPARE(json.out, QByteArray("{\"access\":false,\"keyboard\":\"absent\",\"profiles\":5}\n"));
    }
};

QTEST_MAIN(TstCli)
#include "tst_cli.moc"
