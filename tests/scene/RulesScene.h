#pragma once

// The rules editor in the whole scene (SceneFixture's Scene) with the
// helpers its tests share: opening it, choosing from its lists, typing a
// pattern, and the rows it shows.
#include "SceneFixture.h"
#include "../view/FakeWindowSource.h"

#include <QAbstractItemModel>

namespace scenetest {

inline const QByteArray kHeader =
    "# r7config automatic profiles: the first rule that matches the application in front wins.\n"
    "# exe NAME = P     the executable's file name\n"
    "# class NAME = P   either part of WM_CLASS\n"
    "# title TEXT = P   the window title contains TEXT\n"
    "# default = P      when no rule matches (none: leave the profile as it is)\n"
    "# Case is ignored; P is a profile from 1 to 5.\n"
    "# automatic = on|off   follow the application in front at all\n"
    "# notify = on|off      a desktop notification on each automatic switch\n"
    "# background = on|off  closing the window keeps the program in the tray\n";

inline const QString kRules = QStringLiteral("setting/autoprofile.conf");

struct RulesScene
{
    // The open applications are `windows`, or there is no source and
    // `reason` says why; with `realSource` the desktop's own source answers.
    // `coverage` is what the fake source sees.
    explicit RulesScene(const std::function<void(Workspace &)> &prepare = {},
                        const QList<ActiveWindow> &windows = {}, const QString &reason = QString(),
                        bool realSource = false,
                        ActiveWindowSource::Coverage coverage = ActiveWindowSource::Coverage::Everything)
    {
        if (prepare)
            prepare(workspace);
        scene.reset(new Scene);
        if (!realSource)
            scene->view.makeWindowSource = viewtest::fakeSources(windows, reason, coverage);
        ok = workspace.ok && scene->root && scene->pagesMade;
    }

    QQuickItem *item(const char *name) const { return scene->item(name); }
    QQuickItem *page() const { return scene->item("pageProfileRules"); }

    // Shows the window and lets the menus spring in.
    bool powerOn()
    {
        scene->view.show();
        if (!QTest::qWaitForWindowExposed(&scene->view))
            return false;
        QObject *area = item("fkPage");
        QMetaObject::invokeMethod(item("main_R7"), "playOnPowerOn");
        return QTest::qWaitFor([area] { return area->property("visible").toBool(); }, 10000);
    }

    // The editor is the page shown, at rest.
    bool rulesShown()
    {
        QObject *area = item("fkPage");
        return QTest::qWaitFor([this, area] {
            QQuickItem *p = page();
            return p && p->isVisible() && area->property("curID").toInt() == 4
                   && area->property("contentX").toReal() == 0;
        }, 10000);
    }

    // RULES from the context menu of profile row `row`.
    bool openFromProfileMenu(int row = 0)
    {
        scene->clickCentre(item(QByteArray("pfRow" + QByteArray::number(row)).constData()), Qt::RightButton);
        QQuickItem *entry = item("contextEntry3");
        if (!entry || !QTest::qWaitFor([entry] { return entry->isVisible(); }, 5000))
            return false;
        scene->clickCentre(entry);
        return rulesShown();
    }

    // A click on the named item once it is there (list rows are made when
    // the list is laid out, a frame after its model changed).
    bool clickName(const char *name)
    {
        QQuickItem *target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = item(name)) != nullptr; }, 5000))
            return false;
        scene->clickCentre(target);
        return true;
    }

    // Chooses row `row` of a drop-down list with two clicks.
    bool choose(const char *dropdown, int row)
    {
        QQuickItem *list = item(dropdown);
        scene->click(list, QPointF(75, 11));
        if (!QTest::qWaitFor([list] { return list->property("isSelect").toBool(); }, 5000))
            return false;
        scene->click(list, QPointF(75, 22 + row * 22 + 11));
        return QTest::qWaitFor([list] { return !list->property("isSelect").toBool(); }, 5000)
               && list->property("defaultIndex").toInt() == row;
    }

    QString pattern() const { return item("patternInput")->property("text").toString(); }

    // Types `text` into the pattern field, replacing what it holds.
    bool typePattern(const QString &text)
    {
        QQuickItem *input = item("patternInput");
        scene->clickCentre(input);
        if (!QTest::qWaitFor([input] { return input->hasActiveFocus(); }, 5000))
            return false;
        QTest::keyClick(&scene->view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&scene->view, Qt::Key_Backspace);
        QTest::keyClicks(&scene->view, text);
        QTest::keyClick(&scene->view, Qt::Key_Return);
        return pattern() == text;
    }

    // The rows of a table list as "c0|c1|c2".
    QStringList rows(const char *table) const
    {
        QStringList out;
        auto *model = item(table)->property("mdItems").value<QAbstractItemModel *>();
        const QList<int> roles{model->roleNames().key("c0"), model->roleNames().key("c1"),
                               model->roleNames().key("c2")};
        for (int i = 0; i < model->rowCount(); ++i) {
            QStringList columns;
            for (int role : roles)
                columns << model->data(model->index(i, 0), role).toString();
            out << columns.join('|');
        }
        return out;
    }

    QString text(const char *name) const { return item(name)->property("text").toString(); }

    Workspace workspace;
    std::unique_ptr<Scene> scene;
    bool ok = false;
};


} // namespace scenetest
